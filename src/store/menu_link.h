#pragma once
// The weapon store's way to the menu: the scene's main menu controller, found by its
// registered name, with the two objects the store shows and hides (the not-enough-coins
// panel and the rifle stand) and the coin counters it refreshes after a purchase. Going by
// name keeps the store independent of the front end's headers; without a controller in the
// scene (a store tested on its own) each call is skipped and logged.
#include <string>

#include "engine/core/component.h"

namespace game::store {

struct MenuLink {
    // The registered type the link looks for (tests put a stand-in menu of their own here).
    static inline std::string controllerType = "MainMenuController";
    engine::Ref<engine::Component> controller;

    // Finds the "MainMenuController" of the loaded scenes; false (nothing kept) without one.
    bool find();
    explicit operator bool() const { return bool(controller); }

    // An object field of the controller ("notEnoughCoinsPanel", "weaponmodelHolder").
    engine::GameObject* object(const std::string& field) const;
    void show(const std::string& field, bool on) const;
    // Calls a parameterless operation of the controller ("UpdateCoinsText").
    void call(const std::string& operation) const;
};

}  // namespace game::store
