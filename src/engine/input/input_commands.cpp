// The driver's input commands: key, touch, axis and app. They only queue input for the next
// frame's sampling (or call the pause hooks); none of them moves time.
#include <string>

#include "engine/automation/driver.h"
#include "engine/core/world.h"
#include "engine/data/codec.h"
#include "engine/input/input.h"

namespace engine::Input {
namespace {
using automation::CommandError;
using automation::json;

// Checks before indexing because the const operator[] has undefined behaviour for an absent key.
// The reference returned points into c, so it is good only as long as c is.
const json& need(const json& c, const char* field) {
    if (!c.contains(field)) throw CommandError(std::string("missing field \"") + field + "\"");
    return c[field];
}
std::string needText(const json& c, const char* field) {
    const json& v = need(c, field);
    if (!v.is_string()) throw CommandError(std::string("\"") + field + "\" must be a text");
    return v.get<std::string>();
}
float needNumber(const json& c, const char* field) {
    const json& v = need(c, field);
    float x = 0;
    if (!realNumber(v, x))
        throw CommandError(std::string("\"") + field + "\" must be a number a float can hold");
    return x;
}

// Keys pressed with action "press" are released at the sample after the one that sees them.
struct PendingRelease {
    std::string key;
    // Samples that must still see the key held. At 0 the release is due, and below 0 the entry is
    // spent.
    int samplesLeft;
};
std::vector<PendingRelease>& pendingReleases() {
    static std::vector<PendingRelease> p;
    return p;
}

class PressReleaser : public System {
public:
    PressReleaser() { World::get().addSystem(this); }
    ~PressReleaser() override { World::get().removeSystem(this); }
    int order() const override { return -101; }  // just ahead of the input sampling
    // A press starts at 1. The first beginFrame lowers it to 0, so that frame's sample sees the
    // key down; the second finds 0 and queues the release, so that frame's sample sees it go up.
    // Running after the sampling would make the release one frame late.
    void beginFrame() override {
        auto& p = pendingReleases();
        for (auto& r : p)
            if (r.samplesLeft-- == 0) injectKey(r.key, false);
        std::erase_if(p, [](const PendingRelease& r) { return r.samplesLeft < 0; });
    }
    // Without this, a press made before the reset would still send its release afterwards.
    void worldReset() override { pendingReleases().clear(); }
};

// The key name and the action are both checked before their injection, so a refused command queues
// nothing.
void keyCommand(const json& c, json&) {
    std::string key = needText(c, "key");
    std::string name = keyName(key);
    if (name.empty()) throw CommandError("no key named \"" + key + "\"");
    std::string action = c.contains("action") ? needText(c, "action") : "press";
    if (action == "down")
        injectKey(name, true);
    else if (action == "up")
        injectKey(name, false);
    else if (action == "press") {
        injectKey(name, true);
        // Stores the canonical name, so that the release names the same key as the press did.
        pendingReleases().push_back({name, 1});
    } else
        throw CommandError("action must be \"press\", \"down\" or \"up\", not \"" + action + "\"");
}

void touchCommand(const json& c, json&) {
    const json& id = need(c, "id");
    int finger = -1;
    // The JSON type is tested as well as the value, so 1.0 is refused although it is whole.
    if (!id.is_number_integer() || !wholeNumber(id, finger) || finger < 0)
        throw CommandError("\"id\" must be a finger id (0 or more)");
    std::string phase = needText(c, "phase");
    TouchPhase p;
    if (phase == "began")
        p = TouchPhase::Began;
    else if (phase == "moved")
        p = TouchPhase::Moved;
    else if (phase == "stationary")
        p = TouchPhase::Stationary;
    else if (phase == "ended")
        p = TouchPhase::Ended;
    else if (phase == "canceled")
        p = TouchPhase::Canceled;
    else
        throw CommandError("phase must be \"began\", \"moved\", \"stationary\" or \"ended\", not \"" + phase +
                           "\"");
    // Braces evaluate left to right and both numbers are read before the call: if x and y are both
    // missing, the error names x and no touch is queued.
    injectTouch(finger, p, {needNumber(c, "x"), needNumber(c, "y")});
}

void axisCommand(const json& c, json&) {
    std::string name = needText(c, "name");
    // Refused here, so a misspelt axis is reported to the driver instead of being held as an
    // override.
    if (!hasAxis(name)) throw CommandError("no input axis named \"" + name + "\"");
    setAxisOverride(name, needNumber(c, "value"));
}

// Unlike the other commands this one acts at once, inside the call, without waiting for a sample.
void appCommand(const json& c, json&) {
    std::string state = needText(c, "state");
    if (state == "pause")
        World::get().applicationPause(true);
    else if (state == "resume")
        World::get().applicationPause(false);
    else
        throw CommandError("state must be \"pause\" or \"resume\", not \"" + state + "\"");
}

struct Registration {
    Registration() {
        static PressReleaser releaser;
        automation::registerCommand("key", keyCommand);
        automation::registerCommand("touch", touchCommand);
        automation::registerCommand("axis", axisCommand);
        automation::registerCommand("app", appCommand);
    }
} registration_;

}  // namespace
}  // namespace engine::Input
