/*
 * Keeps a scene's root objects and controls when they become active. A root is first given its
 * scene and stored in roots_, and only then activated, because activation can run code that looks
 * at the scene or changes it.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

Scene::~Scene() { clear(); }

GameObject* Scene::adoptRoot(std::unique_ptr<GameObject> object) {
    GameObject* raw = object.get();
    raw->parent_ = nullptr;
    raw->setSceneRecursive(this);
    roots_.push_back(std::move(object));
    // A root has no parent to hide it, so its own flag alone decides whether it becomes active.
    raw->refreshActive(true);
    return raw;
}

void Scene::adoptRoots(std::vector<std::unique_ptr<GameObject>> objects) {
    std::vector<Ref<GameObject>> added;
    for (auto& o : objects) {
        GameObject* raw = o.get();
        raw->parent_ = nullptr;
        raw->setSceneRecursive(this);
        roots_.push_back(std::move(o));
        added.push_back(raw);
    }
    // An earlier root's awake may destroy a later one: the Ref then reads null.
    for (auto& r : added)
        if (r) r->refreshActive(true);
}

// Only hands over ownership: the object keeps its scene pointer and active state. Returns null if
// it is not a root here.
std::unique_ptr<GameObject> Scene::releaseRoot(GameObject* object) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == object; });
    if (it == roots_.end()) return nullptr;
    auto out = std::move(*it);
    roots_.erase(it);
    return out;
}

// Rereads the list on each pass, since destroy hooks may change it, and relies on destroyNow to
// take the root out.
void Scene::clear() {
    while (!roots_.empty()) World::get().destroyNow(roots_.back().get());
}

}  // namespace engine
