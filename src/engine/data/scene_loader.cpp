/*
 * Turns scene and prefab JSON into detached object trees, then hands finished scenes to the scene
 * manager. prepareScene and buildPrefab both go through buildObject, which recurses into children
 * and, for an object with a "prefab" key, back into buildPrefab. References are queued while a
 * tree grows and resolved once it is whole: inside a prefab against its root, in a scene against
 * its list of roots. Loading has two steps, so a bad file fails during prepare, before build moves
 * the roots into a scene. Project settings have to be loaded first, because tags and layer names
 * are checked against them.
 */
#include "engine/data/scene_loader.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/project.h"
#include "engine/core/scene_manager.h"
#include "engine/data/json_input.h"
#include "engine/data/prefab.h"
#include "engine/data/registry.h"

namespace engine {

json readDataFile(const std::string& path) {
    // Binary mode hands the parser the bytes as stored, with no newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(path, "/", "the file cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) throw DataError(path, "/", "the file cannot be read");
    std::string error;
    auto doc = parseJsonText(text.str(), error);
    if (!doc) throw DataError(path, "/", "malformed JSON: " + error);
    return std::move(*doc);
}

bool validAssetName(const std::string& name) {
    // With no slash in the allowed set and no leading dot, a name stays one file name inside its
    // folder: "../x" is refused, "Level 2" passes.
    if (name.empty() || name.size() > 128 || name[0] == '.') return false;
    // The unsigned type matters: passing a negative char to isalnum is undefined, and bytes of
    // non-English text are often negative.
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ' ')) return false;
    return true;
}

std::string jsonPointerKey(const std::string& key) {
    std::string out;
    // Escapes a key for use as one step of a JSON pointer. Each character is handled once, so the
    // added tildes are not escaped again: "Arm/Hand~1" becomes "Arm~1Hand~01".
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

namespace {

constexpr int kMaxPrefabDepth = 16;
// Object nesting a damaged file may not exceed (the builder recurses per level).
constexpr int kMaxObjectDepth = 256;
// Not reset when a prefab starts, so the levels inside a prefab add to those of the object that
// holds it.
thread_local int objectDepth = 0;
// The prefabs being built, innermost last: a prefab that holds itself is refused.
thread_local std::vector<std::string> prefabStack;

std::string shown(const json& j) {
    return shownValue(j);
}

// For keys taken from the file, such as override paths, which may contain slashes that would
// otherwise read as extra steps in the error's place.
struct KeyScope : ReadContext::Scope {
    KeyScope(ReadContext& c, const std::string& key) : Scope(c, jsonPointerKey(key)) {}
};

void checkKeys(const json& j, std::initializer_list<const char*> allowed, ReadContext& ctx) {
    for (auto& [k, v] : j.items()) {
        bool ok = false;
        for (const char* a : allowed) ok |= k == a;
        if (!ok) {
            // Step into the key so the error points at it rather than at the object around it.
            KeyScope s(ctx, k);
            ctx.fail("unknown key \"" + k + "\"");
        }
    }
}

// "Name[2]" -> ("Name", 2).
std::pair<std::string, int> splitIndex(const std::string& seg) {
    if (seg.size() >= 3 && seg.back() == ']') {
        auto open = seg.rfind('[');
        if (open != std::string::npos) {
            int idx = 0;
            const char* b = seg.data() + open + 1;
            const char* e = seg.data() + seg.size() - 1;
            auto [p, ec] = std::from_chars(b, e, idx);
            // The whole text between the brackets must be a number that fits an int. "Gun[]",
            // "Gun[2x]" and "Gun[99999999999]" are therefore kept whole as plain names with index
            // 0.
            if (ec == std::errc() && p == e) return {seg.substr(0, open), idx};
        }
    }
    return {seg, 0};
}

template <class T>
void readValue(const json& j, const char* key, T& out, ReadContext& ctx) {
    // A missing key leaves out as it was, so callers set the default beforehand.
    if (!j.contains(key)) return;
    ReadContext::Scope s(ctx, key);
    Codec<T>::read(j[key], out, ctx);
}

bool isA(const TypeInfo* t, std::string_view name) {
    if (!t) return false;
    if (t->name == name) return true;
    for (auto b : t->bases)
        if (isA(Registry::get().find(b), name)) return true;
    return false;
}

// Tag, layer, active flag and local transform: the keys an object and an override share.
void applyCommon(GameObject& obj, const json& j, ReadContext& ctx) {
    // Each key is optional and a missing one changes nothing. That lets the same function fill a
    // new object and later lay an instance's or an override's values over a built prefab.
    if (j.contains("name")) {
        ReadContext::Scope s(ctx, "name");
        if (!j["name"].is_string()) ctx.fail("expected a text, got " + shown(j["name"]));
        obj.setName(j["name"].get<std::string>());
    }
    if (j.contains("tag")) {
        ReadContext::Scope s(ctx, "tag");
        if (!j["tag"].is_string()) ctx.fail("expected a tag name, got " + shown(j["tag"]));
        std::string tag = j["tag"].get<std::string>();
        auto& tags = ProjectSettings::get().tags;
        if (std::find(tags.begin(), tags.end(), tag) == tags.end()) ctx.fail("unknown tag \"" + tag + "\"");
        obj.setTag(tag);
    }
    if (j.contains("layer")) {
        ReadContext::Scope s(ctx, "layer");
        const json& l = j["layer"];
        if (l.is_string()) {
            int n = ProjectSettings::get().layerIndex(l.get<std::string>());
            if (n < 0) ctx.fail("unknown layer \"" + l.get<std::string>() + "\"");
            obj.setLayer(n);
        } else if (l.is_number_integer()) {
            int n = -1;
            // The number must convert to an int and then lie in 0 to 31, so 31 passes and 32 is
            // refused.
            if (!wholeNumber(l, n) || n < 0 || n > 31) ctx.fail("a layer number is 0 to 31, got " + shown(l));
            obj.setLayer(n);
        } else {
            ctx.fail("expected a layer name or number, got " + shown(l));
        }
    }
    if (j.contains("active")) {
        bool active = true;
        readValue(j, "active", active, ctx);
        // Detached: only the flag changes; activation happens when the scene takes the roots.
        obj.setActive(active);
    }
    // Has no value of its own yet; the contains checks below ensure it is read before it is used.
    glm::vec3 v;
    if (j.contains("position")) {
        readValue(j, "position", v, ctx);
        obj.transform().setLocalPosition(v);
    }
    if (j.contains("rotation")) {
        glm::quat q;
        readValue(j, "rotation", q, ctx);
        obj.transform().setLocalRotation(q);
    }
    if (j.contains("scale")) {
        readValue(j, "scale", v, ctx);
        obj.transform().setLocalScale(v);
    }
}

void setFields(Component& c, const json& fields, ReadContext& ctx, bool skipType) {
    for (auto& [k, v] : fields.items()) {
        // In a component list "type" sits among the fields and has to be passed over. In an
        // override the type is the key outside, so "type" gets no special treatment there.
        if (skipType && k == "type") continue;
        KeyScope s(ctx, k);
        Registry::get().setField(c, k, v, ctx);
    }
}

void addComponents(GameObject& obj, const json& j, ReadContext& ctx) {
    if (!j.contains("components")) return;
    ReadContext::Scope s(ctx, "components");
    const json& list = j["components"];
    if (!list.is_array()) ctx.fail("expected an array of components");
    for (size_t i = 0; i < list.size(); i++) {
        ReadContext::Scope si(ctx, std::to_string(i));
        const json& e = list[i];
        if (!e.is_object()) ctx.fail("a component is an object with a \"type\"");
        if (!e.contains("type") || !e["type"].is_string()) ctx.fail("a component needs a \"type\" text");
        std::string type = e["type"].get<std::string>();
        const TypeInfo* info = Registry::get().find(type);
        {
            ReadContext::Scope st(ctx, "type");
            if (!info) ctx.fail("unknown component type \"" + type + "\"");
            // A type that is abstract or has no default constructor is registered without a create
            // function.
            if (!info->create) ctx.fail("component type \"" + type + "\" cannot be made from data");
        }
        // The object takes ownership first, so setters run on a component that is already
        // attached.
        Component* c = obj.addComponent(info->create());
        setFields(*c, e, ctx, true);
    }
}

void addChildren(GameObject& obj, const json& j, ReadContext& ctx) {
    if (!j.contains("children")) return;
    ReadContext::Scope s(ctx, "children");
    const json& list = j["children"];
    if (!list.is_array()) ctx.fail("expected an array of objects");
    for (size_t i = 0; i < list.size(); i++) {
        ReadContext::Scope si(ctx, std::to_string(i));
        // The child is complete, with its own components and children, before it is attached. If
        // it fails, the error leaves through every level and the partial tree is destroyed.
        obj.addChild(buildObject(list[i], ctx));
    }
}

Component* nthComponent(GameObject& obj, const std::string& type, int n) {
    for (auto& c : obj.components()) {
        if (c->destroyed() || !isA(Registry::get().of(*c), type)) continue;
        // The count drops only on a match, and derived types match as well. If Light and Lamp
        // derive from Glow and the object holds Light, Door, Lamp, then "Glow[1]" skips Light,
        // ignores Door and returns Lamp.
        if (n-- == 0) return c.get();
    }
    return nullptr;
}

void applyOverride(GameObject& target, const json& patch, ReadContext& ctx) {
    if (!patch.is_object()) ctx.fail("an override is an object");
    // No "children" or "prefab" here: an override changes what the prefab already has and cannot
    // add to it.
    checkKeys(patch, {"name", "tag", "layer", "active", "position", "rotation", "scale", "components"}, ctx);
    applyCommon(target, patch, ctx);
    if (!patch.contains("components")) return;
    ReadContext::Scope s(ctx, "components");
    const json& comps = patch["components"];
    // Unlike an object's component array, this maps a type, with an optional index such as
    // "Light[1]", to the fields to change. An index past the last match is an error.
    if (!comps.is_object()) ctx.fail("expected an object of component types to fields");
    for (auto& [key, fields] : comps.items()) {
        KeyScope sk(ctx, key);
        auto [type, n] = splitIndex(key);
        if (!Registry::get().find(type)) ctx.fail("unknown component type \"" + type + "\"");
        Component* c = nthComponent(target, type, n);
        if (!c) ctx.fail("object \"" + target.name() + "\" has no " + key);
        if (!fields.is_object()) ctx.fail("expected an object of fields");
        setFields(*c, fields, ctx, false);
    }
}

// The order of steps is part of the format: build the prefab, lay the instance's own keys over its
// root, apply overrides, then add extra components and children. Since the additions come last,
// override paths and component indices see just what the prefab itself contains.
std::unique_ptr<GameObject> buildInstance(const json& j, ReadContext& ctx) {
    checkKeys(j,
              {"prefab", "name", "tag", "layer", "active", "position", "rotation", "scale", "components",
               "children", "overrides"},
              ctx);
    std::unique_ptr<GameObject> root;
    {
        ReadContext::Scope s(ctx, "prefab");
        if (!j["prefab"].is_string()) ctx.fail("expected a prefab name");
        std::string name = j["prefab"].get<std::string>();
        if (!validAssetName(name)) ctx.fail("\"" + name + "\" is not a prefab name");
        if (!std::filesystem::exists(prefabPath(name))) ctx.fail("unknown prefab \"" + name + "\"");
        // The stack holds the prefabs still being built. If Tank holds Turret and Turret holds
        // Tank, the stack is Tank, Turret when Tank comes up again, and it is refused instead of
        // recursing without end.
        if (std::find(prefabStack.begin(), prefabStack.end(), name) != prefabStack.end())
            ctx.fail("prefab \"" + name + "\" contains itself");
        // Sixteen prefabs may be open at once; the seventeenth is refused.
        if (int(prefabStack.size()) >= kMaxPrefabDepth) ctx.fail("prefabs nested too deeply");
        try {
            // The prefab resolves its own references before it returns. Those read below, from
            // overrides and added components, go into this ctx instead and are resolved against
            // the surrounding prefab or scene.
            root = buildPrefab(name);
        } catch (const DataError& e) {
            // Say which instance brought the broken prefab in.
            throw DataError(e.file, e.where,
                            e.reason + " (in the instance at " + ctx.file + " " + ctx.where + ")");
        }
    }
    applyCommon(*root, j, ctx);
    if (j.contains("overrides")) {
        ReadContext::Scope s(ctx, "overrides");
        const json& ov = j["overrides"];
        if (!ov.is_object()) ctx.fail("expected an object of paths to overrides");
        // One override an object: a second name for it ("" and ".", "Arm" and "Arm[0]") would
        // read its fields twice, and references read the first time would be set, once every
        // object exists, into lists the second reading had already replaced.
        std::set<GameObject*> overridden;
        for (auto& [path, patch] : ov.items()) {
            KeyScope sp(ctx, path);
            GameObject* target = path.empty() || path == "." ? root.get() : root->findChild(path);
            if (!target) ctx.fail("the prefab has no object at \"" + path + "\"");
            if (!overridden.insert(target).second)
                ctx.fail("\"" + target->name() + "\" is already overridden under another name");
            applyOverride(*target, patch, ctx);
        }
    }
    addComponents(*root, j, ctx);
    addChildren(*root, j, ctx);
    return root;
}

}  // namespace

std::unique_ptr<GameObject> buildObject(const json& j, ReadContext& ctx) {
    if (!j.is_object()) ctx.fail("expected an object, got " + shown(j));
    // Checked before the counter goes up, so a refusal leaves it unchanged. 256 objects may be
    // open at once and one more inside them is refused.
    if (objectDepth >= kMaxObjectDepth) ctx.fail("objects nested too deeply");
    // The destructor lowers the counter on a return and on a throw alike; otherwise one refused
    // file would eat into the depth left for later loads on this thread.
    struct Depth {
        Depth() { objectDepth++; }
        ~Depth() { objectDepth--; }
    } depth;
    if (j.contains("prefab")) return buildInstance(j, ctx);
    checkKeys(j,
              {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"},
              ctx);
    // This name stays when the data gives none.
    auto obj = GameObject::createDetached("GameObject");
    applyCommon(*obj, j, ctx);
    addComponents(*obj, j, ctx);
    addChildren(*obj, j, ctx);
    return obj;
}

std::unique_ptr<GameObject> buildPrefab(const std::string& name) {
    auto doc = prefabDocument(name);
    // Holding the shared pointer keeps the parsed document alive while the tree is built from it.
    ReadContext ctx;
    ctx.file = prefabPath(name);
    // A reference may name an object that comes later in the file, so none can be looked up until
    // the tree is complete.
    ctx.deferRefs = true;
    if (!doc->is_object()) ctx.fail("a prefab file is an object with a \"root\"");
    checkKeys(*doc, {"root"}, ctx);
    if (!doc->contains("root")) ctx.fail("a prefab file needs a \"root\" object");
    // The name goes on the stack here rather than in buildInstance, so a prefab built directly is
    // also caught if it holds itself. The guard after it takes the name off again even when the
    // build throws.
    prefabStack.push_back(name);
    struct Pop {
        ~Pop() { prefabStack.pop_back(); }
    } pop;
    std::unique_ptr<GameObject> root;
    {
        ReadContext::Scope s(ctx, "root");
        root = buildObject((*doc)["root"], ctx);
    }
    GameObject* base = root.get();
    // Paths are relative to the root: "." is the root itself, and "./Arm/Hand" and "Arm/Hand" name
    // the same object. The captured pointer stays good because root owns the object until after
    // the queue is resolved.
    ctx.lookup = [base](const std::string& path) -> GameObject* {
        std::string p = path;
        if (p == ".") return base;
        if (p.rfind("./", 0) == 0) p = p.substr(2);
        return base->findChild(p);
    };
    ctx.resolveDeferred();
    return root;
}

// Nothing here touches a live scene. On any error the half-built roots are destroyed with the
// PreparedScene and the exception goes to the caller.
std::unique_ptr<PreparedScene> prepareScene(const json& doc, const std::string& file) {
    ReadContext ctx;
    ctx.file = file;
    ctx.deferRefs = true;
    if (!doc.is_object()) ctx.fail("a scene file is an object with \"name\" and \"objects\"");
    checkKeys(doc, {"name", "objects"}, ctx);
    auto out = std::make_unique<PreparedScene>();
    out->file = file;
    if (doc.contains("name")) {
        ReadContext::Scope s(ctx, "name");
        if (!doc["name"].is_string()) ctx.fail("expected a text");
        out->name = doc["name"].get<std::string>();
    }
    if (doc.contains("objects")) {
        ReadContext::Scope s(ctx, "objects");
        const json& list = doc["objects"];
        if (!list.is_array()) ctx.fail("expected an array of objects");
        for (size_t i = 0; i < list.size(); i++) {
            ReadContext::Scope si(ctx, std::to_string(i));
            out->roots.push_back(buildObject(list[i], ctx));
        }
    }
    auto* roots = &out->roots;
    ctx.lookup = [roots](const std::string& path) -> GameObject* {
        std::string p = path;
        while (!p.empty() && p.front() == '/') p.erase(0, 1);
        auto slash = p.find('/');
        auto [name, index] = splitIndex(p.substr(0, slash));
        for (auto& r : *roots) {
            // The index drops only for roots whose name matches. For "/Door[1]/Lock" the slash is
            // stripped, the first Door takes the index from 1 to 0, and the second Door is
            // searched for "Lock".
            if (r->name() != name || index-- > 0) continue;
            // The chosen root settles the result: if the child is missing there, later roots of
            // the same name are not tried.
            return slash == std::string::npos ? r.get() : r->findChild(p.substr(slash + 1));
        }
        return nullptr;
    };
    // Runs after every root is built, so objects may refer to each other across roots in either
    // direction.
    ctx.resolveDeferred();
    return out;
}

std::unique_ptr<PreparedScene> prepareSceneFile(const std::string& path) {
    return prepareScene(readDataFile(path), path);
}

void adoptPrepared(PreparedScene& prepared, Scene& scene) {
    // Marks the roots as spent, which is what the loader's build step tests before it adopts them.
    prepared.used = true;
    scene.adoptRoots(std::move(prepared.roots));
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    prepared.roots.clear();
}

void installSceneLoader(const std::string& dataDir) {
    std::string err = loadProjectSettings(dataDir + "/project.json");
    // Refused settings are logged and setup goes on, so the loader is installed either way.
    if (!err.empty()) log::error("project settings refused: ", err);
    setPrefabDirectory(dataDir + "/prefabs");
    SceneManager::Loader loader;
    loader.prepare = [dataDir](const std::string& name, std::string& error) -> std::shared_ptr<void> {
        if (!validAssetName(name)) {
            error = "\"" + name + "\" is not a scene name";
            return nullptr;
        }
        std::string path = dataDir + "/scenes/" + name + ".json";
        if (!std::filesystem::exists(path)) {
            error = path + ": no such scene file";
            return nullptr;
        }
        try {
            // The shared pointer remembers how to destroy a PreparedScene even after it is
            // returned as a pointer to void, so a scene that is prepared but not built is still
            // freed properly.
            std::shared_ptr<PreparedScene> p = prepareSceneFile(path);
            // The requested file name replaces any "name" in the document.
            p->name = name;
            return p;
        } catch (const DataError& e) {
            error = e.what();
            return nullptr;
        } catch (const std::exception& e) {
            // A component's own setter may throw; the scene is refused all the same.
            error = path + ": " + e.what();
            return nullptr;
        }
    };
    loader.build = [](const std::shared_ptr<void>& prepared, Scene& scene, std::string& error) {
        auto p = std::static_pointer_cast<PreparedScene>(prepared);
        // The roots can be moved out just once, so a second build from the same prepared scene is
        // refused, as is a null one.
        if (!p || p->used) {
            error = "the prepared scene was already used";
            return false;
        }
        adoptPrepared(*p, scene);
        return true;
    };
    SceneManager::setLoader(std::move(loader));
}

}  // namespace engine
