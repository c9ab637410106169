/*
 * Hooks, operations and sequences append "label:what" lines to one journal, which tests clear and
 * then compare with the order they expect. A count of living probes, raised in the constructor and
 * lowered in the destructor, shows whether refused or destroyed objects left anything behind. The
 * describe functions give fields and methods the names by which scene files and events reach them.
 * The fixture resets the world around each test and empties the journal as its last set-up step.
 */
#pragma once
// A behaviour that writes every hook it receives into a shared journal, and the world set-up
// the engine tests share: a fresh world, quiet log, the test data folder installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/event.h"
#include "engine/data/registry.h"
#include "engine/data/scene_loader.h"

namespace probe {

// A local static in an inline function is one object for the whole program, so each source file
// that includes this header writes to the same journal.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}
inline int& alive() {
    static int n = 0;
    return n;
}

class Probe : public engine::Behaviour {
public:
    Probe() { alive()++; }
    ~Probe() override { alive()--; }

    std::string label = "p";
    int count = 0;
    float speed = 1.f;
    std::vector<int> values;
    engine::Ref<engine::GameObject> target;
    engine::Ref<Probe> peer;
    std::vector<engine::Ref<engine::GameObject>> marks;
    engine::Event onFire;
    bool targetSetInAwake = false;
    bool logUpdates = true;

    void note(const std::string& what) { journal().push_back(label + ":" + what); }
    void awake() override {
        // Recorded at the moment awake runs, so a reference filled in later cannot pass for one
        // that was set in time.
        targetSetInAwake = bool(target);
        note("awake");
    }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override {
        if (logUpdates) note("update");
    }
    void fixedUpdate() override {
        if (logUpdates) note("fixed");
    }
    void lateUpdate() override {
        if (logUpdates) note("late");
    }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

    void Add(int n) {
        count += n;
        note("Add " + std::to_string(n));
    }
    void Ping() { note("Ping"); }
    void Fire() { onFire.invoke(); }
    // Notes each step; waits in scaled time.
    engine::Task Blink(float seconds) {
        note("blink on");
        co_await engine::wait(seconds);
        note("blink off");
    }

    // The strings are the keys used in scene data, so renaming one breaks the files that use it.
    // The two bool members are not listed and are set from code only.
    static void describe(engine::Describe<Probe>& d) {
        d.field("label", &Probe::label)
            .field("count", &Probe::count)
            .field("speed", &Probe::speed)
            .field("values", &Probe::values)
            .field("target", &Probe::target)
            .field("peer", &Probe::peer)
            .field("marks", &Probe::marks)
            .field("onFire", &Probe::onFire)
            .method("Add", &Probe::Add)
            .method("Ping", &Probe::Ping)
            .method("Fire", &Probe::Fire)
            .method("Blink", &Probe::Blink);
    }
};

// A second registered type, to tell component references apart.
class ProbeMarker : public engine::Behaviour {
public:
    int id = 0;
    static void describe(engine::Describe<ProbeMarker>& d) { d.field("id", &ProbeMarker::id); }
};

// Keeps one copy across scene loads, as the game's managers do.
class ProbeKeeper : public engine::Behaviour {
public:
    // This static outlives a world reset, so a test that relies on it has to set it to null first.
    static engine::Ref<ProbeKeeper>& instance() {
        static engine::Ref<ProbeKeeper> r;
        return r;
    }
    int loads = 0;
    void awake() override {
        if (engine::keepSingleCopy(instance(), this))
            journal().push_back("keeper:kept");
        else
            journal().push_back("keeper:dropped");
    }
    static void describe(engine::Describe<ProbeKeeper>& d) { d.field("loads", &ProbeKeeper::loads); }
};

inline std::string testDataDir() {
    return std::string(LONGSHOT_SOURCE_DATA_DIR) + "/../tests/data";
}

// Compares whole lines and adds each result as 0 or 1, so the label must be part of the text asked
// for, as in "p:update".
inline size_t count(const std::string& line) {
    size_t n = 0;
    for (auto& l : journal()) n += l == line;
    return n;
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setEcho(false);
        // Destroying leftover objects writes disable and destroy lines, so the reset has to come
        // before the journal is cleared.
        engine::World::get().reset();
        engine::Time::setTimeScale(1);
        engine::installSceneLoader(testDataDir());
        engine::log::clearHistory();
        journal().clear();
    }
    // The time scale is static state that a test may leave at 0, so it is put back along with the
    // world.
    void TearDown() override {
        engine::World::get().reset();
        engine::Time::setTimeScale(1);
    }
    engine::World& world() { return engine::World::get(); }
};

}  // namespace probe
