// The driver's commands that need only the engine's foundation: scenes, time, objects and
// their fields, the store, the clock, the log and quitting.
#include <cmath>

#include "engine/app/app.h"
#include "engine/app/scene_seam.h"
#include "engine/automation/driver.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/json_input.h"
#include "engine/data/registry.h"
#include "engine/prefs/prefs.h"

namespace engine::automation {
namespace {

// A load waits at most this many frames to switch.
constexpr int kLoadFrameLimit = 10000;
// Bounds a single step command. The error text of that command spells out the number, so change
// both together.
constexpr long long kStepLimit = 10000000;
// The longest stretch of game time one advance or wait_until may run.
constexpr double kLongestWait = 1e6;

// The quit request is tested before each frame, so a long run ends early and fewer than n frames
// may pass. Callers report the frame counter afterwards instead of assuming the full count.
void runFrames(long long n) {
    for (long long i = 0; i < n && !quitRequested(); i++) runFrame(options().dt);
}

// Components by registered type name; "GameObject" and "Transform" name the object itself.
Component& componentAt(GameObject& go, const std::string& name) {
    Component* c = Registry::get().findOn(go, name);
    if (!c) throw CommandError("object " + go.path() + " has no component " + name);
    return *c;
}

// Reading accepts more than writing does: activeInHierarchy follows from the parents as well, so
// writeField offers only active, name, tag and layer.
json objectField(GameObject& go, const std::string& field) {
    if (field == "active") return go.activeSelf();
    if (field == "activeInHierarchy" || field == "active_in_hierarchy") return go.activeInHierarchy();
    if (field == "name") return go.name();
    if (field == "tag") return go.tag();
    if (field == "layer") return go.layer();
    throw CommandError("GameObject has no field " + field + " (active, activeInHierarchy, name, tag, layer)");
}

json transformField(Transform& t, const std::string& field) {
    if (field == "position") return toJson(t.position());
    if (field == "localPosition") return toJson(t.localPosition());
    if (field == "eulerAngles") return toJson(t.eulerAngles());
    if (field == "localEulerAngles") return toJson(t.localEulerAngles());
    if (field == "localScale") return toJson(t.localScale());
    throw CommandError("Transform has no field " + field +
                       " (position, localPosition, eulerAngles, localEulerAngles, localScale)");
}

// The two built-in names are tested before the registry is asked, so a registered component type
// with either name could not be reached from here.
json readField(GameObject& go, const std::string& component, const std::string& field) {
    if (component == "GameObject") return objectField(go, field);
    if (component == "Transform") return transformField(go.transform(), field);
    return Registry::get().getField(componentAt(go, component), field);
}

void writeField(GameObject& go, const std::string& component, const std::string& field, const json& value) {
    ReadContext ctx = liveContext("set " + component + "." + field);
    if (component == "GameObject") {
        if (field == "active") {
            if (!value.is_boolean()) throw CommandError("GameObject.active takes true or false");
            go.setActive(value.get<bool>());
        } else if (field == "name") {
            go.setName(fromJson<std::string>(value, ctx));
        } else if (field == "tag") {
            go.setTag(fromJson<std::string>(value, ctx));
        } else if (field == "layer") {
            go.setLayer(fromJson<int>(value, ctx));
        } else {
            throw CommandError("GameObject has no settable field " + field + " (active, name, tag, layer)");
        }
        return;
    }
    if (component == "Transform") {
        Transform& t = go.transform();
        // The value is converted before the field name is looked at, so a value that is not a
        // vector is reported ahead of an unknown field.
        glm::vec3 v = fromJson<glm::vec3>(value, ctx);
        if (field == "position")
            t.setPosition(v);
        else if (field == "localPosition")
            t.setLocalPosition(v);
        else if (field == "eulerAngles")
            t.setEulerAngles(v);
        else if (field == "localEulerAngles")
            t.setLocalEulerAngles(v);
        else if (field == "localScale")
            t.setLocalScale(v);
        else
            throw CommandError("Transform has no field " + field);
        return;
    }
    Component& c = componentAt(go, component);
    // The registry reports bad data as DataError. It is turned into a CommandError here so that
    // the message names the component and field the command asked for.
    try {
        Registry::get().setField(c, field, value, ctx);
    } catch (const DataError& e) {
        throw CommandError("cannot set " + component + "." + field + ": " + e.reason);
    }
}

// Numbers compare with a small tolerance (floats travel through JSON as doubles).
bool sameValue(const json& a, const json& b) {
    // The tolerance is 1e-4 of the larger magnitude but at least 1e-4: 1000 equals 1000.05 because
    // the limit is 0.1, while 0 equals 0.00005 but not 0.001.
    if (a.is_number() && b.is_number()) {
        double x = a.get<double>(), y = b.get<double>();
        return std::fabs(x - y) <= 1e-4 * std::max(1.0, std::max(std::fabs(x), std::fabs(y)));
    }
    // Arrays are compared element by element so that the numbers in a vector get the tolerance
    // too. Different lengths are unequal.
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); i++)
            if (!sameValue(a[i], b[i])) return false;
        return true;
    }
    // Everything else must match exactly, including numbers nested inside JSON objects.
    return a == b;
}

// Walks depth first, so a parent's path comes before those of its children. A destroyed object
// hides its whole branch, while an inactive one is still listed.
void collectWith(GameObject& go, const std::string& component, json& paths) {
    if (go.destroyed()) return;
    if (Registry::get().findOn(go, component)) paths.push_back(go.path());
    for (auto& c : go.children()) collectWith(*c, component, paths);
}

void cmdLoad(const json& c, json& r) {
    long long index = intField(c, "index");
    if (!sceneLoadingBuilt())
        throw CommandError("load is not available: scene loading is not part of this build");
    // Comparing the function's address with null asks whether the build has a definition of it.
    // Without one the index is not range-checked here and goes straight to the loader.
    if (&SceneManager::sceneCountInBuildSettings != nullptr) {
        int count = SceneManager::sceneCountInBuildSettings();
        if (index < 0 || index >= count)
            throw CommandError("no scene at build index " + std::to_string(index) + " (the build list has " +
                               std::to_string(count) + " scenes)");
    }
    // Marks where the log stands before the load, so that only lines added during it can be taken
    // as the reason for a failure.
    size_t logMark = log::history().size();
    auto op = SceneManager::loadSceneAsync(int(index));
    // Loading moves on by running whole game frames, so game code keeps running meanwhile. The
    // loop ends when the load is done or failed, at the frame limit, or on a quit request; the
    // last two end in the "did not finish" error below unless the load completed on the final
    // frame.
    for (int i = 0; op && !op->isDone && !op->failed && i < kLoadFrameLimit && !quitRequested(); i++)
        runFrame(options().dt);
    if (!op || op->failed) {
        // The loader logs why it refused the scene; the reply carries the same words.
        std::string why = "the scene was refused";
        const auto& lines = log::history();
        // The last line added wins. The std::min keeps the start within the list if the history
        // has become shorter than the mark, and with no new line the general text stays.
        for (size_t i = std::min(logMark, lines.size()); i < lines.size(); i++) why = lines[i];
        throw CommandError(why);
    }
    if (!op->isDone)
        throw CommandError("the load of build index " + std::to_string(index) + " did not finish");
    // The reply is read from the scene that is now active, not copied from the request.
    r["index"] = World::get().activeScene().buildIndex();
    r["name"] = World::get().activeScene().name();
}

void cmdWaitUntil(const json& c, json& r) {
    std::string path = stringField(c, "path");
    std::string component = stringField(c, "component");
    std::string field = stringField(c, "field");
    const json& equals = requireField(c, "equals");
    double timeout = c.contains("timeout") ? numberField(c, "timeout") : 10.0;
    if (timeout < 0 || timeout > kLongestWait)
        throw CommandError("field \"timeout\" must be from 0 to 1000000 (seconds)");
    const double dt = options().dt;
    // The small subtraction absorbs division error: a quotient of 600.0000000001 gives 600 frames,
    // not 601.
    const long long maxFrames = (long long)std::ceil(timeout / dt - 1e-9);
    json last;
    std::string lastProblem;
    // The field is checked before the first frame and again after the last, so N frames give N + 1
    // checks. A timeout of 0 therefore tests the present state once and runs no frame.
    for (long long frame = 0;; frame++) {
        // A missing object, component or field does not end the wait, because it may appear in a
        // later frame. The problem is kept and becomes the reason given if time runs out.
        try {
            GameObject* go = GameObject::findPath(path, true);
            if (!go || go->destroyed()) throw CommandError("no object at path " + path);
            last = readField(*go, component, field);
            // A successful read clears an earlier problem, so the timeout message describes the
            // latest check and not one from many frames ago.
            lastProblem.clear();
            if (sameValue(last, equals)) {
                r["value"] = last;
                return;
            }
        } catch (const CommandError& e) {
            lastProblem = e.what();
        } catch (const DataError& e) {
            lastProblem = e.where.empty() ? e.reason : e.where + ": " + e.reason;
        }
        if (frame >= maxFrames || quitRequested()) break;
        runFrame(dt);
    }
    std::string what = component + "." + field + " of " + path;
    if (!lastProblem.empty())
        throw CommandError("timed out after " + json(timeout).dump() + " s waiting for " + what + ": " +
                           lastProblem);
    throw CommandError("timed out after " + json(timeout).dump() + " s waiting for " + what + " to equal " +
                       shownValue(equals) + "; last value " + shownValue(last));
}

void cmdCall(const json& c, json& r) {
    GameObject& go = objectAt(c);
    std::string component = stringField(c, "component");
    std::string method = stringField(c, "method");
    json args = c.contains("args") ? c["args"] : json::array();
    if (!args.is_array()) throw CommandError("field \"args\" must be an array");
    // GameObject is handled by hand, as in readField and writeField, with SetActive as its one
    // operation. Other names go through the registry.
    if (component == "GameObject") {
        if (method != "SetActive")
            throw CommandError("GameObject has no operation " + method + " (SetActive)");
        if (args.size() != 1 || !args[0].is_boolean())
            throw CommandError("GameObject.SetActive takes one boolean");
        go.setActive(args[0].get<bool>());
        return;
    }
    Component& comp = componentAt(go, component);
    ReadContext ctx = liveContext("call " + component + "." + method);
    json value;
    try {
        value = Registry::get().call(comp, method, args, ctx);
    } catch (const DataError& e) {
        throw CommandError(component + "." + method + ": " + e.reason);
    }
    // A call that gives back null leaves "value" out of the reply, so a caller cannot tell a null
    // result from a method without one.
    if (!value.is_null()) r["value"] = value;
}

void cmdSetPrefs(const json& c, json& r) {
    std::string key = stringField(c, "key");
    const json& v = requireField(c, "value");
    bool saved;
    // The JSON type picks the kind that is stored: "5" is saved as text and 5 as an integer, and
    // the prefs command later reports it in that kind.
    if (v.is_string()) {
        saved = Prefs::setString(key, v.get<std::string>());
    } else if (v.is_number()) {
        long long n = intField(c, "value");
        // The range is checked while the number is still 64 bits wide, since the cast to int below
        // would change a value such as 3000000000.
        if (n < INT32_MIN || n > INT32_MAX)
            throw CommandError("value " + shownValue(v) + " does not fit a 32-bit integer");
        saved = Prefs::setInt(key, int(n));
    } else {
        throw CommandError("field \"value\" must be an integer or a text, got " + shownValue(v));
    }
    if (!saved) throw CommandError("could not save \"" + key + "\" (see the log)");
}

void cmdClock(const json& c, json& r) {
    // With neither field given the command only reads the clock. In each of the three cases the
    // reply holds the time after the change, if there was one.
    bool hasSet = c.contains("set"), hasAdvance = c.contains("advance");
    if (hasSet && hasAdvance) throw CommandError("give either \"set\" or \"advance\", not both");
    if (hasSet) {
        std::string text = stringField(c, "set");
        auto at = DateTime::parse(text);
        if (!at)
            throw CommandError("field \"set\" must be a local date-time as 2026-12-22T10:00:00, got " +
                               shortText(text));
        Clock::set(*at);
    } else if (hasAdvance) {
        if (!Clock::advance(numberField(c, "advance")))
            throw CommandError("the clock runs from " + DateTime::earliest().text() + " to " +
                               DateTime::latest().text() + "; advancing it by " + shownValue(c["advance"]) +
                               " s would leave that range");
    }
    r["value"] = Clock::now().text();
}

}  // namespace

// Binds each command name to a handler that reads the request and fills in the reply. Handlers
// refuse bad input by throwing CommandError, so a handler that returns has succeeded. ping adds
// nothing to its reply and shows only that commands are being answered.
void registerBuiltinCommands() {
    registerCommand("ping", [](const json&, json&) {});
    registerCommand("scene", [](const json&, json& r) {
        r["index"] = World::get().activeScene().buildIndex();
        r["name"] = World::get().activeScene().name();
    });
    registerCommand("load", cmdLoad);
    registerCommand("step", [](const json& c, json& r) {
        long long frames = intField(c, "frames");
        if (frames < 0 || frames > kStepLimit)
            throw CommandError("field \"frames\" must be from 0 to 10000000");
        runFrames(frames);
        r["frame"] = Time::frameCount();
    });
    registerCommand("advance", [](const json& c, json& r) {
        // With a frame time of 0.02 s, asking for 0.05 s gives 2.5 frames, rounded up to 3, so
        // 0.06 s pass.
        double seconds = numberField(c, "seconds");
        if (seconds < 0 || seconds > kLongestWait)
            throw CommandError("field \"seconds\" must be from 0 to 1000000");
        // Whole frames of the fixed frame time, rounding up so at least that much passes.
        runFrames((long long)std::ceil(seconds / options().dt - 1e-9));
        r["frame"] = Time::frameCount();
    });
    registerCommand("wait_until", cmdWaitUntil);
    registerCommand("find", [](const json& c, json& r) {
        GameObject& go = objectAt(c);
        r["active"] = go.activeSelf();
        r["active_in_hierarchy"] = go.activeInHierarchy();
        // Destroyed components and children can still be in their lists, so both loops filter them
        // out.
        json comps = json::array();
        for (auto& comp : go.components())
            if (!comp->destroyed()) comps.push_back(comp->typeName());
        r["components"] = comps;
        json children = json::array();
        for (auto& ch : go.children())
            if (!ch->destroyed()) children.push_back(ch->name());
        r["children"] = children;
        r["position"] = toJson(go.transform().position());
    });
    registerCommand("objects", [](const json& c, json& r) {
        std::string component = stringField(c, "component");
        // An unregistered type is an error, so a misspelt name is not mistaken for a type that no
        // object carries, which gives an empty list.
        if (!Registry::get().find(component)) throw CommandError("no component type " + component);
        json paths = json::array();
        for (Scene* s : World::get().loadedScenes())
            for (auto& root : s->roots()) collectWith(*root, component, paths);
        r["paths"] = paths;
    });
    registerCommand("get", [](const json& c, json& r) {
        GameObject& go = objectAt(c);
        r["value"] = readField(go, stringField(c, "component"), stringField(c, "field"));
    });
    registerCommand("set", [](const json& c, json&) {
        GameObject& go = objectAt(c);
        std::string component = stringField(c, "component");
        std::string field = stringField(c, "field");
        writeField(go, component, field, requireField(c, "value"));
    });
    registerCommand("call", cmdCall);
    registerCommand("prefs", [](const json& c, json& r) {
        std::string key = stringField(c, "key");
        // The kind is asked first so that a key never stored is reported as absent and is not
        // confused with a stored 0 or an empty text.
        switch (Prefs::kindOf(key)) {
            case Prefs::Kind::Absent:
                r["absent"] = true;
                break;
            case Prefs::Kind::Integer:
                r["value"] = Prefs::getInt(key);
                break;
            case Prefs::Kind::Text:
                r["value"] = Prefs::getString(key);
                break;
        }
    });
    registerCommand("set_prefs", cmdSetPrefs);
    registerCommand("time", [](const json&, json& r) {
        r["time_scale"] = Time::timeScale();
        r["time"] = Time::time();
        r["real_time"] = Time::realTime();
        r["frame"] = Time::frameCount();
    });
    registerCommand("clock", cmdClock);
    registerCommand("log", [](const json&, json& r) { r["lines"] = log::takeRecent(); });
    // Only asks for the end; the frame loops above test quitRequested() and stop by themselves.
    registerCommand("quit", [](const json&, json&) { requestQuit(0); });
}

}  // namespace engine::automation
