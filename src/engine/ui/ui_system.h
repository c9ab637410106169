#pragma once
// The widget pass of the frame (after the 3D view): feeds pointers to the event system at
// the start of the frame and lays out and draws every active canvas, lowest sort order
// first, into the default framebuffer. Headless runs lay out and hit-test but draw nothing.
#include <functional>

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_mesh.h"

namespace engine::ui {

struct WidgetVisit {
    GameObject* object;
    RectLayout layout;
    GroupState group;
};

// Every shown widget object under the loaded canvases, in drawing order. Branches that are
// inactive, faded to zero alpha or scaled to nothing are left out.
void forEachWidget(const std::function<void(const WidgetVisit&)>& fn);
// Puts every button's state colour on its graphic.
void refreshSelectables();
// This frame's triangles in screen pixels.
UiMesh buildMesh();
// Draws `mesh` over what is in the default framebuffer; needs a GL context.
void drawMesh(UiMesh& mesh);
// Forgets every GL object of the widget pass without touching GL: the context they lived in
// is gone (the display was recreated). The next draw builds them again.
void releaseGraphics();
// The shader stage text for desktop GL or GL ES, from the one source.
std::string shaderStage(bool vertex, bool es);

}  // namespace engine::ui
