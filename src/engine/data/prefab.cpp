/*
 * Turns prefab files and live objects into new game objects in the scene. Documents are read once
 * per name and shared from a cache until the directory changes or the cache is cleared. Both
 * instantiate overloads build a detached tree, set its pose and only then attach it to a parent or
 * the active scene. Copying a live object takes two passes: the tree and its components first,
 * then field values, with references resolved last. Either overload logs a failure it catches and
 * returns null, so callers must check the result.
 */
#include "engine/data/prefab.h"

#include <filesystem>
#include <map>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/data/scene_loader.h"

namespace engine {

namespace {
// Documents are keyed by name alone, so entries are valid only for the current `dir`.
struct PrefabCache {
    std::string dir = std::string(LONGSHOT_SOURCE_DATA_DIR) + "/prefabs";
    std::map<std::string, std::shared_ptr<const json>> docs;
};
PrefabCache& cache() {
    static PrefabCache c;
    return c;
}
}  // namespace

void setPrefabDirectory(const std::string& dir) {
    if (cache().dir == dir) return;
    cache().dir = dir;
    cache().docs.clear();
}
const std::string& prefabDirectory() {
    return cache().dir;
}
void clearPrefabCache() {
    cache().docs.clear();
}

std::string prefabPath(const std::string& name) {
    return cache().dir + "/" + name + ".json";
}

std::shared_ptr<const json> prefabDocument(const std::string& name) {
    // Checked before the name becomes part of a path; the error shows "?" as the file instead of
    // the refused name.
    if (!validAssetName(name)) throw DataError(prefabPath("?"), "/", "\"" + name + "\" is not a prefab name");
    auto it = cache().docs.find(name);
    if (it != cache().docs.end()) return it->second;
    std::string path = prefabPath(name);
    if (!std::filesystem::exists(path)) throw DataError(path, "/", "unknown prefab \"" + name + "\"");
    auto doc = std::make_shared<const json>(readDataFile(path));
    // Stored only after a successful read, so a failed one is tried again on the next call.
    // Holders of the shared pointer keep their document even after the cache is cleared.
    cache().docs[name] = doc;
    return doc;
}

namespace {
// World pose to the local pose under `parent`, set before activation so awake sees it.
void place(GameObject& obj, glm::vec3 position, glm::quat rotation, GameObject* parent) {
    // With an unrotated, unscaled parent at (10,0,0), world position (12,0,0) becomes local
    // (2,0,0). Local scale is left as it was.
    if (parent) {
        obj.transform().setLocalPosition(parent->transform().inverseTransformPoint(position));
        obj.transform().setLocalRotation(glm::inverse(parent->transform().rotation()) * rotation);
    } else {
        obj.transform().setLocalPosition(position);
        obj.transform().setLocalRotation(rotation);
    }
}

GameObject* attach(std::unique_ptr<GameObject> obj, GameObject* parent) {
    if (parent) return parent->addChild(std::move(obj));
    return World::get().activeScene().adoptRoot(std::move(obj));
}

struct CloneState {
    std::unordered_map<std::string, GameObject*> byPath;   // original's path -> its copy
    std::vector<std::pair<Component*, Component*>> pairs;  // original, copy
};

std::unique_ptr<GameObject> cloneTree(GameObject& src, CloneState& st, bool isRoot) {
    auto copy = GameObject::createDetached(isRoot ? src.name() + "(Clone)" : src.name());
    copy->setTag(src.tag());
    copy->setLayer(src.layer());
    copy->setActive(src.activeSelf());
    copy->transform().setLocalPosition(src.transform().localPosition());
    copy->transform().setLocalRotation(src.transform().localRotation());
    copy->transform().setLocalScale(src.transform().localScale());
    // Keyed by the original's path because references are written as paths of the original
    // objects.
    st.byPath[src.path()] = copy.get();
    for (auto& c : src.components()) {
        if (c->destroyed()) continue;
        const TypeInfo* info = Registry::get().of(*c);
        if (!info || !info->create) {
            // A component left out here gets no entry in `pairs`, so the field pass can rely on
            // its type info being present.
            log::error("copy of ", src.path(), ": component ", c->typeName(), " cannot be copied; left out");
            continue;
        }
        Component* made = copy->addComponent(info->create());
        st.pairs.push_back({c.get(), made});
    }
    for (auto& ch : src.children())
        if (!ch->destroyed()) copy->addChild(cloneTree(*ch, st, false));
    return copy;
}
}  // namespace

GameObject* instantiate(const std::string& prefabName, glm::vec3 position, glm::quat rotation,
                        GameObject* parent) {
    std::unique_ptr<GameObject> obj;
    try {
        obj = buildPrefab(prefabName);
    } catch (const std::exception& e) {
        // A prefab made during play (a bullet, an impact puff) must never end the run.
        log::error("cannot make prefab \"", prefabName, "\": ", e.what());
        return nullptr;
    }
    obj->setName(obj->name() + "(Clone)");
    place(*obj, position, rotation, parent);
    return attach(std::move(obj), parent);
}

GameObject* instantiate(GameObject* original, glm::vec3 position, glm::quat rotation, GameObject* parent) {
    if (!original || original->destroyed()) {
        log::error("instantiate: the original object is missing");
        return nullptr;
    }
    CloneState st;
    auto copy = cloneTree(*original, st, true);
    // Fields after the whole tree exists, so references into the copy find their targets.
    ReadContext ctx;
    ctx.file = "copy of " + original->path();
    // References are only collected during the loop below and assigned together by
    // resolveDeferred().
    ctx.deferRefs = true;
    ctx.missingIsNone = true;
    // Copied objects win over live ones: a reference to the original's own child lands on the
    // copied child, while one to an object outside the tree still points to that same object.
    ctx.lookup = [&st](const std::string& path) -> GameObject* {
        auto it = st.byPath.find(path);
        if (it != st.byPath.end()) return it->second;
        return GameObject::findPath(path);
    };
    try {
        for (auto& [from, to] : st.pairs) {
            const TypeInfo* info = Registry::get().of(*from);
            for (const FieldInfo* f : info->allFields()) {
                ReadContext::Scope s(ctx, f->name);
                f->set(*to, f->get(*from), ctx);
            }
            // The enabled flag is carried over separately from the registered fields. The cast
            // relies on the copy having been created from the same type info as `from`.
            if (auto* b = dynamic_cast<Behaviour*>(from))
                static_cast<Behaviour*>(to)->setEnabled(b->enabled());
        }
        ctx.resolveDeferred();
    } catch (const std::exception& e) {
        log::error("cannot copy ", original->path(), ": ", e.what());
        // The tree is still detached and owned by `copy`, so returning discards the half-filled
        // objects without touching the scene.
        return nullptr;
    }
    place(*copy, position, rotation, parent);
    return attach(std::move(copy), parent);
}

}  // namespace engine
