/*
 * Polls the preferences store each frame for a failed save and answers the first one with a banner
 * built in code. update() drives everything: show() builds the panel and sets the hide time, and
 * later frames compare that time with the real clock. The component installs itself through a
 * start-up hook, so no scene has to place it.
 */
#include "progress/save_notice.h"

#include "engine/app/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

namespace ui = engine::ui;

void SaveNotice::update() {
    if (!shown_ && engine::Prefs::savingFailed()) show();
    // Runs on real time, so a zero time scale cannot keep the banner up. The panel is deactivated,
    // not destroyed, and shown_ stays true, so a later failure does not bring it back.
    if (panel_ && panel_->activeSelf() && engine::Time::realTime() >= hideAt_) panel_->setActive(false);
}

void SaveNotice::show() {
    // Set first, since update() tests this flag every frame and would otherwise build another
    // panel each time.
    shown_ = true;
    hideAt_ = engine::Time::realTime() + showFor;
    engine::log::error("SaveNotice: ", kText);
    // A strip across the top of the screen, above every other canvas.
    auto* panel = engine::GameObject::create("SaveNoticePanel", &gameObject());
    panel->setLayer(5);
    auto* canvas = panel->addComponent<ui::Canvas>();
    canvas->sortOrder = 1000;
    auto* strip = engine::GameObject::create("Strip", panel);
    strip->setLayer(5);
    auto* rt = strip->addComponent<ui::RectTransform>();
    rt->anchorMin = {0.f, 1.f};
    rt->anchorMax = {1.f, 1.f};
    rt->pivot = {0.5f, 1.f};
    rt->anchoredPosition = {0.f, 0.f};
    // With the anchors spanning the top edge, a width delta of 0 means the parent's full width,
    // and the strip hangs 64 units down from its top pivot.
    rt->sizeDelta = {0.f, 64.f};
    auto* back = strip->addComponent<ui::Image>();
    back->color = {0.55f, 0.08f, 0.06f, 0.95f};
    // Neither the strip nor its text takes pointer hits, so buttons beneath stay usable.
    back->raycastTarget = false;
    auto* label = engine::GameObject::create("Text", strip);
    label->setLayer(5);
    auto* lrt = label->addComponent<ui::RectTransform>();
    lrt->anchorMin = {0.f, 0.f};
    lrt->anchorMax = {1.f, 1.f};
    lrt->sizeDelta = {-40.f, 0.f};
    auto* text = label->addComponent<ui::Text>();
    text->text = kText;
    text->fontSize = 26;
    text->bold = true;
    text->color = {1.f, 1.f, 1.f, 1.f};
    text->alignment = ui::TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    panel_ = panel;
}

ENGINE_REGISTER(SaveNotice)
void SaveNotice::describe(engine::Describe<SaveNotice>& d) {
    d.field("showFor", &SaveNotice::showFor)
        .property<bool>(
            "shown", [](const SaveNotice& n) { return n.shown(); }, [](SaveNotice&, bool) {});
}

namespace {
struct Install {
    Install() {
        // The static object's constructor runs during program start-up, so it just registers the
        // hook; the game object is made when the engine runs it.
        engine::addStartupHook([](const engine::Options&) {
            auto* go = engine::GameObject::create("SaveNotice");
            go->addComponent<SaveNotice>();
            engine::dontDestroyOnLoad(go);
        });
    }
} install;
}  // namespace

}  // namespace game
