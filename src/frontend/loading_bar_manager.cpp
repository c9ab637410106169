/*
 * Drives one fill image in two ways: a timed tween unrelated to any loading, or a copy of a scene
 * operation's progress. onEnable cancels the tween and empties the bar, so the object has to be
 * shown before a fill is started.
 */
#include "frontend/loading_bar_manager.h"

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/image.h"
#include "platform/tween/tween.h"

namespace game {

namespace {
constexpr float kFakeLoadSeconds = 1.f;
constexpr float kHeldProgress = 0.9f;  // where the engine stops while activation is held
}  // namespace

void LoadingBarManager::onEnable() {
    if (!loadingFillImg) return;
    // A fill still running from the last showing must not carry on over the empty bar.
    platform::tween::cancel(loadingFillImg->gameObject());
    loadingFillImg->fillAmount = 0.f;
}

void LoadingBarManager::StartFakeLoad() {
    // The image is passed as a parameter because parameters are kept in the coroutine's frame; a
    // capture would die with the temporary lambda while the sequence still runs.
    startSequence("FakeLoad", [](engine::Ref<engine::ui::Image> bar) -> engine::Task {
        co_await engine::next_frame();
        if (bar) platform::tween::fillAmount(*bar, 1.f, kFakeLoadSeconds).setIgnoreTimeScale();
    }(loadingFillImg));
}

engine::Task LoadingBarManager::AsyncLoadScene(int levelno) {
    co_await engine::next_frame();
    auto op = engine::SceneManager::loadSceneAsync(levelno);
    op->allowSceneActivation = false;
    bool held = false;
    while (!op->isDone) {
        engine::log::info("Stuck in Loop");
        if (loadingFillImg) loadingFillImg->fillAmount = op->progress;
        if (op->progress >= kHeldProgress) {
            // held makes the extra second before activation happen once. Later passes only poll
            // isDone, once a second.
            if (!held) {
                held = true;
                co_await engine::wait(1.0);
                op->allowSceneActivation = true;
            }
            co_await engine::wait(1.0);
        } else {
            co_await engine::next_frame();
        }
    }
    if (op->failed) engine::log::error("LoadingBarManager: scene ", levelno, " could not be loaded");
}

ENGINE_REGISTER(LoadingBarManager)
void LoadingBarManager::describe(engine::Describe<LoadingBarManager>& d) {
    d.field("loadingFillImg", &LoadingBarManager::loadingFillImg)
        .method("StartFakeLoad", &LoadingBarManager::StartFakeLoad)
        .method("AsyncLoadScene", &LoadingBarManager::AsyncLoadScene);
}

}  // namespace game
