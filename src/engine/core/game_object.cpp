/*
 * Maintains the tree of game objects: ownership, activation, destruction hooks and lookup. A
 * parent owns its children and components, and a scene owns its roots, so moving an object means
 * handing its unique_ptr from one list to another. The effective active state is cached in each
 * object, and refreshActive pushes changes down the tree, firing awake, onEnable and onDisable on
 * the way. Objects outside a scene stay inactive, so their components wake only once they are
 * attached. Lookups walk the loaded scenes in order, and destruction is passed on to the World.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <charconv>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
    // Children first, then components, so that a component's destructor still sees its object.
    children_.clear();
    components_.clear();
}

GameObject* GameObject::create(std::string name, GameObject* parent) {
    auto obj = createDetached(std::move(name));
    if (parent) return parent->addChild(std::move(obj));
    return World::get().activeScene().adoptRoot(std::move(obj));
}

// The caller owns the result. With no scene it is inactive, so components and children can be
// added before any hook runs.
std::unique_ptr<GameObject> GameObject::createDetached(std::string name) {
    return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
}

GameObject* GameObject::addChild(std::unique_ptr<GameObject> child) {
    GameObject* raw = child.get();
    raw->parent_ = this;
    // The scene must be set before refreshActive, which treats an object without one as inactive.
    raw->setSceneRecursive(scene_);
    children_.push_back(std::move(child));
    if (scene_) raw->refreshActive(activeInHierarchy_);
    return raw;
}

void GameObject::setSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& c : children_) c->setSceneRecursive(s);
}

Component* GameObject::addComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    // On an inactive object the component just waits; refreshActive wakes it when the object first
    // becomes active.
    if (activeInHierarchy_) {
        if (!raw->awoken_) {
            raw->awoken_ = true;
            raw->awake();
        }
        auto* b = dynamic_cast<Behaviour*>(raw);
        // Tested again because awake may have hidden the object, destroyed the component or
        // already caused onEnable. A component that is not a Behaviour has no enabled flag and
        // counts as enabled.
        if (activeInHierarchy_ && !raw->destroyed_ && !raw->enabledNotified_ && (!b || b->enabled())) {
            raw->enabledNotified_ = true;
            if (b) World::get().behaviourActivated(b);
            raw->onEnable();
        }
    }
    return raw;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Outside a scene only the object's own flag changes; it takes effect when the object is
    // attached.
    if (!scene_) return;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    refreshActive(parentActive);
}

void GameObject::refreshActive(bool parentActive) {
    // An object queued for destruction counts as inactive, so setActive(true) cannot bring it
    // back.
    bool now = parentActive && activeSelf_ && !destroyQueued_;
    if (!scene_) now = false;
    if (now == activeInHierarchy_) return;
    // Stored before any hook runs, so hooks see the new state and a nested call that changes
    // nothing returns at the test above.
    activeInHierarchy_ = now;
    World& world = World::get();
    if (now) {
        // Loops by index because a hook may add components and reallocate the vector. One added
        // that way has already been handled by addComponent, and its flags prevent a second call.
        for (size_t i = 0; i < components_.size(); i++) {
            Component* c = components_[i].get();
            if (c->destroyed_) continue;
            if (!c->awoken_) {
                c->awoken_ = true;
                c->awake();
            }
            if (!activeInHierarchy_) return;  // awake hid its own object
            auto* b = dynamic_cast<Behaviour*>(c);
            if (!c->enabledNotified_ && (!b || b->enabled())) {
                c->enabledNotified_ = true;
                if (b) world.behaviourActivated(b);
                c->onEnable();
                // onEnable hid the object: the nested call has already sent the onDisable calls
                // and updated the children.
                if (!activeInHierarchy_) return;
            }
        }
        // Passes the member, not `now`: if a child's hook hides this object midway, the remaining
        // children are not switched on.
        for (size_t i = 0; i < children_.size(); i++) children_[i]->refreshActive(activeInHierarchy_);
    } else {
        for (size_t i = 0; i < components_.size(); i++) {
            Component* c = components_[i].get();
            auto* b = dynamic_cast<Behaviour*>(c);
            if (c->enabledNotified_) {
                c->enabledNotified_ = false;
                if (b) world.behaviourDeactivated(b);
                c->onDisable();
            }
            // Done for every behaviour, including disabled ones that get no onDisable here.
            if (b) world.endSequencesOf(b);
        }
        for (size_t i = 0; i < children_.size(); i++) children_[i]->refreshActive(false);
    }
}

// Works from the leaves up, so children get onDestroy before their parent. Components that never
// woke are marked destroyed without the call.
void GameObject::runDestroyHooks() {
    for (auto& ch : children_) ch->runDestroyHooks();
    for (auto& c : components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) World::get().endSequencesOf(b);
        if (c->awoken_ && !c->destroyed_) {
            // Marked before the hook, so the component already reports itself destroyed inside
            // onDestroy and a second pass cannot call it again.
            c->destroyed_ = true;
            c->onDestroy();
        }
        c->destroyed_ = true;
    }
}

namespace {
// "Name[2]" -> ("Name", 2); "Name" -> ("Name", 0).
std::pair<std::string_view, int> splitIndex(std::string_view seg) {
    if (seg.size() >= 3 && seg.back() == ']') {
        auto open = seg.rfind('[');
        if (open != std::string_view::npos) {
            int idx = 0;
            auto digits = seg.substr(open + 1, seg.size() - open - 2);
            auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), idx);
            // The number must fill the brackets: "Name[2x]" and "Name[]" are kept whole as plain
            // names.
            if (ec == std::errc() && p == digits.data() + digits.size()) return {seg.substr(0, open), idx};
        }
    }
    return {seg, 0};
}

// Finds the index-th live object of that name, counting inactive ones too: in the list A, B, A,
// "A[1]" skips the first A and returns the last. If that object is inactive and inactive ones are
// not wanted, the result is null, not the next match.
template <class List>
GameObject* pick(const List& list, std::string_view seg, bool includeInactive) {
    auto [name, index] = splitIndex(seg);
    int seen = 0;
    for (auto& o : list) {
        if (o->destroyed() || o->name() != name) continue;
        if (seen++ == index) return (includeInactive || o->activeInHierarchy()) ? o.get() : nullptr;
    }
    // A name that itself ends in "[n]" still finds its object.
    if (name != seg)
        for (auto& o : list)
            if (!o->destroyed() && o->name() == seg && (includeInactive || o->activeInHierarchy()))
                return o.get();
    return nullptr;
}

// Empty segments are dropped, so "/A//B/" gives "A" and "B". The views point into `path`, which
// must outlive them.
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> out;
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t start = 0;
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) out.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return out;
}

// Depth first: a child is compared before its descendants, and an inactive child hides its whole
// subtree.
GameObject* findByName(const GameObject& o, std::string_view name) {
    for (auto& c : o.children()) {
        if (c->destroyed() || !c->activeInHierarchy()) continue;
        if (c->name() == name) return c.get();
        if (auto* f = findByName(*c, name)) return f;
    }
    return nullptr;
}
}  // namespace

// Inactive children are found too, and an empty path returns this object itself.
GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* cur = this;
    for (auto seg : splitPath(path)) {
        cur = pick(cur->children_, seg, true);
        if (!cur) return nullptr;
    }
    return const_cast<GameObject*>(cur);
}

void GameObject::setParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Walking up from the new parent catches a cycle, which would leave the subtree owning itself.
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) {
            log::error("cannot parent ", name_, " under its own child");
            return;
        }
    // The world pose is read while the old parent still applies; it cannot be recovered after the
    // move.
    glm::vec3 pos = transform_.position();
    glm::quat rot = transform_.rotation();
    glm::vec3 scale = transform_.lossyScale();
    std::unique_ptr<GameObject> self;
    if (parent_) {
        auto& sib = parent_->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == this; });
        self = std::move(*it);
        sib.erase(it);
    } else if (scene_) {
        self = scene_->releaseRoot(this);
    }
    // An object with neither parent nor scene is owned by whoever created it, so there is no
    // pointer here to move.
    if (!self) return;
    Scene* target = newParent ? newParent->scene_ : scene_;
    parent_ = newParent;
    if (newParent) {
        setSceneRecursive(newParent->scene_);
        newParent->children_.push_back(std::move(self));
    } else {
        setSceneRecursive(target);
        // Rejoin the roots without running activation twice.
        auto& roots = const_cast<std::vector<std::unique_ptr<GameObject>>&>(target->roots());
        roots.push_back(std::move(self));
    }
    if (worldPositionStays) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        // Local scale is world scale divided by the parent's: 2 under a parent of 4 becomes 0.5.
        // The lower bound avoids division by zero.
        glm::vec3 ps = parent_ ? parent_->transform_.lossyScale() : glm::vec3(1.f);
        transform_.setLocalScale(scale / glm::max(ps, glm::vec3(1e-6f)));
    }
    // Comes last so that hooks see the final parent and position; they run only if the effective
    // active state changed.
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Needs a parent or a scene, since the index is looked up in one of their lists.
int GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots();
    for (size_t i = 0; i < list.size(); i++)
        if (list[i].get() == this) return int(i);
    return -1;
}

// Adds the number of earlier siblings of the same name, in the form splitIndex reads: the first
// "Coin" stays "Coin", the third becomes "Coin[2]".
std::string GameObject::path() const {
    std::string seg = name_;
    const auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots() : nullptr);
    if (list) {
        int n = 0;
        for (auto& o : *list) {
            if (o.get() == this) break;
            if (o->name_ == name_) n++;
        }
        if (n > 0) seg += "[" + std::to_string(n) + "]";
    }
    return parent_ ? parent_->path() + "/" + seg : seg;
}

GameObject* GameObject::findPath(std::string_view path, bool includeInactive) {
    auto segs = splitPath(path);
    if (segs.empty()) return nullptr;
    for (Scene* s : World::get().loadedScenes()) {
        GameObject* cur = pick(s->roots(), segs[0], true);
        for (size_t i = 1; cur && i < segs.size(); i++) cur = pick(cur->children_, segs[i], true);
        // An inactive match does not end the search when only active objects are wanted; the next
        // scene is tried.
        if (cur && (includeInactive || cur->activeInHierarchy())) return cur;
    }
    return nullptr;
}

// A slash selects path lookup. Without one the whole text is compared as a name at any depth, so
// an "[n]" suffix is not treated as an index.
GameObject* GameObject::find(std::string_view nameOrPath) {
    if (nameOrPath.find('/') != std::string_view::npos) return findPath(nameOrPath, false);
    for (Scene* s : World::get().loadedScenes())
        for (auto& r : s->roots()) {
            if (r->destroyed() || !r->activeInHierarchy()) continue;
            if (r->name() == nameOrPath) return r.get();
            if (auto* f = findByName(*r, nameOrPath)) return f;
        }
    return nullptr;
}

namespace {
// Parents are listed before their children, and an inactive object cuts off everything below it.
void collectTag(GameObject& o, std::string_view tag, std::vector<GameObject*>& out) {
    if (o.destroyed() || !o.activeInHierarchy()) return;
    if (o.tag() == tag) out.push_back(&o);
    for (auto& c : o.children()) collectTag(*c, tag, out);
}
}  // namespace

std::vector<GameObject*> GameObject::findGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (Scene* s : World::get().loadedScenes())
        for (auto& r : s->roots()) collectTag(*r, tag, out);
    return out;
}

GameObject* GameObject::findWithTag(std::string_view tag) {
    auto all = findGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

void destroy(GameObject* object, float delay) {
    if (object) World::get().queueDestroy(object, delay);
}
void destroy(Component* component) {
    if (component) World::get().queueDestroy(component);
}
void destroyImmediate(GameObject* object) {
    if (object) World::get().destroyNow(object);
}

void dontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Scenes own only roots, so the whole tree containing the object is moved.
    GameObject* root = object;
    while (root->parent()) root = root->parent();
    Scene& keep = World::get().persistentScene();
    if (root->scene() == &keep) return;
    if (!root->scene()) return;
    auto owned = root->scene()->releaseRoot(root);
    if (!owned) return;
    // Moving between scenes keeps the object active: no hooks run.
    auto& roots = const_cast<std::vector<std::unique_ptr<GameObject>>&>(keep.roots());
    root->setSceneRecursive(&keep);
    roots.push_back(std::move(owned));
}

}  // namespace engine
