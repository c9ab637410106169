// The driver's widget commands: "text" reads a text widget, "tap" presses and releases the
// pointer at a widget's centre as a player's finger would, at once and without moving time.
#include "engine/automation/driver.h"
#include "engine/core/game_object.h"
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
    int id = 0;
    while (EventSystem::pointerIsDown(id)) id++;
    EventSystem::pointerDown(id, centre);
    EventSystem::pointerUp(id, centre);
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
