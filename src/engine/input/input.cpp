/*
 * Turns SDL events and injected input into one state per frame for keys, mouse, touches, gamepads
 * and the named axes of input.json. Event handlers and the inject functions append to one queue;
 * sample() clears the last frame's edges, polls SDL, applies the queue, publishes the touches and
 * then updates the axes, which read the button state just applied. A button or touch event that
 * cannot be shown yet stays queued for the next sample. Queries look at the resulting state, so
 * injected input becomes visible only after the next sample(). The state and the axis settings are
 * two function-local statics without locking, and InputSystem ties sampling to the start of each
 * world frame.
 */
#include "engine/input/input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <unordered_set>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/codec.h"
#include "engine/input/sdl_events.h"

namespace engine::Input {
namespace {

using json = nlohmann::json;

// --- Key names -----------------------------------------------------------------------------

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast matters because std::tolower is undefined for negative values, which a plain char
    // can hold for non-ASCII bytes.
    for (char& c : out) c = char(std::tolower((unsigned char)c));
    return out;
}

// Every keyboard key by its lower-case SDL scancode name ("a", "left shift", "escape").
const std::unordered_set<std::string>& keyboardNames() {
    // Built once on first use. Scancodes without a name give an empty text and are left out, so
    // membership here means that SDL really has a key of that name.
    static const std::unordered_set<std::string> names = [] {
        std::unordered_set<std::string> n;
        for (int sc = 0; sc < SDL_NUM_SCANCODES; sc++) {
            const char* name = SDL_GetScancodeName(SDL_Scancode(sc));
            if (name && *name) n.insert(lower(name));
        }
        return n;
    }();
    return names;
}

// The spelling has to match what SDL_GameControllerGetStringForButton returns, since
// handleSdlEvent drops a button whose name is not in this list.
const char* const kPadButtons[] = {"a",
                                   "b",
                                   "x",
                                   "y",
                                   "back",
                                   "guide",
                                   "start",
                                   "leftstick",
                                   "rightstick",
                                   "leftshoulder",
                                   "rightshoulder",
                                   "dpup",
                                   "dpdown",
                                   "dpleft",
                                   "dpright"};
// The first six are SDL's own axis names. "dpadx" and "dpady" are not SDL axes: padAxisValue
// derives them from the four d-pad buttons.
const char* const kPadAxes[] = {"leftx",       "lefty",        "rightx", "righty",
                                "lefttrigger", "righttrigger", "dpadx",  "dpady"};

// Gives the name under which a key is stored in State::buttons, or an empty text for a key SDL has
// no name for, which the caller must not queue.
std::string scancodeKey(SDL_Scancode sc) {
    if (sc == SDL_SCANCODE_AC_BACK) return "escape";  // a phone's back key is our Escape
    const char* name = SDL_GetScancodeName(sc);
    return name && *name ? lower(name) : std::string();
}

// --- State -----------------------------------------------------------------------------------

struct ButtonState {
    // `held` lasts from press to release, while `down` and `up` are cleared at the start of each
    // sample. Both edges can be set in one frame: a key held from earlier that is released and
    // pressed again within one sample shows up, down and held together.
    bool held = false, down = false, up = false;
    // Compared with State::samples to recognise a release that arrives in the same sample as its
    // press.
    long pressedAt = -1;  // sample number of the last press
};

// The touch as callers see it, plus what sample() needs to work out its movement: `prev` is the
// position at the start of the current sample and `beganAt` the sample number in which the touch
// appeared.
struct TouchRec {
    Touch touch;
    glm::vec2 prev{0.f};
    long beganAt = 0;
};

// One queued change of input. `kind` decides which of the other fields count. Many callers fill it
// by position, as in Event{Event::Wheel, {}, false, 0, ...}, so reordering or inserting fields
// silently changes what they set.
struct Event {
    enum Kind { Button, MouseMove, Wheel, TouchEv, PadAxis, Override, ClearOverrides } kind;
    std::string name;  // button binding ("w", "mouse 0", "gamepad a"), pad axis or axis name
    bool down = false;
    int id = 0;  // finger id; gamepad instance
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 pos{0.f};
    float value = 0.f;
    bool relative = false;  // SDL motion: `rel` is the movement (it goes on with a locked cursor)
    glm::vec2 rel{0.f};
};

// One way to drive a named axis. A name may have several entries, for example keys and a stick,
// each with its own value; largest() picks among them when the axis is read.
struct AxisEntry {
    enum Type { Keys, Mouse, Pad } type = Keys;
    std::string positive, negative, altPositive, altNegative;
    std::string axis;  // mouse "x"/"y"/"wheel"; pad axis name
    // These defaults suit key axes; parseEntry replaces `sensitivity` and `dead` for mouse and
    // gamepad entries before it reads the file's values. For keys, `sensitivity` is the speed
    // towards -1 or 1 and `gravity` the speed back to 0, both in units per second.
    float gravity = 3.f, dead = 0.001f, sensitivity = 3.f;
    bool snap = false, invert = false;
    // `value` is smoothed for key axes and `raw` is not. Mouse and gamepad entries set both to the
    // same number.
    float value = 0.f, raw = 0.f;  // this frame's
};

struct State {
    // std::less<> allows lookups by string_view without building a string. An entry appears with
    // the first event for its button and stays, so a missing entry means never pressed.
    std::map<std::string, ButtonState, std::less<>> buttons;  // keys, "mouse n", "gamepad x"
    std::vector<TouchRec> touches;
    // The copy handed out to callers, rebuilt by each sample() after all events are applied.
    // `touches` is the working list behind it.
    std::vector<Touch> published;
    glm::vec2 mouse{0.f}, mouseDelta{0.f};
    float scroll = 0.f;
    std::vector<Event> queue;
    std::map<int, std::map<std::string, float>> padAxes;  // per pad, -1 is the injected pad
    // Buttons held on each real pad, kept apart from `buttons` so that closeController can release
    // what an unplugged pad was still holding.
    std::map<int, std::set<std::string>> padHeld;
    std::map<std::string, float, std::less<>> overrides;
    long samples = 0;
    bool realTouch = false;    // a real touch screen has reported a finger
    bool mouseFinger = false;  // the left mouse button is standing in for finger 0
    // Maps SDL's finger ids, which can be arbitrary large numbers, to the small ids callers see.
    // An entry lives from finger down to finger up.
    std::map<SDL_FingerID, int> fingerIds;
    bool paused = false;
};

// Created on first use, so it is ready even for code that runs during static initialisation,
// whatever the order of the source files.
State& st() {
    static State s;
    return s;
}

// Bindings from input.json. `order` keeps the names in the order of their first appearance, which
// the sorted map loses, and `warned` holds the unknown names already logged.
struct Settings {
    std::map<std::string, std::vector<AxisEntry>, std::less<>> axes;
    std::vector<std::string> order;
    bool loaded = false;
    std::set<std::string, std::less<>> warned;
};

Settings& settings() {
    static Settings s;
    return s;
}

// The same data folder every module reads (engine::assetsDir()).
std::string assetsFile(const std::string& name) {
    return engine::assetsDir() + "/" + name;
}

// `loaded` is set before the attempt, so a missing or broken file is reported once and not again
// on every query. The axes then stay empty and their names count as unknown.
void ensureSettings() {
    auto& set = settings();
    if (set.loaded) return;
    set.loaded = true;
    std::string error;
    if (!loadSettings(assetsFile("input.json"), error)) log::error("input: ", error);
}

// Axis queries tend to run every frame, so each unknown name is logged once. Replacing the
// settings also empties `warned`, so a name still missing after a reload is reported again.
bool knownName(const std::map<std::string, std::vector<AxisEntry>, std::less<>>& axes,
               std::string_view name) {
    if (axes.find(name) != axes.end()) return true;
    auto& warned = settings().warned;
    if (!warned.count(name)) {
        warned.insert(std::string(name));
        log::error("input: no button or axis named \"", name, "\" in input.json");
    }
    return false;
}

// --- Applying events ------------------------------------------------------------------------

float padAxisValue(std::string_view axis) {
    auto& s = st();
    float best = 0.f;
    for (auto& [pad, axes] : s.padAxes) {
        auto it = axes.find(std::string(axis));
        if (it != axes.end() && std::abs(it->second) > std::abs(best)) best = it->second;
    }
    // Left and right together cancel to 0, as do up and down. The result still competes with
    // `best`, because injectGamepadAxis can also set these two names directly.
    if (axis == "dpadx" || axis == "dpady") {
        auto held = [&](const char* b) { return bindingHeld(std::string("gamepad ") + b); };
        float v = axis == "dpadx" ? float(held("dpright")) - float(held("dpleft"))
                                  : float(held("dpup")) - float(held("dpdown"));
        if (std::abs(v) > std::abs(best)) best = v;
    }
    return best;
}

// Finds the live touch with this id. Finished ones stay listed until the next sample and may share
// their id with a new touch, so they are skipped. The pointer is valid only until `touches` grows.
TouchRec* findTouch(int id) {
    for (auto& t : st().touches)
        if (t.touch.fingerId == id && t.touch.phase != TouchPhase::Ended &&
            t.touch.phase != TouchPhase::Canceled)
            return &t;
    return nullptr;
}

// Returns false when the event has to wait for the next sample: a release arriving in the same
// sample as its press would otherwise be lost, so the press shows for one frame first.
bool applyButton(const std::string& name, bool down) {
    auto& s = st();
    auto& b = s.buttons[name];
    // A press of a button already held changes nothing: no second `down` edge, and `pressedAt`
    // keeps the first press.
    if (down) {
        if (!b.held) {
            b.held = b.down = true;
            b.pressedAt = s.samples;
        }
        return true;
    }
    if (!b.held) return true;
    // Press and release both arriving in sample 10 give held and down in 10; the release is
    // refused, comes again in 11, where `pressedAt` differs, and sets `up` there.
    if (b.pressedAt == s.samples) return false;
    b.held = false;
    b.up = true;
    return true;
}

// Like applyButton, returns false when the event must wait for the next sample. That happens when
// a touch would end, or begin again, in the very sample in which it began.
bool applyTouch(int id, TouchPhase phase, glm::vec2 pos) {
    auto& s = st();
    TouchRec* rec = findTouch(id);
    switch (phase) {
        case TouchPhase::Began:
            if (rec) {
                if (rec->beganAt == s.samples) return false;
                // The old touch is closed and the new one appended, so callers see both this frame
                // with the same id, one Canceled and one Began.
                rec->touch.phase = TouchPhase::Canceled;  // a finger cannot begin twice
            }
            s.touches.push_back(TouchRec{Touch{id, pos, {0.f, 0.f}, TouchPhase::Began}, pos, s.samples});
            return true;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (!rec) {
                log::error("input: touch ", id, " moved without having begun; taken as a new touch");
                return applyTouch(id, TouchPhase::Began, pos);
            }
            rec->touch.position = pos;
            // A move in the sample of the beginning updates the position but keeps the phase at
            // Began, otherwise callers would never see the touch begin.
            if (rec->beganAt != s.samples) rec->touch.phase = phase;
            return true;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            // The end of a touch that is not live is dropped without an error and counts as
            // handled, so it does not clog the queue.
            if (!rec) return true;
            if (rec->beganAt == s.samples) return false;
            rec->touch.position = pos;
            rec->touch.phase = phase;
            return true;
    }
    return true;
}

// Applies one event, or returns false to have sample() offer it again next time. Only buttons and
// touches can be refused. A refused event runs through here again from the top, so nothing that
// must happen just once may come before the refusal.
bool apply(const Event& e) {
    auto& s = st();
    switch (e.kind) {
        case Event::Button: {
            bool mouseLeft = e.name == "mouse 0";
            if (mouseLeft) s.mouse = e.pos;
            if (!applyButton(e.name, e.down)) return false;
            // Until a real finger is seen, the left mouse button also acts as finger 0, so code
            // reading touches works with a mouse. `mouseFinger` stops a repeated press from
            // beginning it twice. A release that gets this far is later than its press, as
            // applyButton would have held it back otherwise.
            if (mouseLeft && !s.realTouch) {
                if (e.down && !s.mouseFinger) {
                    s.mouseFinger = true;
                    applyTouch(0, TouchPhase::Began, e.pos);
                } else if (!e.down && s.mouseFinger) {
                    s.mouseFinger = false;
                    applyTouch(0, TouchPhase::Ended, e.pos);
                }
            }
            return true;
        }
        case Event::MouseMove:
            // Several moves in one sample add up. For absolute positions the difference has to be
            // taken before `s.mouse` is overwritten on the next line; from (100, 50) to (110, 45)
            // it is (10, -5).
            s.mouseDelta += e.relative ? e.rel : e.pos - s.mouse;
            s.mouse = e.pos;
            if (s.mouseFinger && !s.realTouch) applyTouch(0, TouchPhase::Moved, e.pos);
            return true;
        case Event::Wheel:
            s.scroll += e.value;
            return true;
        case Event::TouchEv:
            return applyTouch(e.id, e.phase, e.pos);
        case Event::PadAxis:
            s.padAxes[e.id][e.name] = e.value;
            return true;
        case Event::Override:
            s.overrides[e.name] = e.value;
            return true;
        case Event::ClearOverrides:
            s.overrides.clear();
            return true;
    }
    return true;
}

// --- Named axes -------------------------------------------------------------------------------

float moveTowards(float v, float target, float step) {
    if (std::abs(target - v) <= step) return target;
    return v + (target > v ? step : -step);
}

// Must run once per sample and after its events are applied, since key axes advance by `dt` from
// their previous value on each call.
void updateAxes(float dt) {
    for (auto& [name, entries] : settings().axes) {
        for (auto& a : entries) {
            float raw = 0.f;
            switch (a.type) {
                case AxisEntry::Keys: {
                    bool pos = (!a.positive.empty() && bindingHeld(a.positive)) ||
                               (!a.altPositive.empty() && bindingHeld(a.altPositive));
                    bool neg = (!a.negative.empty() && bindingHeld(a.negative)) ||
                               (!a.altNegative.empty() && bindingHeld(a.altNegative));
                    raw = float(pos) - float(neg);
                    if (a.invert) raw = -raw;
                    float v = a.value;
                    if (raw != 0.f) {
                        // With `snap`, reversing direction starts from zero: at 0.8 with the
                        // opposite key pressed, the value does not first have to travel back
                        // through 0.8.
                        if (a.snap && v != 0.f && (v > 0.f) != (raw > 0.f)) v = 0.f;
                        // With sensitivity 3 and dt 0.1 a held key gives 0.3, 0.6, 0.9 and then 1.
                        // A sensitivity of zero or less switches smoothing off, and likewise for
                        // gravity on release.
                        v = a.sensitivity > 0.f ? moveTowards(v, raw, a.sensitivity * dt) : raw;
                    } else {
                        v = a.gravity > 0.f ? moveTowards(v, 0.f, a.gravity * dt) : 0.f;
                    }
                    a.raw = raw;
                    a.value = std::abs(v) < a.dead ? 0.f : v;
                    break;
                }
                case AxisEntry::Mouse: {
                    auto& s = st();
                    // Anything other than "x" and "y" means the wheel here, which parseEntry
                    // guarantees. There is no `dt` factor because these are already amounts moved
                    // during this frame.
                    float d = a.axis == "x" ? s.mouseDelta.x : a.axis == "y" ? s.mouseDelta.y : s.scroll;
                    raw = d * a.sensitivity * (a.invert ? -1.f : 1.f);
                    a.raw = a.value = raw;
                    break;
                }
                case AxisEntry::Pad: {
                    // With the default dead zone of 0.19, a stick at 0.595 gives (0.595 - 0.19) /
                    // 0.81 = 0.5. The lower bound on the divisor prevents a division by zero when
                    // `dead` is 1.
                    float v = padAxisValue(a.axis);
                    float m = std::abs(v);
                    // The dead zone is cut out and the rest stretched back to the full range, so a
                    // stick just past the dead zone starts from zero instead of jumping.
                    v = m < a.dead ? 0.f
                                   : (v > 0.f ? 1.f : -1.f) * (m - a.dead) / std::max(1e-6f, 1.f - a.dead);
                    raw = v * a.sensitivity * (a.invert ? -1.f : 1.f);
                    a.raw = a.value = raw;
                    break;
                }
            }
        }
    }
}

// Reads a named axis for getAxis and getAxisRaw; `pick` chooses the smoothed or raw value. The
// entry furthest from zero wins with its sign kept, and on a tie the earlier entry.
template <class F>
float largest(std::string_view name, F pick) {
    auto& s = st();
    // An override comes before everything else, so it also works for a name that input.json does
    // not contain, and without loading the settings.
    if (auto it = s.overrides.find(name); it != s.overrides.end()) return it->second;
    ensureSettings();
    auto& axes = settings().axes;
    if (!knownName(axes, name)) return 0.f;
    float best = 0.f;
    for (auto& a : axes.find(name)->second) {
        float v = pick(a);
        if (std::abs(v) > std::abs(best)) best = v;
    }
    return best;
}

// Treats a named axis as a button: true if `test` holds for the positive or alternative positive
// binding of any key entry. Negative bindings, mouse movement and sticks do not count.
template <class F>
bool anyPositive(std::string_view name, F test) {
    ensureSettings();
    auto& axes = settings().axes;
    if (!knownName(axes, name)) return false;
    for (auto& a : axes.find(name)->second) {
        if (a.type != AxisEntry::Keys) continue;
        if ((!a.positive.empty() && test(a.positive)) || (!a.altPositive.empty() && test(a.altPositive)))
            return true;
    }
    return false;
}

// --- Settings file -------------------------------------------------------------------------

bool validBinding(const std::string& b) {
    if (b.rfind("mouse ", 0) == 0) return b == "mouse 0" || b == "mouse 1" || b == "mouse 2";
    if (b.rfind("gamepad ", 0) == 0) return isGamepadButton(b.substr(8));
    return !keyName(b).empty();
}

// Thrown by parseEntry and caught in loadSettingsJson, which turns it into the error text. `where`
// is the JSON path of the faulty value.
struct ParseError {
    std::string where, reason;
};

// Checks and converts one entry of the "axes" array, throwing ParseError at the first problem.
// `where` is the path of the entry, such as "/axes/2".
AxisEntry parseEntry(const json& j, const std::string& where) {
    if (!j.is_object()) throw ParseError{where, "expected an object"};
    AxisEntry a;
    static const std::set<std::string> known = {"name",        "type",        "positive", "negative",
                                                "altPositive", "altNegative", "axis",     "gravity",
                                                "dead",        "sensitivity", "snap",     "invert"};
    // Unknown settings are errors, so a misspelt "sensitivty" is reported instead of quietly
    // leaving the default in force.
    for (auto& [k, v] : j.items())
        if (!known.count(k)) throw ParseError{where + "/" + k, "unknown setting"};
    // The type comes first: it sets the defaults that number() may then overwrite, and text()
    // needs it to know whether a binding has to be checked.
    std::string type = j.value("type", std::string("keys"));
    if (type == "keys")
        a.type = AxisEntry::Keys;
    else if (type == "mouse")
        a.type = AxisEntry::Mouse, a.sensitivity = 0.1f, a.dead = 0.f;
    else if (type == "gamepad")
        a.type = AxisEntry::Pad, a.sensitivity = 1.f, a.dead = 0.19f;
    else
        throw ParseError{where + "/type",
                         "expected \"keys\", \"mouse\" or \"gamepad\", got \"" + type + "\""};
    auto text = [&](const char* key, std::string& out) {
        if (!j.contains(key)) return;
        if (!j[key].is_string()) throw ParseError{where + "/" + key, "expected a text"};
        out = j[key].get<std::string>();
        if (a.type == AxisEntry::Keys) {
            if (!validBinding(out))
                throw ParseError{where + "/" + key, "no key or button named \"" + out + "\""};
            // Keys are stored under their final name, "Esc" as "escape", so the first lookup in
            // buttonState() matches. Mouse and gamepad bindings already have the form used in
            // State::buttons.
            if (out.rfind("mouse ", 0) != 0 && out.rfind("gamepad ", 0) != 0) out = keyName(out);
        }
    };
    auto number = [&](const char* key, float& out) {
        if (!j.contains(key)) return;
        if (!engine::realNumber(j[key], out)) throw ParseError{where + "/" + key, "expected a number"};
    };
    auto flag = [&](const char* key, bool& out) {
        if (!j.contains(key)) return;
        if (!j[key].is_boolean()) throw ParseError{where + "/" + key, "expected true or false"};
        out = j[key].get<bool>();
    };
    text("positive", a.positive);
    text("negative", a.negative);
    text("altPositive", a.altPositive);
    text("altNegative", a.altNegative);
    text("axis", a.axis);
    number("gravity", a.gravity);
    number("dead", a.dead);
    number("sensitivity", a.sensitivity);
    flag("snap", a.snap);
    flag("invert", a.invert);
    if (a.type == AxisEntry::Mouse && a.axis != "x" && a.axis != "y" && a.axis != "wheel")
        throw ParseError{where + "/axis", "a mouse axis is \"x\", \"y\" or \"wheel\""};
    if (a.type == AxisEntry::Pad && !isGamepadAxis(a.axis))
        throw ParseError{where + "/axis", "no gamepad axis named \"" + a.axis + "\""};
    if (a.type == AxisEntry::Keys && a.positive.empty() && a.negative.empty())
        throw ParseError{where, "a key axis needs a positive or negative button"};
    return a;
}

// --- SDL ---------------------------------------------------------------------------------------

std::vector<std::function<void(const SDL_Event&)>>& hooks() {
    static std::vector<std::function<void(const SDL_Event&)>> h;
    return h;
}

// Open pads by instance id, the id that button, axis and removal events carry. It is separate from
// State, so reset() leaves the pads open.
std::map<SDL_JoystickID, SDL_GameController*>& controllers() {
    static std::map<SDL_JoystickID, SDL_GameController*> c;
    return c;
}

// Converts SDL window coordinates, with y pointing down, to screen pixels with y pointing up. In
// an 800x600 window on a 1600x1200 screen, (100, 50) becomes (200, 1100). Without a known window
// the scale stays 1.
glm::vec2 windowToPixels(Uint32 windowId, int x, int y) {
    float sx = 1.f, sy = 1.f;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        if (ww > 0 && wh > 0)
            sx = float(Screen::width()) / float(ww), sy = float(Screen::height()) / float(wh);
    }
    return {float(x) * sx, float(Screen::height()) - float(y) * sy};
}

void push(Event e) {
    st().queue.push_back(std::move(e));
}

// Queues the releases instead of clearing the flags, so the keys pass through applyButton and
// callers still see an `up` edge.
void releaseAllHeld() {
    // Keys held when the window loses focus would never see their release.
    for (auto& [name, b] : st().buttons)
        if (b.held) push(Event{Event::Button, name, false});
}

void setPaused(bool paused) {
    auto& s = st();
    // Minimising a window may report both a minimise and a focus loss; only a real change gets
    // past this check, so the world hears of each pause or resume once.
    if (s.paused == paused) return;
    s.paused = paused;
    if (paused) releaseAllHeld();
    World::get().applicationPause(paused);
}

// Looks up a finger's small id, and with `allocate` gives a new finger the lowest free one: with 0
// and 2 taken, the next gets 1. Without it an unknown finger yields -1.
int fingerIdFor(SDL_FingerID f, bool allocate) {
    auto& ids = st().fingerIds;
    if (auto it = ids.find(f); it != ids.end()) return it->second;
    if (!allocate) return -1;
    int id = 0;
    for (bool used = true; used; id++) {
        used = false;
        for (auto& [k, v] : ids) used = used || v == id;
        if (!used) break;
    }
    ids[f] = id;
    return id;
}

// Takes a device index, which is what SDL sends when a pad is added, whereas closeController takes
// the instance id sent on removal. The two numbers are not interchangeable.
void openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        log::error("input: cannot open game controller ", deviceIndex, ": ", SDL_GetError());
        return;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // SDL counts opens of the same pad, so a second report of one already listed has to give back
    // the extra open.
    if (controllers().count(id)) {
        SDL_GameControllerClose(pad);
        return;
    }
    controllers()[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    log::info("input: game controller connected: ", name ? name : "unnamed");
}

void closeController(SDL_JoystickID id) {
    auto it = controllers().find(id);
    if (it == controllers().end()) return;
    SDL_GameControllerClose(it->second);
    controllers().erase(it);
    auto& s = st();
    // An unplugged pad sends no releases of its own, so they are queued here before its list of
    // held buttons is dropped. Its axis values go too, or a stick pushed at that moment would keep
    // steering.
    for (auto& b : s.padHeld[id]) push(Event{Event::Button, "gamepad " + b, false});
    s.padHeld.erase(id);
    s.padAxes.erase(id);
    log::info("input: game controller disconnected");
}

// Connects input to the world's frame: beginFrame takes the sample and a world reset clears the
// input state. It registers itself when constructed and deregisters when destroyed.
class InputSystem : public System {
public:
    InputSystem() { World::get().addSystem(this); }
    ~InputSystem() override { World::get().removeSystem(this); }
    int order() const override { return -100; }
    void beginFrame() override { sample(); }
    void worldReset() override { reset(); }
};

InputSystem& inputSystem() {
    static InputSystem system;
    return system;
}
// Forces the system to be constructed at program start, so input is sampled without anyone having
// to call a setup function.
[[maybe_unused]] const bool registered_ = (inputSystem(), true);

}  // namespace

// --- Public API ----------------------------------------------------------------------------

std::string keyName(std::string_view raw) {
    std::string n = lower(raw);
    static const std::map<std::string, std::string> aliases = {
        {"back", "escape"},     {"esc", "escape"},           {"enter", "return"},
        {"spacebar", "space"},  {"shift", "left shift"},     {"ctrl", "left ctrl"},
        {"alt", "left alt"},    {"leftshift", "left shift"}, {"rightshift", "right shift"},
        {"page up", "pageup"},  {"page down", "pagedown"},   {"up arrow", "up"},
        {"down arrow", "down"}, {"left arrow", "left"},      {"right arrow", "right"}};
    if (auto it = aliases.find(n); it != aliases.end()) n = it->second;
    return keyboardNames().count(n) ? n : std::string();
}

bool isGamepadButton(std::string_view name) {
    return std::find(std::begin(kPadButtons), std::end(kPadButtons), name) != std::end(kPadButtons);
}
bool isGamepadAxis(std::string_view name) {
    return std::find(std::begin(kPadAxes), std::end(kPadAxes), name) != std::end(kPadAxes);
}

namespace {
// Tries the exact name first, which is the cheap case for stored bindings, and only then the
// aliases: "Shift" misses and is looked up again as "left shift". Null means that the button has
// had no event yet.
const ButtonState* buttonState(std::string_view binding) {
    auto& b = st().buttons;
    auto it = b.find(binding);
    if (it != b.end()) return &it->second;
    if (binding.rfind("mouse ", 0) == 0 || binding.rfind("gamepad ", 0) == 0) return nullptr;
    it = b.find(keyName(binding));
    return it != b.end() ? &it->second : nullptr;
}
}  // namespace

bool bindingHeld(std::string_view b) {
    auto* s = buttonState(b);
    return s && s->held;
}
bool bindingDown(std::string_view b) {
    auto* s = buttonState(b);
    return s && s->down;
}
bool bindingUp(std::string_view b) {
    auto* s = buttonState(b);
    return s && s->up;
}

// The name goes through keyName(), so only keyboard keys can be read this way; "mouse 0" reads as
// not held here, and bindingHeld() is the call for it.
bool getKey(std::string_view name) {
    return bindingHeld(keyName(name));
}
bool getKeyDown(std::string_view name) {
    return bindingDown(keyName(name));
}
bool getKeyUp(std::string_view name) {
    return bindingUp(keyName(name));
}

bool getButton(std::string_view name) {
    return anyPositive(name, [](auto& b) { return bindingHeld(b); });
}
bool getButtonDown(std::string_view name) {
    return anyPositive(name, [](auto& b) { return bindingDown(b); });
}
bool getButtonUp(std::string_view name) {
    return anyPositive(name, [](auto& b) { return bindingUp(b); });
}
float getAxis(std::string_view name) {
    return largest(name, [](const AxisEntry& a) { return a.value; });
}
float getAxisRaw(std::string_view name) {
    return largest(name, [](const AxisEntry& a) { return a.raw; });
}
bool hasAxis(std::string_view name) {
    ensureSettings();
    return settings().axes.find(name) != settings().axes.end();
}
std::vector<std::string> axisNames() {
    ensureSettings();
    return settings().order;
}

static std::string mouseName(int button) {
    return "mouse " + std::to_string(button);
}
bool getMouseButton(int button) {
    return bindingHeld(mouseName(button));
}
bool getMouseButtonDown(int button) {
    return bindingDown(mouseName(button));
}
bool getMouseButtonUp(int button) {
    return bindingUp(mouseName(button));
}
glm::vec2 mousePosition() {
    return st().mouse;
}
glm::vec2 mouseDelta() {
    return st().mouseDelta;
}
float mouseScroll() {
    return st().scroll;
}

int touchCount() {
    return int(st().published.size());
}
Touch getTouch(int index) {
    auto& p = st().published;
    if (index < 0 || index >= int(p.size())) {
        log::error("input: no touch at index ", index, " (", p.size(), " touches)");
        return Touch{};
    }
    return p[size_t(index)];
}
// The reference stays valid but its contents are replaced by the next sample(), so copy the list
// to keep it over a frame.
const std::vector<Touch>& touches() {
    return st().published;
}

void injectKey(std::string_view name, bool down) {
    std::string k = keyName(name);
    if (k.empty()) {
        log::error("input: no key named \"", name, "\"");
        return;
    }
    push(Event{Event::Button, k, down});
}
// The id is used as given, without the mapping real fingers go through, so it shares its numbers
// with them and with finger 0 of the mouse.
void injectTouch(int fingerId, TouchPhase phase, glm::vec2 position) {
    push(Event{Event::TouchEv, {}, false, fingerId, phase, position});
}
void injectMouseButton(int button, bool down, glm::vec2 position) {
    if (button < 0 || button > 2) return;
    // The move goes first so that the jump to `position` counts in mouseDelta() and the pointer is
    // in place when the button changes.
    push(Event{Event::MouseMove, {}, false, 0, TouchPhase::Began, position});
    push(Event{Event::Button, mouseName(button), down, 0, TouchPhase::Began, position});
}
void injectMouseMove(glm::vec2 position) {
    push(Event{Event::MouseMove, {}, false, 0, TouchPhase::Began, position});
}
void injectMouseWheel(float notches) {
    push(Event{Event::Wheel, {}, false, 0, TouchPhase::Began, {}, notches});
}
void injectGamepadButton(std::string_view button, bool down) {
    if (!isGamepadButton(button)) {
        log::error("input: no gamepad button named \"", button, "\"");
        return;
    }
    push(Event{Event::Button, "gamepad " + std::string(button), down});
}
// The value is limited to -1..1 and stored under pad -1, next to the real pads. It stays until
// another value is injected or the state is reset.
void injectGamepadAxis(std::string_view axis, float value) {
    if (!isGamepadAxis(axis)) {
        log::error("input: no gamepad axis named \"", axis, "\"");
        return;
    }
    push(Event{
        Event::PadAxis, std::string(axis), false, -1, TouchPhase::Began, {}, std::clamp(value, -1.f, 1.f)});
}
// Takes effect with the next sample and lasts until clearAxisOverrides() or a reset. The value is
// not limited and the name is not checked against input.json.
void setAxisOverride(std::string_view name, float value) {
    push(Event{Event::Override, std::string(name), false, 0, TouchPhase::Began, {}, value});
}
void clearAxisOverrides() {
    push(Event{Event::ClearOverrides});
}

void setCursorLocked(bool locked) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE) != 0)
        log::error("input: cannot lock the cursor: ", SDL_GetError());
}
bool cursorLocked() {
    // Without SDL video there is no cursor to ask about, and the answer is false.
    return SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetRelativeMouseMode();
}

int gamepadCount() {
    return int(controllers().size());
}

// Reads everything into a fresh Settings and swaps it in only when the whole text is valid, so a
// failed reload keeps the current bindings. On failure `error` reads like "input.json:
// /axes/2/dead: expected a number".
bool loadSettingsJson(const std::string& text, const std::string& file, std::string& error) {
    auto parsed = engine::parseJsonText(text, error);
    if (!parsed) {
        error = file + ": not valid JSON: " + error;
        return false;
    }
    json j = std::move(*parsed);
    Settings fresh;
    try {
        if (!j.is_object() || !j.contains("axes") || !j["axes"].is_array())
            throw ParseError{"", "expected an object with an \"axes\" array"};
        for (size_t i = 0; i < j["axes"].size(); i++) {
            const json& e = j["axes"][i];
            std::string where = "/axes/" + std::to_string(i);
            if (!e.is_object() || !e.contains("name") || !e["name"].is_string() ||
                e["name"].get<std::string>().empty())
                throw ParseError{where + "/name", "every entry needs a name"};
            std::string name = e["name"].get<std::string>();
            AxisEntry a = parseEntry(e, where);
            // A repeated name adds another entry to the same axis but is listed in `order` only
            // once.
            if (!fresh.axes.count(name)) fresh.order.push_back(name);
            fresh.axes[name].push_back(a);
        }
    } catch (const ParseError& e) {
        error = file + ": " + (e.where.empty() ? "/" : e.where) + ": " + e.reason;
        return false;
    }
    fresh.loaded = true;
    settings() = std::move(fresh);
    return true;
}

bool loadSettings(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot be read";
        // Marks the settings as loaded although nothing was read, so later queries do not try the
        // file again. Bindings from an earlier load stay in use.
        settings().loaded = true;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return loadSettingsJson(ss.str(), file, error);
}

void addSdlEventHook(std::function<void(const SDL_Event&)> hook) {
    hooks().push_back(std::move(hook));
}

// Translates one SDL event, mostly into queue entries; button and axis state follows when sample()
// applies them. Pausing, screen size, finger ids and the list of held pad buttons change at once.
void handleSdlEvent(const SDL_Event& e) {
    for (auto& h : hooks()) h(e);
    auto& s = st();
    switch (e.type) {
        case SDL_QUIT:
            requestQuit(0);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            setPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            setPaused(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    setPaused(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    setPaused(false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    // The event gives window units, which on high-density displays differ from
                    // pixels. They serve only as a fallback when the window cannot be found.
                    int w = e.window.data1, h = e.window.data2;
                    if (SDL_Window* win = SDL_GetWindowFromID(e.window.windowID))
                        SDL_GL_GetDrawableSize(win, &w, &h);
                    Screen::setSize(w, h);
                    break;
                }
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Key repeat from the system is dropped; a held key is one press until its release.
            if (e.key.repeat) break;
            std::string k = scancodeKey(e.key.keysym.scancode);
            if (!k.empty()) push(Event{Event::Button, k, e.type == SDL_KEYDOWN});
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // SDL's copy of a finger
            {
                Event m{Event::MouseMove};
                m.pos = windowToPixels(e.motion.windowID, e.motion.x, e.motion.y);
                // windowToPixels maps positions, so for a movement the mapped origin is subtracted
                // again. What remains is the scaled movement with y flipped: a motion of 5 down
                // becomes -5 at scale 1.
                glm::vec2 origin = windowToPixels(e.motion.windowID, 0, 0);
                m.rel = windowToPixels(e.motion.windowID, e.motion.xrel, e.motion.yrel) - origin;
                m.relative = true;
                push(m);
                break;
            }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : -1;
            if (b < 0) break;
            glm::vec2 p = windowToPixels(e.button.windowID, e.button.x, e.button.y);
            push(Event{Event::MouseMove, {}, false, 0, TouchPhase::Began, p});
            push(Event{Event::Button, mouseName(b), e.type == SDL_MOUSEBUTTONDOWN, 0, TouchPhase::Began, p});
            break;
        }
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            push(Event{Event::Wheel,
                       {},
                       false,
                       0,
                       TouchPhase::Began,
                       {},
                       e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // SDL's copy of the mouse
            if (!s.realTouch) {
                s.realTouch = true;
                // The first real finger ends the mouse's role as finger 0. The cancel is queued
                // ahead of this finger's own event, because the new finger may well be given id 0
                // too.
                if (s.mouseFinger) {
                    s.mouseFinger = false;
                    push(Event{Event::TouchEv, {}, false, 0, TouchPhase::Canceled, s.mouse});
                }
            }
            // SDL gives finger positions as 0..1 from the top left, so y is turned over: 0.25 on a
            // screen 1000 pixels high becomes 750.
            glm::vec2 p{e.tfinger.x * float(Screen::width()), (1.f - e.tfinger.y) * float(Screen::height())};
            // Only a finger going down gets a new id. Motion or release of a finger that was never
            // seen going down is ignored.
            int id = fingerIdFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
            // The id is free again at once, so a new finger in the same poll can get it. The queue
            // keeps the order, and the old touch ends before the new one begins.
            if (e.type == SDL_FINGERUP) s.fingerIds.erase(e.tfinger.fingerId);
            push(Event{Event::TouchEv, {}, false, id, phase, p});
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            openController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            closeController(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* n = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(e.cbutton.button));
            if (!n || !isGamepadButton(n)) break;
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (down)
                s.padHeld[e.cbutton.which].insert(n);
            else
                s.padHeld[e.cbutton.which].erase(n);
            push(Event{Event::Button, std::string("gamepad ") + n, down});
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const char* n = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(e.caxis.axis));
            if (!n || !isGamepadAxis(n)) break;
            // SDL's range is -32768 to 32767, so the lowest value would come out slightly below -1
            // without the limit.
            float v = std::max(-1.f, float(e.caxis.value) / 32767.f);
            push(Event{Event::PadAxis, n, false, e.caxis.which, TouchPhase::Began, {}, v});
            break;
        }
        default:
            break;
    }
}

// Takes one frame's input. The order matters: the old edges and movement are cleared first, then
// events are collected and applied, and touches and axes are derived last. A second call within a
// frame would wipe edges nobody has read yet.
void sample() {
    ensureSettings();
    auto& s = st();
    s.samples++;
    for (auto& [name, b] : s.buttons) b.down = b.up = false;
    s.mouseDelta = {0.f, 0.f};
    s.scroll = 0.f;
    // Ended and canceled touches have been visible for one frame by now. This must come before the
    // phases are reset below, or finished touches would turn into stationary ones.
    std::erase_if(s.touches, [](const TouchRec& t) {
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    // Every remaining finger counts as resting until an event of this sample says otherwise, and
    // its movement is measured from here.
    for (auto& t : s.touches) {
        t.touch.phase = TouchPhase::Stationary;
        t.prev = t.touch.position;
    }

    // Without SDL video nothing is polled, but injected events are still applied. The controller
    // subsystem is started once; SDL reports pads already plugged in as newly added, so they are
    // opened through the same path.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        static bool padsUp = false;
        if (!padsUp) {
            padsUp = true;
            if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
                log::error("input: game controllers unavailable: ", SDL_GetError());
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) handleSdlEvent(e);
    }

    // Events that have to wait (a release in the same sample as its press) go on to the next
    // sample, together with every later event of the same key or finger, to keep their order.
    auto queue = std::move(s.queue);
    s.queue.clear();
    std::vector<Event> later;
    std::set<std::string> waitingButtons;
    std::set<int> waitingFingers;
    for (auto& e : queue) {
        bool wait = (e.kind == Event::Button && waitingButtons.count(e.name)) ||
                    (e.kind == Event::TouchEv && waitingFingers.count(e.id));
        if (!wait && apply(e)) continue;
        if (e.kind == Event::Button) waitingButtons.insert(e.name);
        if (e.kind == Event::TouchEv) waitingFingers.insert(e.id);
        // The left button may drive finger 0, so while its release waits, later events of that
        // finger wait as well.
        if (e.kind == Event::Button && e.name == "mouse 0") waitingFingers.insert(0);
        later.push_back(std::move(e));
    }
    // Postponed events go in front of anything queued in the meantime, so the next sample sees
    // them in the order they arrived.
    later.insert(later.end(), std::make_move_iterator(s.queue.begin()),
                 std::make_move_iterator(s.queue.end()));
    s.queue = std::move(later);

    s.published.clear();
    for (auto& t : s.touches) {
        // A touch that began in this sample has no earlier position to compare with, so its
        // movement is zero even if it has already moved.
        t.touch.deltaPosition = t.beganAt == s.samples ? glm::vec2(0.f) : t.touch.position - t.prev;
        s.published.push_back(t.touch);
    }
    updateAxes(Time::realDeltaTime());
}

void reset() {
    auto& s = st();
    auto fingers = std::move(s.fingerIds);
    s = State{};
    // The bindings survive a reset; only the current axis values are cleared, so a half-decayed
    // key axis does not carry over.
    for (auto& [name, entries] : settings().axes)
        for (auto& a : entries) a.value = a.raw = 0.f;
}

}  // namespace engine::Input
