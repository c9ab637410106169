/*
 * Merges on-screen controls, desktop input and driver presses into named virtual buttons and axes.
 * Each source writes its own feed under its own key, and once per frame sample() applies the
 * queued feeds, reads the desktop, lets the controls follow their fingers and reduces the feeds to
 * one value per name. Readers get the results of the last sample, so a value holds still for the
 * whole frame. All state sits in one shared State, with no locking. Bindings come from touch.json,
 * loaded on first need.
 */
#include "platform/touch/virtual_input.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/codec.h"
#include "engine/input/input.h"
#include "platform/touch/touch_control.h"

namespace platform::touch {
namespace {

using json = nlohmann::json;

// One entry per source. The button is held while at least one feed is true; down and up are edges
// against the previous sample.
struct Button {
    std::map<const void*, bool> feeds;
    bool held = false, down = false, up = false;
};
struct Axis {
    std::map<const void*, float> feeds;
    float value = 0.f;
};

// One desktop source: an engine named button, or an engine axis read as a value or as a
// button past a threshold.
struct Source {
    // Just one of the two names is set; parseBindings rejects a source with both or neither.
    std::string button, axis;
    float scale = 1.f;
    bool hasAbove = false, hasBelow = false;
    float above = 0.f, below = 0.f;
};
struct Binding {
    std::string name;
    std::vector<Source> from;
};

struct State {
    std::map<std::string, Button, std::less<>> buttons;
    std::map<std::string, Axis, std::less<>> axes;
    // Pending feeds, applied at the next sample so changes between frames are seen together.
    std::vector<std::function<void()>> pending;
    // A press waiting for its release, counted in samples rather than seconds.
    struct Release {
        std::string name;
        int samplesLeft;
    };
    std::vector<Release> releases;
    // Not owned: controls add themselves on enable and must remove themselves on disable, before
    // the pointer goes stale.
    std::vector<TouchControl*> controls;
    // Fingers taken during the current sample; cleared before the controls are asked again.
    std::set<int> claimed;
    std::vector<Binding> desktopButtons, desktopAxes;
    bool desktop = true, bindingsLoaded = false;
};

State& st() {
    static State s;
    return s;
}

// Only the addresses of these two serve as keys, so their equal values do not matter.
const char kDesktop = 0;  // the desktop bindings' feed key
const char kDriver = 0;   // the driver's and code's presses

// The same data folder every module reads (engine::assetsDir()).
std::string assetsFile(const std::string& name) {
    return engine::assetsDir() + "/" + name;
}

void ensureBindings() {
    auto& s = st();
    if (s.bindingsLoaded) return;
    // Set before the load, so a missing or broken file is tried and logged once and not again each
    // frame.
    s.bindingsLoaded = true;
    std::string error;
    if (!VirtualInput::loadBindings(assetsFile("touch.json"), error)) engine::log::error("touch: ", error);
}

// Thrown while parsing; `where` is a path into the JSON, such as /buttons/2/from/0/scale.
struct ParseError {
    std::string where, reason;
};

// Builds a fresh list and throws at the first bad entry, so the caller gets a complete list or
// none. A missing key is fine and gives an empty list. `axes` selects the stricter rule that only
// axes may feed an axis.
std::vector<Binding> parseBindings(const json& j, const char* key, bool axes) {
    std::vector<Binding> out;
    if (!j.contains(key)) return out;
    if (!j[key].is_array()) throw ParseError{std::string("/") + key, "expected an array"};
    for (size_t i = 0; i < j[key].size(); i++) {
        std::string where = std::string("/") + key + "/" + std::to_string(i);
        const json& e = j[key][i];
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string())
            throw ParseError{where + "/name", "every binding needs a name"};
        Binding b{e["name"].get<std::string>(), {}};
        if (!e.contains("from") || !e["from"].is_array())
            throw ParseError{where + "/from", "expected an array of sources"};
        for (size_t k = 0; k < e["from"].size(); k++) {
            std::string w = where + "/from/" + std::to_string(k);
            const json& f = e["from"][k];
            if (!f.is_object()) throw ParseError{w, "expected an object"};
            Source src;
            for (auto& [field, v] : f.items()) {
                if (field == "button" || field == "axis") {
                    if (!v.is_string()) throw ParseError{w + "/" + field, "expected a text"};
                    std::string n = v.get<std::string>();
                    // Checks against the engine's own input names, so these must be set up before
                    // the bindings are read.
                    if (!engine::Input::hasAxis(n))
                        throw ParseError{w + "/" + field,
                                         "input.json has no button or axis named \"" + n + "\""};
                    (field == "button" ? src.button : src.axis) = n;
                } else if (field == "scale" || field == "above" || field == "below") {
                    float x = 0;
                    if (!engine::realNumber(v, x)) throw ParseError{w + "/" + field, "expected a number"};
                    if (field == "scale")
                        src.scale = x;
                    else if (field == "above")
                        src.hasAbove = true, src.above = x;
                    else
                        src.hasBelow = true, src.below = x;
                } else {
                    throw ParseError{w + "/" + field, "unknown setting"};
                }
            }
            if (src.button.empty() == src.axis.empty())
                throw ParseError{w, "a source names one \"button\" or one \"axis\""};
            // An axis value alone can't say whether a button is held; a threshold is needed.
            if (!axes && !src.axis.empty() && !src.hasAbove && !src.hasBelow)
                throw ParseError{w, "an axis feeding a button needs \"above\" or \"below\""};
            if (axes && !src.button.empty()) throw ParseError{w, "an axis is fed by axes"};
            b.from.push_back(src);
        }
        out.push_back(std::move(b));
    }
    return out;
}

bool sourceHeld(const Source& s) {
    if (!s.button.empty()) return engine::Input::getButton(s.button);
    float v = engine::Input::getAxisRaw(s.axis);
    // Both comparisons are strict: with "above" 0.5, a reading of exactly 0.5 does not hold the
    // button. With both limits set, passing either is enough.
    return (s.hasAbove && v > s.above) || (s.hasBelow && v < s.below);
}

// Writes the feeds directly, not through the queue, since it runs inside sample(). For an axis,
// the source with the largest scaled magnitude wins: 0.4 and -0.9 give -0.9.
void feedDesktop() {
    auto& s = st();
    for (auto& b : s.desktopButtons) {
        bool held = std::any_of(b.from.begin(), b.from.end(), sourceHeld);
        s.buttons[b.name].feeds[&kDesktop] = held;
    }
    for (auto& a : s.desktopAxes) {
        float best = 0.f;
        for (auto& src : a.from) {
            float v = engine::Input::getAxis(src.axis) * src.scale;
            if (std::abs(v) > std::abs(best)) best = v;
        }
        s.axes[a.name].feeds[&kDesktop] = best;
    }
}

class TouchSystem : public engine::System {
public:
    TouchSystem() { engine::World::get().addSystem(this); }
    ~TouchSystem() override { engine::World::get().removeSystem(this); }
    int order() const override { return -90; }  // right after the engine's input
    void beginFrame() override { VirtualInput::sample(); }
    void worldReset() override { VirtualInput::reset(); }
};
// The static object joins the world's systems during static initialisation, and from then on
// beginFrame drives the sampling.
[[maybe_unused]] const bool registered_ = [] {
    static TouchSystem system;
    return true;
}();

}  // namespace

bool VirtualInput::getButton(std::string_view n) {
    auto& b = st().buttons;
    auto it = b.find(n);
    return it != b.end() && it->second.held;
}
bool VirtualInput::getButtonDown(std::string_view n) {
    auto& b = st().buttons;
    auto it = b.find(n);
    return it != b.end() && it->second.down;
}
bool VirtualInput::getButtonUp(std::string_view n) {
    auto& b = st().buttons;
    auto it = b.find(n);
    return it != b.end() && it->second.up;
}
// An unknown name reads as 0, just as an unknown button reads as not held.
float VirtualInput::getAxis(std::string_view n) {
    auto& a = st().axes;
    auto it = a.find(n);
    return it != a.end() ? it->second.value : 0.f;
}
float VirtualInput::getAxisRaw(std::string_view n) {
    return getAxis(n);
}

void VirtualInput::setButton(std::string_view name, const void* source, bool held) {
    // The name is copied, because the caller's view may be gone by the time the queue runs. The
    // source pointer is only a key and is not dereferenced.
    st().pending.push_back([n = std::string(name), source, held] { st().buttons[n].feeds[source] = held; });
}
void VirtualInput::setAxis(std::string_view name, const void* source, float value) {
    st().pending.push_back([n = std::string(name), source, value] { st().axes[n].feeds[source] = value; });
}
void VirtualInput::releaseSource(const void* source) {
    // Queued like the feeds, so it also removes those the same source queued before this call.
    st().pending.push_back([source] {
        for (auto& [n, b] : st().buttons) b.feeds.erase(source);
        for (auto& [n, a] : st().axes) a.feeds.erase(source);
    });
}

// Pressed before sample N, the button goes down at N, where the counter drops from 1 to 0; sample
// N + 1 finds 0 and queues the release, which is applied in that same sample. The button is thus
// held for one frame.
void VirtualInput::pressButton(std::string_view name) {
    holdButton(name, true);
    st().releases.push_back({std::string(name), 1});
}
void VirtualInput::holdButton(std::string_view name, bool held) {
    setButton(name, &kDriver, held);
}

bool VirtualInput::hasButton(std::string_view name) {
    ensureBindings();
    auto& s = st();
    if (s.buttons.count(name)) return true;
    for (auto& b : s.desktopButtons)
        if (b.name == name) return true;
    // A control's button enters the map only with its first feed, so the controls themselves are
    // asked too.
    for (auto* c : s.controls)
        if (c->feedsButton(name)) return true;
    return false;
}
bool VirtualInput::hasAxis(std::string_view name) {
    ensureBindings();
    return st().axes.count(name) > 0;
}
// Lists only names that are bound or have been fed, in sorted order; hasButton can accept a
// control's name that is not here yet.
std::vector<std::string> VirtualInput::buttonNames() {
    std::vector<std::string> out;
    for (auto& [n, b] : st().buttons) out.push_back(n);
    return out;
}

bool VirtualInput::loadBindingsJson(const std::string& text, const std::string& file, std::string& error) {
    auto parsed = engine::parseJsonText(text, error);
    if (!parsed) {
        error = file + ": not valid JSON: " + error;
        return false;
    }
    json j = std::move(*parsed);
    try {
        if (!j.is_object()) throw ParseError{"/", "expected an object"};
        // Both lists are parsed before either is stored, so an error in the axes leaves the
        // earlier bindings whole.
        auto buttons = parseBindings(j, "buttons", false);
        auto axes = parseBindings(j, "axes", true);
        auto& s = st();
        s.desktopButtons = std::move(buttons);
        s.desktopAxes = std::move(axes);
        s.bindingsLoaded = true;
        // Every bound name exists from the start, so the driver and the game can name it.
        for (auto& b : s.desktopButtons) s.buttons[b.name];
        for (auto& a : s.desktopAxes) s.axes[a.name];
    } catch (const ParseError& e) {
        error = file + ": " + e.where + ": " + e.reason;
        return false;
    }
    return true;
}

bool VirtualInput::loadBindings(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot be read";
        // Marks a failed read as done, so ensureBindings does not try the file again.
        st().bindingsLoaded = true;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return loadBindingsJson(ss.str(), file, error);
}

void VirtualInput::setDesktopBindings(bool on) {
    st().desktop = on;
    // Drops the last desktop readings; otherwise a key held at this moment would stay held.
    if (!on) releaseSource(&kDesktop);
}

void VirtualInput::sample() {
    ensureBindings();
    auto& s = st();
    // A press from the driver is released at the sample after the one that saw it.
    for (auto& r : s.releases)
        if (r.samplesLeft-- == 0) holdButton(r.name, false);
    std::erase_if(s.releases, [](const State::Release& r) { return r.samplesLeft < 0; });

    // Applied in the order queued, so the last write by a source wins: a hold and a release
    // between two samples leave no press behind.
    auto pending = std::move(s.pending);
    s.pending.clear();
    for (auto& p : pending) p();
    // Comes after the queue, so a queued removal of the desktop feeds can't wipe fresh readings
    // when the bindings are switched back on.
    if (s.desktop) feedDesktop();

    s.claimed.clear();
    // A copy, so that a control added or removed while sampling does not disturb this loop, and
    // sorting leaves the registration order alone. Buttons (2) go before joysticks (1) and pads
    // (0); ties keep the registration order.
    auto controls = s.controls;
    std::stable_sort(controls.begin(), controls.end(),
                     [](TouchControl* a, TouchControl* b) { return a->priority() > b->priority(); });
    for (auto* c : controls) c->sampleTouches();
    // Controls feed during their sampling; take those feeds into this frame.
    pending = std::move(s.pending);
    s.pending.clear();
    for (auto& p : pending) p();

    for (auto& [n, b] : s.buttons) {
        bool held = false;
        for (auto& [src, h] : b.feeds) held = held || h;
        // Compares with `held` from the last sample, so that field must be written last. When two
        // sources hold a button, letting go of one gives no `up`.
        b.down = held && !b.held;
        b.up = !held && b.held;
        b.held = held;
    }
    for (auto& [n, a] : s.axes) {
        // The strongest feed wins and feeds are not added up: joystick 0.3 and keys -1 give -1.
        float best = 0.f;
        for (auto& [src, v] : a.feeds)
            if (std::abs(v) > std::abs(best)) best = v;
        a.value = best;
    }
}

// Clears values but keeps the names, bindings, controls and desktop switch. A held button goes
// quiet here without reporting an `up`.
void VirtualInput::reset() {
    auto& s = st();
    for (auto& [n, b] : s.buttons) b = Button{};
    for (auto& [n, a] : s.axes) a = Axis{};
    s.pending.clear();
    s.releases.clear();
    s.claimed.clear();
}

void VirtualInput::addControl(TouchControl* c) {
    auto& v = st().controls;
    // Adding a control twice has no effect, so it is sampled once per frame.
    if (std::find(v.begin(), v.end(), c) == v.end()) v.push_back(c);
}
void VirtualInput::removeControl(TouchControl* c) {
    std::erase(st().controls, c);
}
bool VirtualInput::fingerClaimed(int id) {
    return st().claimed.count(id) > 0;
}
// Lasts until the next sample clears the set, so the claim has to be made again each frame.
void VirtualInput::claimFinger(int id) {
    st().claimed.insert(id);
}

}  // namespace platform::touch
