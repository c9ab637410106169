/*
 * Implements the enabled switch and the timed sequences of behaviours. Both are forwarded to the
 * World, which holds the running sequences, while the flags on the component record what it has
 * already been told. Hooks run only while the owning object is active in the hierarchy.
 */
#include "engine/core/component.h"

#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_names.h"
#include "engine/core/world.h"

namespace engine {

bool detail::isDestroyed(const Component* c) { return c->destroyed(); }

Transform& Component::transform() const { return owner_->transform(); }

std::string Component::typeName() const { return typeNameOf(typeid(*this)); }

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject().activeInHierarchy() && !gameObject().destroyed();
}

void Behaviour::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    GameObject& go = gameObject();
    // On an inactive object only the flag is stored; GameObject::refreshActive calls onEnable
    // later if the flag is still on.
    if (!go.activeInHierarchy()) return;
    if (on && !enabledNotified_) {
        // Recorded before the hook runs, so a hook that toggles the component again sees the
        // current state and the calls stay paired.
        enabledNotified_ = true;
        World::get().behaviourActivated(this);
        onEnable();
    } else if (!on && enabledNotified_) {
        enabledNotified_ = false;
        World::get().behaviourDeactivated(this);
        onDisable();
    }
}

void Behaviour::startSequence(std::string name, Task task) {
    if (!gameObject().activeInHierarchy()) {
        log::error("cannot start sequence \"", name, "\" on ", gameObject().name(),
                   ": the object is inactive");
        return;
    }
    World::get().addSequence(this, std::move(name), std::move(task));
}

void Behaviour::stopSequence(std::string_view name) { World::get().stopSequences(this, name, false); }
void Behaviour::stopAllSequences() { World::get().stopSequences(this, {}, true); }
int Behaviour::runningSequences(std::string_view name) const {
    return World::get().countSequences(this, name);
}

namespace {
// The parameters are taken by value so that the coroutine's frame owns fn across the wait.
Task delayedCall(std::function<void()> fn, double seconds, bool realtime) {
    if (realtime) co_await wait_realtime(seconds);
    else co_await wait(seconds);
    fn();
}
}  // namespace

void Behaviour::invoke(std::function<void()> fn, double seconds, bool realtime, std::string name) {
    startSequence(std::move(name), delayedCall(std::move(fn), seconds, realtime));
}

}  // namespace engine
