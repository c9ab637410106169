#pragma once
// A named object in a scene: tag, layer, its own active flag, a transform, children and
// components. GameObjects are made by GameObject::create (or by scene and prefab loading)
// and owned by their parent or their scene.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Component;
class Behaviour;
class Scene;

namespace detail {
// Defined with Component (this header cannot see its members).
bool isDestroyed(const Component* c);
// Whether a component can be a T, remembered per concrete class: searches by type walk
// every object of a scene each frame, and a failing dynamic_cast per object is what cost
// the most there. Only a "yes" still pays for the cast.
template <class T, class C>
bool mayBe(const C* c) {
    struct Entry {
        const std::type_info* type = nullptr;
        bool is = false;
    };
    thread_local Entry cache[8];
    thread_local unsigned next = 0;
    const std::type_info* t = &typeid(*c);
    for (const Entry& e : cache)
        if (e.type == t) return e.is;
    bool is = dynamic_cast<const T*>(c) != nullptr;
    cache[next++ % 8] = Entry{t, is};
    return is;
}
}  // namespace detail

class GameObject : public Object {
public:
    ~GameObject() override;

    // Makes an active object under `parent`, or at the root of the active scene.
    static GameObject* create(std::string name = "GameObject", GameObject* parent = nullptr);
    // An object outside every scene, not yet active: loaders fill it (fields, references)
    // and then hand it to a scene or a parent, which activates it.
    static std::unique_ptr<GameObject> createDetached(std::string name);
    // Takes ownership of a child; activates it if this object is active.
    GameObject* addChild(std::unique_ptr<GameObject> child);

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Whether a field or event read from a scene or prefab file points at this object: what
    // the data hands to scripts, scripts may move, hide or change (the renderer's merging of
    // static scenery leaves such objects, and everything under them, as they are).
    bool referencedByData() const { return referencedByData_; }
    void markReferencedByData() { referencedByData_ = true; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    bool destroyed() const { return destroyQueued_; }

    // Components.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        return static_cast<T*>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* addComponent(std::unique_ptr<Component> c);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (!detail::isDestroyed(c.get()) && detail::mayBe<T>(c.get())) return dynamic_cast<T*>(c.get());
        return nullptr;
    }
    // Calls fn(T*) for each live component of type T, in order, without building a list:
    // for walks made many times a frame.
    template <class T, class F>
    void forEachComponent(F&& fn) const {
        for (auto& c : components_)
            if (!detail::isDestroyed(c.get()) && detail::mayBe<T>(c.get())) fn(dynamic_cast<T*>(c.get()));
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!detail::isDestroyed(c.get()) && detail::mayBe<T>(c.get()))
                out.push_back(dynamic_cast<T*>(c.get()));
        return out;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t index) const {
        return index < children_.size() ? children_[index].get() : nullptr;
    }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    // "A/B/C" below this object; a segment "Name[2]" takes the third child of that name.
    GameObject* findChild(std::string_view path) const;
    // Moves this object under a new parent (nullptr: the root of its scene).
    void setParent(GameObject* parent, bool worldPositionStays = true);
    int siblingIndex() const;
    // "Root/Child/Grandchild", with [n] where an earlier sibling has the same name.
    std::string path() const;

    // Finding objects in the loaded scenes (the active scene, then the surviving objects).
    static GameObject* find(std::string_view nameOrPath);  // active objects only
    static GameObject* findPath(std::string_view path, bool includeInactive = true);
    static GameObject* findWithTag(std::string_view tag);
    static std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);

private:
    friend class Scene;
    friend class World;
    friend void dontDestroyOnLoad(GameObject* object);
    explicit GameObject(std::string name);

    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (!detail::isDestroyed(c.get()) && detail::mayBe<T>(c.get()))
                out.push_back(dynamic_cast<T*>(c.get()));
        for (auto& ch : children_) ch->template collectInChildren<T>(out, includeInactive);
    }
    void refreshActive(bool parentActive);
    void runDestroyHooks();
    void setSceneRecursive(Scene* s);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyQueued_ = false;
    bool referencedByData_ = false;
    Transform transform_{*this};
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Finds the first enabled-or-not component of type T on an active object in the loaded scenes.
template <class T>
T* findObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> findObjectsOfType(bool includeInactive = false);

// Removes the object (with its children) at the end of this frame, or after `delay` seconds
// of scaled time.
void destroy(GameObject* object, float delay = 0.f);
void destroy(Component* component);
void destroyImmediate(GameObject* object);
// Keeps a root object (the root of the given object) across scene loads.
void dontDestroyOnLoad(GameObject* object);

// The single-copy pattern: the first copy registers in `instance` and survives scene loads;
// a later copy destroys its own object at once. Returns true for the copy that stays.
template <class T>
bool keepSingleCopy(Ref<T>& instance, T* self) {
    if (instance && instance.get() != self) {
        // Hidden now, gone at the end of the frame: nothing of the copy runs meanwhile.
        self->gameObject().setActive(false);
        destroy(&self->gameObject());
        return false;
    }
    instance = self;
    dontDestroyOnLoad(&self->gameObject());
    return true;
}

}  // namespace engine

#include "engine/core/world.h"
