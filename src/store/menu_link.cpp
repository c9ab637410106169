/*
 * Reaches the menu controller through the type registry, using strings for its type, fields and
 * operations. find() has to succeed first, as the other methods work on the controller it stores.
 * Registry exceptions in those methods end as log lines, so a wrong name does not interrupt the
 * caller.
 */
#include "store/menu_link.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"

namespace game::store {

bool MenuLink::find() {
    const engine::TypeInfo* type = engine::Registry::get().find(controllerType);
    // Cleared before the search, so a failed find() does not leave an earlier controller in place.
    controller = {};
    if (!type) return false;
    for (engine::Component* c : engine::findObjectsOfType<engine::Component>(true))
        if (std::type_index(typeid(*c)) == type->type) {
            controller = c;
            return true;
        }
    return false;
}

engine::GameObject* MenuLink::object(const std::string& field) const {
    if (!controller) {
        engine::log::error("store: no main menu controller for its ", field);
        return nullptr;
    }
    try {
        // The registry gives an object field as a path string, which is then looked up in the
        // scene; a field of another kind yields null.
        engine::json path = engine::Registry::get().getField(*controller, field);
        if (!path.is_string()) return nullptr;
        return engine::GameObject::findPath(path.get<std::string>());
    } catch (const std::exception& e) {
        engine::log::error("store: ", e.what());
        return nullptr;
    }
}

void MenuLink::show(const std::string& field, bool on) const {
    if (engine::GameObject* go = object(field)) go->setActive(on);
}

void MenuLink::call(const std::string& operation) const {
    if (!controller) {
        engine::log::error("store: no main menu controller to ", operation);
        return;
    }
    engine::ReadContext ctx = engine::liveContext("store");
    try {
        engine::Registry::get().call(*controller, operation, engine::json::array(), ctx);
    } catch (const std::exception& e) {
        engine::log::error("store: ", e.what());
    }
}

}  // namespace game::store
