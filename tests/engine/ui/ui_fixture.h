#pragma once
// A clean world on a 1280x720 screen (the canvas reference size, so canvas units are pixels)
// and helpers that build canvases and widgets.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        World::get().reset();
        Input::reset();
        Screen::setSize(1280, 720);
    }
    void TearDown() override { World::get().reset(); }

    static GameObject* canvas(const std::string& name = "Canvas", int sortOrder = 0) {
        GameObject* go = GameObject::create(name);
        go->addComponent<RectTransform>();
        go->addComponent<Canvas>()->sortOrder = sortOrder;
        return go;
    }
    // A widget anchored at one point of its parent (or stretched when anchors differ).
    static GameObject* widget(GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                              glm::vec2 anchorMin = {0.f, 0.f}, glm::vec2 anchorMax = {0.f, 0.f},
                              glm::vec2 pivot = {0.f, 0.f}) {
        GameObject* go = GameObject::create(name, parent);
        auto* rt = go->addComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return go;
    }
    static Image* image(GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
        return widget(parent, name, pos, size)->addComponent<Image>();
    }
    // A press and release through the widgets' pointer path.
    static void tapAt(glm::vec2 p, int id = 0) {
        EventSystem::pointerDown(id, p);
        EventSystem::pointerUp(id, p);
    }
};

}  // namespace uitest
