/*
 * Turns touches and the mouse position into presses, drags, clicks and hover changes on
 * selectables. One static state holds a record for each pointer id and the hovered selectable. A
 * press finds the topmost graphic, climbs to its handler and stores that as the target; moves and
 * the release then go to the stored target, wherever the pointer has gone.
 */
#include "engine/ui/event_system.h"

#include <map>

#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"

namespace engine::ui::EventSystem {
namespace {

struct Pointer {
    bool down = false;
    bool overUi = false;
    bool released = false;  // released this frame: still counts as over the UI until the next
    Ref<Selectable> target;
};

struct State {
    std::map<int, Pointer> pointers;
    Ref<Selectable> hovered;
};

State& st() {
    static State s;
    return s;
}

// The screen point is taken back through the layout: pixels to canvas units, then through the
// inverse map into the widget's unrotated frame, where a plain rectangle test is enough.
bool hitsAt(const WidgetVisit& v, Graphic& g, glm::vec2 screen) {
    if (!g.isActiveAndEnabled() || !g.raycastTarget || !v.group.blocksRaycasts) return false;
    if (g.drawColor(v.group.alpha).a <= 0.f) return false;
    glm::vec2 p = apply(glm::inverse(v.layout.toCanvas), screen / v.layout.scaleFactor);
    return v.layout.rect.contains(p);
}

}  // namespace

GameObject* raycast(glm::vec2 screen) {
    GameObject* top = nullptr;
    // Later in drawing order is on top: the last hit wins.
    forEachWidget([&](const WidgetVisit& v) {
        v.object->forEachComponent<Graphic>([&](Graphic* g) {
            if (hitsAt(v, *g, screen)) top = v.object;
        });
    });
    return top;
}

// A selectable that is enabled but not interactable is still returned, so it stops the climb and
// pointerDown then leaves the press without a target.
Selectable* handlerFor(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent())
        for (auto* s : o->getComponents<Selectable>())
            if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

bool isOverUi(glm::vec2 screen) {
    return raycast(screen) != nullptr;
}

bool pointerOverUi(int id) {
    auto it = st().pointers.find(id);
    return it != st().pointers.end() && it->second.overUi;
}

bool anyPointerOverUi() {
    for (auto& [id, p] : st().pointers)
        if (p.overUi) return true;
    return false;
}

bool pointerIsDown(int id) {
    auto it = st().pointers.find(id);
    return it != st().pointers.end() && it->second.down;
}

void pointerDown(int id, glm::vec2 screen) {
    Pointer& p = st().pointers[id];
    // The earlier press is ended as canceled first, so its target gets its pointerUp but no click
    // before the record is overwritten.
    if (p.down) pointerUp(id, screen, true);  // a finger cannot press twice
    GameObject* hit = raycast(screen);
    p = Pointer{};
    p.down = true;
    p.overUi = hit != nullptr;
    Selectable* s = handlerFor(hit);
    if (s && s->isInteractable()) {
        p.target = s;
        s->pointerDown(screen);
        s->refreshTint();
    }
}

void pointerMove(int id, glm::vec2 screen) {
    auto it = st().pointers.find(id);
    if (it == st().pointers.end() || !it->second.down) return;
    if (Selectable* s = it->second.target.get(); s && s->isInteractable()) s->drag(screen);
}

// The record is marked as released and its target cleared before the callbacks run, so a handler
// that asks pointerIsDown already gets false.
void pointerUp(int id, glm::vec2 screen, bool canceled) {
    auto it = st().pointers.find(id);
    if (it == st().pointers.end() || !it->second.down) return;
    Pointer& p = it->second;
    p.down = false;
    p.released = true;
    Selectable* s = p.target.get();
    p.target.reset();
    if (!s) return;
    s->pointerUp(screen);
    // The raycast is repeated at the release point, so a pointer dragged off its target gives
    // pointerUp without a click.
    if (!canceled && s->isInteractable() && handlerFor(raycast(screen)) == s) s->pointerClick();
    s->refreshTint();
}

void process() {
    State& s = st();
    // This runs before the new touches are read: a pointer released last frame has kept overUi
    // until now, and one released below keeps it until the next call.
    std::erase_if(s.pointers, [](auto& kv) { return kv.second.released && !kv.second.down; });
    for (const Input::Touch& t : Input::touches()) {
        switch (t.phase) {
            case Input::TouchPhase::Began:
                pointerDown(t.fingerId, t.position);
                break;
            case Input::TouchPhase::Moved:
                pointerMove(t.fingerId, t.position);
                break;
            case Input::TouchPhase::Stationary:
                break;
            case Input::TouchPhase::Ended:
                pointerUp(t.fingerId, t.position);
                break;
            case Input::TouchPhase::Canceled:
                pointerUp(t.fingerId, t.position, true);
                break;
        }
    }
    // The mouse highlights what it is over.
    Selectable* over = handlerFor(raycast(Input::mousePosition()));
    if (over != s.hovered.get()) {
        if (auto* old = s.hovered.get()) old->setHovered(false);
        s.hovered = over;
        if (over) over->setHovered(true);
    }
}

void reset() {
    st() = State{};
}

}  // namespace engine::ui::EventSystem
