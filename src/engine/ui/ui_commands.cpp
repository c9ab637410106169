// The driver's widget commands: "text" reads a text widget, "tap" puts a finger down at a
// widget's centre and lifts it, through the input system, as a player's finger does. The
// finger lands in one frame and lifts in the next, which the command runs itself, so buttons
// and the on-screen controls (which read the fingers once a frame) both see it.
#include "engine/app/app.h"
#include "engine/automation/driver.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {
namespace {

using automation::CommandError;
using automation::json;

bool within(const GameObject* o, const GameObject& root) {
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

// A finger id no finger on the screen holds.
int freeFinger() {
    int id = 0;
    auto taken = [&](int f) {
        if (EventSystem::pointerIsDown(f)) return true;
        for (const auto& t : Input::touches())
            if (t.fingerId == f) return true;
        return false;
    };
    while (taken(id)) id++;
    return id;
}

void textCommand(const json& command, json& reply) {
    GameObject& go = automation::objectAt(command);
    auto* t = go.getComponent<Text>();
    if (!t) throw CommandError("object " + go.path() + " has no Text");
    reply["value"] = t->text;
}

void tapCommand(const json& command, json& reply) {
    GameObject& go = automation::objectAt(command);
    std::string path = go.path();
    if (!go.activeInHierarchy()) throw CommandError(path + " is hidden (inactive)");
    RectLayout layout = layoutOf(go);
    if (!layout.valid()) throw CommandError(path + " is not on a canvas");
    bool shown = false;
    forEachWidget([&](const WidgetVisit& v) { shown = shown || v.object == &go; });
    if (!shown) throw CommandError(path + " is hidden (faded out, scaled to nothing or its canvas is off)");
    Selectable* target = nullptr;
    for (auto* s : go.getComponents<Selectable>())
        if (s->isActiveAndEnabled()) target = target ? target : s;
    if (!target) target = EventSystem::handlerFor(&go);
    if (target && !target->isInteractable()) throw CommandError(path + " is not interactable");
    glm::vec2 centre = apply(layout.toCanvas, layout.rect.center()) * layout.scaleFactor;
    GameObject* hit = EventSystem::raycast(centre);
    if (!hit) throw CommandError("nothing at the centre of " + path + " takes a press");
    bool reaches = within(hit, go) || (target && EventSystem::handlerFor(hit) == target);
    if (!reaches) throw CommandError(path + " is covered by " + hit->path());
    int id = freeFinger();
    Input::injectTouch(id, Input::TouchPhase::Began, centre);
    Input::injectTouch(id, Input::TouchPhase::Ended, centre);
    const double dt = options().dt > 0 ? options().dt : 1.0 / 60.0;
    runFrame(dt);  // the finger lands
    runFrame(dt);  // and lifts
    reply["x"] = centre.x;
    reply["y"] = centre.y;
}

[[maybe_unused]] const bool registered_ = [] {
    automation::registerCommand("text", textCommand);
    automation::registerCommand("tap", tapCommand);
    return true;
}();

}  // namespace
}  // namespace engine::ui
