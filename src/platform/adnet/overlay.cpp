/*
 * Draws the ads with the engine's UI widgets and keeps the shared State behind them. A banner is
 * entered with addBanner(), gets its widgets when setBannerState() first makes it both loaded and
 * visible, and stays until removeBanner() or reset(). Only one full-screen ad can be up: present()
 * builds it and stops game time and sound, update() must then run every frame to count real
 * seconds and fire onPlayedToEnd, and finishShowing() tears it down, gives time and sound back and
 * calls onClosed. The driver's actions and the on-screen buttons share the same functions.
 */
#include "platform/adnet/overlay.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace platform::adnet::overlay {

namespace {

using engine::GameObject;
using engine::Ref;
using glm::vec2;
using glm::vec4;
namespace ui = engine::ui;

// Density of the reference canvas: a phone's 640 dp across are our 1280 canvas units at
// 2x; banners are drawn at 1.5x so they take the room they take on a phone without hiding
// the screens' own buttons.
constexpr float kDensity = 1.5f;
// The medium rectangle at 1.2: at a phone's size it would hide most of a result screen.
constexpr float kRectDensity = 1.2f;
const vec4 kInk(0.09f, 0.11f, 0.14f, 0.96f);
const vec4 kAction(0.16f, 0.62f, 0.28f, 1.f);
const vec4 kBadge(0.98f, 0.78f, 0.16f, 1.f);

// Where both anchors are the same point, size is the widget's full size. Where they span the
// parent, size is added to that span, so a width of -24 leaves a margin of 12 on each side.
GameObject* widget(GameObject* parent, const std::string& name, vec2 anchorMin, vec2 anchorMax, vec2 pivot,
                   vec2 pos, vec2 size) {
    GameObject* go = GameObject::create(name, parent);
    go->setLayer(5);
    auto* rt = go->addComponent<ui::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return go;
}
// Anchors at opposite corners and no extra size make the widget cover its whole parent.
GameObject* fill(GameObject* parent, const std::string& name) {
    return widget(parent, name, vec2(0), vec2(1), vec2(0.5f), vec2(0), vec2(0));
}
ui::Image* image(GameObject* go, const std::string& sprite, vec4 colour, bool sliced = false) {
    auto* im = go->addComponent<ui::Image>();
    im->sprite = sprite;
    im->color = colour;
    if (sliced) im->type = ui::ImageType::Sliced;
    return im;
}
ui::Text* text(GameObject* go, const std::string& s, int size, vec4 colour, ui::TextAnchor align,
               bool bold = false) {
    auto* t = go->addComponent<ui::Text>();
    t->text = s;
    t->fontSize = size;
    t->color = colour;
    t->alignment = align;
    t->bold = bold;
    t->raycastTarget = false;
    return t;
}
ui::Button* button(GameObject* go, std::function<void()> onClick) {
    auto* b = go->addComponent<ui::Button>();
    b->onClick.addListener(std::move(onClick));
    return b;
}
// The small yellow "Ad" mark every network puts on its creatives.
void badge(GameObject* parent, vec2 anchor, vec2 pos, const char* label = "Ad") {
    // label[2] is the terminator for a two-letter label such as "Ad", which gets the narrow 34
    // units; a longer one gets 70. The label needs at least two characters for this read to stay
    // inside the string.
    GameObject* b = widget(parent, "AdBadge", anchor, anchor, anchor, pos, vec2(label[2] ? 70 : 34, 22));
    image(b, "Panel", kBadge, true)->raycastTarget = false;
    text(fill(b, "Label"), label, 14, vec4(0.1f, 0.1f, 0.1f, 1), ui::TextAnchor::MiddleCenter, true);
}

struct Banner {
    BannerSpec spec;
    bool loaded = false, visible = false;
    Ref<GameObject> object;
};

// elapsed counts real seconds. Once playedToEnd is true the ad can be closed, even if closeAfter
// is longer than the length.
struct FullScreen {
    FullScreenSpec spec;
    double elapsed = 0;
    bool playedToEnd = false;
};

// The saved values mean something only while holding is true. nextBanner is the last id given out
// and is kept by reset(), so an id from before a reset does not match a later banner.
struct State {
    Ref<GameObject> root, fullScreenObject, banners_;
    std::map<int, Banner> banners;
    int nextBanner = 0;
    std::optional<FullScreen> showing;
    float savedTimeScale = 1, savedVolume = 1;
    bool holding = false;
};
State& st() {
    static State s;
    return s;
}

// Builds the canvas at the first need, and again once the reference is empty, as after reset().
GameObject* root() {
    State& s = st();
    if (s.root) return s.root.get();
    makePosters();
    auto go = GameObject::createDetached("AdOverlay");
    go->setLayer(5);
    auto* canvas = go->addComponent<ui::Canvas>();
    canvas->sortOrder = 1000;
    GameObject* raw = engine::World::get().persistentScene().adoptRoot(std::move(go));
    s.root = raw;
    // Banners live under their own child, which comes first: a full-screen ad is always
    // the last child and so covers every banner.
    s.banners_ = fill(raw, "Banners");
    return raw;
}

// A Banner comes to 480 x 75 canvas units, the other size to 360 x 300.
vec2 bannerSize(primary::AdSize size) {
    return size == primary::AdSize::Banner ? vec2(320, 50) * kDensity : vec2(300, 250) * kRectDensity;
}

// buildBanner() uses the result as the pivot too, which sets the banner flush with its edge or
// corner: TopRight gives (1, 1), so the banner's top right corner lies on the canvas's.
void anchorFor(primary::AdPosition p, vec2& anchor) {
    switch (p) {
        case primary::AdPosition::Top:
            anchor = {0.5f, 1};
            break;
        case primary::AdPosition::Bottom:
            anchor = {0.5f, 0};
            break;
        case primary::AdPosition::TopLeft:
            anchor = {0, 1};
            break;
        case primary::AdPosition::TopRight:
            anchor = {1, 1};
            break;
        case primary::AdPosition::BottomLeft:
            anchor = {0, 0};
            break;
        case primary::AdPosition::BottomRight:
            anchor = {1, 0};
            break;
        case primary::AdPosition::Center:
            anchor = {0.5f, 0.5f};
            break;
    }
}

void buildBanner(int id, Banner& b) {
    vec2 anchor;
    anchorFor(b.spec.position, anchor);
    vec2 size = bannerSize(b.spec.size);
    const Creative& c = creative(b.spec.creative);
    // Called for its effect: banners_ is empty until the root has been built.
    root();
    GameObject* go = widget(st().banners_.get(), "Banner", anchor, anchor, anchor, vec2(0), size);
    go->setName(b.spec.size == primary::AdSize::Banner ? "Banner" : "MediumRectangle");
    image(go, "White", kInk);
    // Holds the id and not a reference, since the map entry may be gone by the time of a click;
    // the lookup then finds nothing and the click has no effect.
    auto click = [id] {
        auto it = st().banners.find(id);
        if (it != st().banners.end() && it->second.spec.onClick) it->second.spec.onClick();
    };
    button(go, click);
    if (b.spec.size == primary::AdSize::Banner) {
        // The picture is 16:9 at the banner's full height: 75 high gives 133.3 wide, and the texts
        // start 10 further right.
        float h = size.y;
        GameObject* pic =
            widget(go, "Picture", vec2(0, 0.5f), vec2(0, 0.5f), vec2(0, 0.5f), vec2(0), vec2(h * 16 / 9, h));
        image(pic, c.poster, vec4(1))->raycastTarget = false;
        text(widget(go, "Headline", vec2(0, 1), vec2(0, 1), vec2(0, 1), vec2(h * 16 / 9 + 10, -8),
                    vec2(230, 30)),
             c.headline, 18, vec4(1), ui::TextAnchor::UpperLeft, true);
        text(widget(go, "Body", vec2(0, 0), vec2(0, 0), vec2(0, 0), vec2(h * 16 / 9 + 10, 8), vec2(230, 34)),
             c.body, 12, vec4(0.78f, 0.82f, 0.86f, 1), ui::TextAnchor::LowerLeft);
        GameObject* cta =
            widget(go, "Action", vec2(1, 0.5f), vec2(1, 0.5f), vec2(1, 0.5f), vec2(-8, 0), vec2(98, 40));
        image(cta, "Panel", kAction, true)->raycastTarget = false;
        text(fill(cta, "Label"), c.action, 14, vec4(1), ui::TextAnchor::MiddleCenter, true);
        badge(go, vec2(0, 1), vec2(2, -2));
    } else {
        // Here the width leads: 360 wide gives a picture 202.5 high, set against the top edge.
        float w = size.x;
        GameObject* pic =
            widget(go, "Picture", vec2(0.5f, 1), vec2(0.5f, 1), vec2(0.5f, 1), vec2(0), vec2(w, w * 9 / 16));
        image(pic, c.poster, vec4(1))->raycastTarget = false;
        text(widget(go, "Headline", vec2(0, 0), vec2(1, 0), vec2(0.5f, 0), vec2(0, 96), vec2(-24, 36)),
             c.headline, 24, vec4(1), ui::TextAnchor::MiddleLeft, true);
        text(widget(go, "Body", vec2(0, 0), vec2(1, 0), vec2(0.5f, 0), vec2(0, 66), vec2(-24, 28)), c.body,
             15, vec4(0.78f, 0.82f, 0.86f, 1), ui::TextAnchor::MiddleLeft);
        GameObject* cta =
            widget(go, "Action", vec2(0, 0), vec2(1, 0), vec2(0.5f, 0), vec2(0, 10), vec2(-24, 48));
        image(cta, "Panel", kAction, true)->raycastTarget = false;
        text(fill(cta, "Label"), c.action, 20, vec4(1), ui::TextAnchor::MiddleCenter, true);
        badge(go, vec2(0, 1), vec2(4, -4));
    }
    b.object = go;
}

// Brings the widgets in line with the two flags. They are built only when first needed, and a
// banner that is hidden again is switched off, not destroyed.
void refresh(int id) {
    auto it = st().banners.find(id);
    if (it == st().banners.end()) return;
    Banner& b = it->second;
    bool on = b.loaded && b.visible;
    if (on && !b.object) buildBanner(id, b);
    if (b.object) b.object->setActive(on);
}

void hold() {
    State& s = st();
    // Keeps a second call from saving the zeros set by the first, which would leave the game
    // stopped and mute after release().
    if (s.holding) return;
    s.holding = true;
    s.savedTimeScale = engine::Time::timeScale();
    s.savedVolume = engine::AudioListener::volume;
    engine::Time::setTimeScale(0);
    engine::AudioListener::volume = 0;
}

void release() {
    State& s = st();
    if (!s.holding) return;
    s.holding = false;
    engine::Time::setTimeScale(s.savedTimeScale);
    engine::AudioListener::volume = s.savedVolume;
}

// The widgets that refreshFullScreen() updates. The texts and the ring are raw pointers, so this
// must be cleared whenever those widgets go, as finishShowing() and reset() do.
struct Parts {
    ui::Text *countdown = nullptr, *status = nullptr;
    ui::Image* ring = nullptr;
    Ref<GameObject> close;
};
Parts& parts() {
    static Parts p;
    return p;
}

void buildFullScreen(const FullScreenSpec& spec) {
    const Creative& c = creative(spec.creative);
    GameObject* go = fill(root(), "FullScreen");
    image(go, "White", vec4(0, 0, 0, 1));
    GameObject* pic = fill(go, "Picture");
    auto* picture = image(pic, c.poster, vec4(1));
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    button(pic, [] { clickShowing(); });
    picture->raycastTarget = true;

    GameObject* bar = widget(go, "Bar", vec2(0, 0), vec2(1, 0), vec2(0.5f, 0), vec2(0), vec2(0, 150));
    image(bar, "White", vec4(0.02f, 0.03f, 0.05f, 0.82f))->raycastTarget = false;
    text(widget(bar, "Headline", vec2(0, 1), vec2(0, 1), vec2(0, 1), vec2(48, -18), vec2(760, 60)),
         c.headline, 44, vec4(1), ui::TextAnchor::UpperLeft, true)
        ->shadow = true;
    text(widget(bar, "Body", vec2(0, 0), vec2(0, 0), vec2(0, 0), vec2(48, 26), vec2(760, 40)), c.body, 24,
         vec4(0.8f, 0.84f, 0.88f, 1), ui::TextAnchor::LowerLeft);
    GameObject* cta =
        widget(bar, "Action", vec2(1, 0.5f), vec2(1, 0.5f), vec2(1, 0.5f), vec2(-48, 0), vec2(260, 76));
    image(cta, "Panel", kAction, true);
    button(cta, [] { clickShowing(); });
    text(fill(cta, "Label"), c.action, 30, vec4(1), ui::TextAnchor::MiddleCenter, true);

    badge(go, vec2(0, 1), vec2(24, -24));
    // In test mode the ad of either network says "Test ad"; otherwise only backup's carries a
    // line, "Sponsored".
    if (spec.testMode || spec.network == "backup")
        text(widget(go, "Network", vec2(0.5f, 1), vec2(0.5f, 1), vec2(0.5f, 1), vec2(0, -20), vec2(500, 30)),
             spec.testMode ? "Test ad" : "Sponsored", 18, vec4(1, 1, 1, 0.8f), ui::TextAnchor::MiddleCenter)
            ->shadow = true;

    GameObject* timer =
        widget(go, "Countdown", vec2(0, 1), vec2(0, 1), vec2(0, 1), vec2(70, -14), vec2(420, 48));
    GameObject* ringObj =
        widget(timer, "Ring", vec2(0, 0.5f), vec2(0, 0.5f), vec2(0, 0.5f), vec2(0), vec2(48, 48));
    image(ringObj, "Circle", vec4(0, 0, 0, 0.55f))->raycastTarget = false;
    parts().ring = image(fill(ringObj, "Fill"), "Ring", vec4(1, 1, 1, 0.95f));
    parts().ring->type = ui::ImageType::Filled;
    parts().ring->fillMethod = ui::FillMethod::Radial360;
    parts().ring->fillOrigin = 2;
    parts().ring->raycastTarget = false;
    parts().countdown = text(fill(ringObj, "Seconds"), "", 20, vec4(1), ui::TextAnchor::MiddleCenter, true);
    parts().status =
        text(widget(timer, "Status", vec2(0, 0.5f), vec2(0, 0.5f), vec2(0, 0.5f), vec2(60, 0), vec2(360, 40)),
             "", 22, vec4(1), ui::TextAnchor::MiddleLeft, true);
    parts().status->shadow = true;

    // Made after the picture, so that it lies on top of it and can take the click. It stays hidden
    // until refreshFullScreen() finds the ad closable.
    GameObject* close = widget(go, "Close", vec2(1, 1), vec2(1, 1), vec2(1, 1), vec2(-20, -20), vec2(64, 64));
    image(close, "Circle", vec4(0, 0, 0, 0.6f));
    button(close, [] { closeShowing(); });
    GameObject* x = widget(close, "Icon", vec2(0.5f), vec2(0.5f), vec2(0.5f), vec2(0), vec2(34, 34));
    image(x, "AdClose", vec4(1))->raycastTarget = false;
    close->setActive(false);
    parts().close = close;
    st().fullScreenObject = go;
}

// For a 15 s interstitial with closeAfter 5, at 4.2 s: left is 10.8, the ring is filled to 0.72,
// the countdown reads 11 and the status gives 1 s until closing. A rewarded ad would say "Reward
// in 11 s" instead.
void refreshFullScreen() {
    State& s = st();
    if (!s.showing || !s.fullScreenObject) return;
    FullScreen& f = *s.showing;
    double left = std::max(0.0, f.spec.length - f.elapsed);
    bool closable = f.elapsed >= f.spec.closeAfter || f.playedToEnd;
    if (parts().close) parts().close->setActive(closable);
    // The test on length avoids a division by zero; an ad of length 0 has an empty ring.
    if (parts().ring) parts().ring->fillAmount = f.spec.length > 0 ? float(left / f.spec.length) : 0.f;
    if (parts().countdown) parts().countdown->text = left > 0 ? std::to_string(int(std::ceil(left))) : "";
    // The ring image sits on the "Fill" child, so its parent is the disc that also holds the
    // seconds. All of these vanish at the end, while the status text stays.
    if (parts().ring) parts().ring->gameObject().parent()->setActive(left > 0);
    std::string status;
    if (f.spec.kind == AdKind::Rewarded)
        status = f.playedToEnd ? "Reward earned" : "Reward in " + std::to_string(int(std::ceil(left))) + " s";
    else if (!closable)
        status =
            "You can close the ad in " + std::to_string(int(std::ceil(f.spec.closeAfter - f.elapsed))) + " s";
    if (parts().status) parts().status->text = status;
}

void finishShowing(bool playedToEnd) {
    State& s = st();
    if (!s.showing) return;
    // The ad is moved out and the state cleared before a callback runs, so that onClosed can call
    // present() for a next ad without being refused or having its new widgets wiped.
    FullScreen f = std::move(*s.showing);
    s.showing.reset();
    if (s.fullScreenObject) engine::destroy(s.fullScreenObject.get());
    s.fullScreenObject = {};
    parts() = {};
    // Must come before onClosed: an ad presented from there then saves the game's own time scale
    // and volume.
    release();
    if (playedToEnd && !f.playedToEnd && f.spec.onPlayedToEnd) f.spec.onPlayedToEnd();
    if (f.spec.onClosed) f.spec.onClosed();
}

}  // namespace

int addBanner(const BannerSpec& spec) {
    int id = ++st().nextBanner;
    st().banners[id].spec = spec;
    return id;
}

void setBannerState(int id, bool loaded, bool visible) {
    auto it = st().banners.find(id);
    if (it == st().banners.end()) return;
    it->second.loaded = loaded;
    it->second.visible = visible;
    refresh(id);
}

void removeBanner(int id) {
    auto it = st().banners.find(id);
    if (it == st().banners.end()) return;
    if (it->second.object) engine::destroy(it->second.object.get());
    st().banners.erase(it);
}

bool present(FullScreenSpec spec) {
    State& s = st();
    if (s.showing) return false;
    s.showing = FullScreen{std::move(spec)};
    // spec has been moved from by now, so the stored copy is read.
    buildFullScreen(s.showing->spec);
    hold();
    // Fills in the labels at once instead of leaving them blank until the next update(). With
    // closeAfter 0 the close button is there from the start.
    refreshFullScreen();
    return true;
}

bool showing() {
    return st().showing.has_value();
}
double elapsed() {
    return st().showing ? st().showing->elapsed : 0;
}
bool audioHeld() {
    return st().holding;
}

void update(float realDt) {
    State& s = st();
    if (!s.showing) return;
    // The game stands still behind a full-screen ad, as it does behind the ad's own screen
    // on a phone; what the game sets meanwhile is what comes back when the ad closes.
    if (engine::Time::timeScale() != 0) {
        // If the game sets its scale to 0.5 during the ad, 0.5 is saved here and is what release()
        // restores.
        s.savedTimeScale = engine::Time::timeScale();
        engine::Time::setTimeScale(0);
    }
    if (engine::AudioListener::volume != 0) {
        s.savedVolume = engine::AudioListener::volume;
        engine::AudioListener::volume = 0;
    }
    FullScreen& f = *s.showing;
    f.elapsed += realDt;
    if (!f.playedToEnd && f.elapsed >= f.spec.length) {
        // Set before the callback, so that a nested update() cannot fire it a second time.
        f.playedToEnd = true;
        if (f.spec.onPlayedToEnd) f.spec.onPlayedToEnd();
    }
    refreshFullScreen();
}

std::string completeShowing() {
    State& s = st();
    if (!s.showing) return "no full-screen ad is showing";
    // Moves the clock to the end and lets update() do the rest, so onPlayedToEnd takes the same
    // path as in a full viewing. The ad stays open, and max() keeps a clock already past the end
    // where it is.
    s.showing->elapsed = std::max(s.showing->elapsed, s.showing->spec.length);
    update(0);
    return "";
}

std::string closeShowing() {
    State& s = st();
    if (!s.showing) return "no full-screen ad is showing";
    FullScreen& f = *s.showing;
    // The same condition as in refreshFullScreen(), needed here because the driver can call this
    // while the button is hidden. With closeAfter 5 at 3.2 s the message gives 1.8 s to go.
    if (f.elapsed < f.spec.closeAfter && !f.playedToEnd) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "the close button is not shown yet (%.1f s to go)",
                      f.spec.closeAfter - f.elapsed);
        return buf;
    }
    finishShowing(false);
    return "";
}

// Ignores closeAfter, unlike closeShowing(), and does not fire onPlayedToEnd, so an ad cut short
// this way counts as not played.
std::string skipShowing() {
    if (!st().showing) return "no full-screen ad is showing";
    finishShowing(false);
    return "";
}

std::string clickShowing() {
    State& s = st();
    if (!s.showing) return "no full-screen ad is showing";
    if (s.showing->spec.onClicked) s.showing->spec.onClicked();
    return "";
}

// Lists only the banners that are loaded and visible now; full_screen is null when no ad is up.
nlohmann::json state() {
    State& s = st();
    nlohmann::json banners = nlohmann::json::array();
    for (auto& [id, b] : s.banners)
        if (b.loaded && b.visible)
            banners.push_back({{"network", b.spec.network},
                               {"unit", b.spec.unit},
                               {"size", primary::sizeName(b.spec.size)},
                               {"position", primary::positionName(b.spec.position)}});
    nlohmann::json fullScreen = nullptr;
    if (s.showing) {
        auto& f = *s.showing;
        fullScreen = {
            {"network", f.spec.network},     {"unit", f.spec.unit},
            {"kind", kindName(f.spec.kind)}, {"elapsed", f.elapsed},
            {"length", f.spec.length},       {"closable", f.elapsed >= f.spec.closeAfter || f.playedToEnd},
            {"played_to_end", f.playedToEnd}};
    }
    return {{"banners", banners}, {"full_screen", fullScreen}};
}

void reset() {
    State& s = st();
    // Time and sound have to come back here, since showing is dropped below without
    // finishShowing() and so without onClosed.
    if (s.holding) release();
    s.showing.reset();
    s.banners.clear();
    s.root = {};
    s.fullScreenObject = {};
    parts() = {};
}

}  // namespace platform::adnet::overlay
