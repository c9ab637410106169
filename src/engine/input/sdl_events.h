#pragma once
// The input system runs SDL's event pump for the whole engine. Modules that need raw events
// (text entry, a window's own bookkeeping) listen here instead of polling SDL themselves,
// which would steal events from input.
#include <SDL.h>

#include <functional>

namespace engine::Input {

// Called on the main thread for every SDL event, before input handles it.
void addSdlEventHook(std::function<void(const SDL_Event&)> hook);
// Handles one SDL event as if the pump had delivered it (tests push events this way too).
void handleSdlEvent(const SDL_Event& event);

}  // namespace engine::Input
