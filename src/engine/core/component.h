#pragma once
// Components live on GameObjects. Behaviour adds the enabled flag, the per-frame hooks and
// timed sequences; everything a scene author attaches (engine parts such as colliders and
// cameras, and the game's own classes) is a Behaviour.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/task.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    // Type name as registered for scene files ("GameManager"), or the C++ name.
    std::string typeName() const;

    template <class T>
    T* getComponent() const;

    // Lifecycle. awake: once, when the object is first active. onEnable/onDisable: each time
    // the component becomes (in)active and enabled. onDestroy: once, if awake ran.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    bool awoken() const { return awoken_; }
    bool destroyed() const { return destroyed_; }

private:
    friend class GameObject;
    friend class World;
    friend class Behaviour;
    GameObject* owner_ = nullptr;
    bool awoken_ = false;
    bool destroyed_ = false;
    bool enabledNotified_ = false;  // onEnable has run without a matching onDisable
};

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Per-frame and per-step hooks.
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerStay(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}
    virtual void onCollisionEnter(const Collision& collision) {}
    virtual void onApplicationPause(bool paused) {}
    virtual void onApplicationQuit() {}

    // Timed sequences on this behaviour. The sequence runs to its first wait at once.
    // Starting a running name starts a second instance; stopping a name stops them all.
    // Deactivating or destroying the object, or unloading its scene, ends them.
    void startSequence(std::string name, Task task);
    void startSequence(Task task) { startSequence({}, std::move(task)); }
    void stopSequence(std::string_view name);
    void stopAllSequences();
    int runningSequences(std::string_view name) const;

    // Runs fn after `seconds` of scaled (or real) time, as a sequence named `name`.
    void invoke(std::function<void()> fn, double seconds, bool realtime = false,
                std::string name = "Invoke");

    bool started() const { return started_; }

private:
    friend class World;
    friend class GameObject;
    bool enabled_ = true;
    bool started_ = false;
    bool startQueued_ = false;
    int updateSlot_ = -1;
    int sequences_ = 0;
};

}  // namespace engine

#include "engine/core/game_object.h"

namespace engine {
template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}
}  // namespace engine
