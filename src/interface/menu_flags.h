#pragma once
// The front end's process-wide flags that a mission's result screens set before they leave:
// open the menu directly on level selection, and whether the menu's full splash has played.
// They start false when the process starts and are not saved.
namespace game::menu {
inline bool DirectLS = false;
inline bool isSecondLoad = false;
}  // namespace game::menu
