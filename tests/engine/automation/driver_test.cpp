// Driver commands in-process against a small scene built in code.
#include "engine/automation/driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/app.h"
#include "engine/app/scene_seam.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/prefs/prefs.h"

namespace fs = std::filesystem;
using engine::automation::handle;
using engine::automation::handleLine;
using json = nlohmann::json;

namespace {

// Sends the driver JSON commands in-process and checks both the replies and the engine state they
// leave behind. The Driver fixture builds a small object tree and opens a preference store in a
// temporary folder before each test, then closes and deletes them afterwards. DriverProbe is the
// registered behaviour that get, set, call and wait_until reach by name. Most tests go through run
// with a parsed command, while tests of damaged text use handleLine. World, clock, log and store
// are global, so a test sees the effects of its own earlier commands, and many expected numbers
// add up from one check to the next.
class DriverProbe : public engine::Behaviour {
public:
    int hp = 100;
    // As a double this is about 0.1000000015, so a wait_until on 0.1 can match only if the
    // comparison allows a tolerance.
    float speed = 0.1f;
    std::string label = "guard";
    glm::vec3 offset{1, 2, 3};
    int updates = 0;
    int regenSteps = 0;

    // Adds one for each frame in which the behaviour runs, so tests read it as the number of
    // frames stepped while enabled.
    void update() override { updates++; }
    void Hit(int damage) { hp -= damage; }
    int HitPoints() const { return hp; }
    // The loop has no exit, so once started the sequence stays running. It counts before it waits,
    // so the first step shows without any time passing.
    engine::Task Regen() {
        for (;;) {
            regenSteps++;
            co_await engine::wait(0.1);
        }
    }
    // Binds the names used in commands to members. A name not bound here, such as mana or Fly, is
    // refused. regenSteps is left out, so tests read it straight from the object.
    static void describe(engine::Describe<DriverProbe>& d) {
        d.field("hp", &DriverProbe::hp)
            .field("speed", &DriverProbe::speed)
            .field("label", &DriverProbe::label)
            .field("offset", &DriverProbe::offset)
            .field("updates", &DriverProbe::updates)
            .method("Hit", &DriverProbe::Hit)
            .method("HitPoints", &DriverProbe::HitPoints)
            .method("Regen", &DriverProbe::Regen);
    }
};
ENGINE_REGISTER(DriverProbe)

json run(const json& command) {
    // Takes an already parsed command, so text parsing is skipped.
    return handle(command);
}

class Driver : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setEcho(false);
        // Must come before the objects are created: a leftover Soldier would shift the sibling
        // indexes that the paths rely on. The elapsed-time checks also need a clock that starts
        // from zero.
        engine::World::get().reset();
        // Canvas/PausePanel/Resume; three soldiers sharing a name; a surviving object.
        auto* canvas = engine::GameObject::create("Canvas");
        // Three levels let a test switch off the middle object and look at the one below it.
        auto* panel = engine::GameObject::create("PausePanel", canvas);
        engine::GameObject::create("Resume", panel);
        // Position and hp differ for each soldier, so a path that resolves to the wrong one shows
        // up: Soldier[2] stands at x = 20 with hp 102, Soldier[1] at x = 10 with hp 101.
        for (int i = 0; i < 3; i++) {
            auto* s = engine::GameObject::create("Soldier");
            s->transform().setPosition({float(i) * 10, 0, 40});
            auto* p = s->addComponent<DriverProbe>();
            p->hp = 100 + i;
        }
        auto* keeper = engine::GameObject::create("LevelContainer");
        keeper->addComponent<DriverProbe>();
        // Lets the load test tell objects that outlive a scene switch from the soldiers, which do
        // not.
        engine::dontDestroyOnLoad(keeper);
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal. The result points into the array, and assigning it to dir copies
        // the text before the array goes out of scope.
        char tmpl[] = "/tmp/longshot-driver-XXXXXX";
        dir = mkdtemp(tmpl);
        engine::Prefs::open(dir);
    }
    void TearDown() override {
        // The store lives inside dir, so it is closed before the folder is removed.
        engine::Prefs::close();
        engine::World::get().reset();
        fs::remove_all(dir);
    }
    // Gives direct access to the live component, to compare with what a command claims. Index 0
    // yields "Soldier[0]", which names the same object as plain "Soldier". Nothing checks for a
    // missing object, so use it only with 0 to 2 and while the fixture's soldiers exist.
    DriverProbe& soldier(int i) {
        return *engine::GameObject::findPath("Soldier[" + std::to_string(i) + "]")
                    ->getComponent<DriverProbe>();
    }
    // Kept as a member so that a test can reopen the store or place files of its own here;
    // TearDown removes whatever is inside.
    std::string dir;
};

// A C string ends at its first NUL, so lines that contain one cannot go in this table; the test of
// hostile shapes holds std::string for that reason.
struct Refusal {
    const char* line;
    const char* error;  // part of the error sentence
};

// Bad lines get a reply naming the problem; the driver reads on.
TEST_F(Driver, BadCommandsAreAnsweredWithTheProblem) {
    // Several numbers are picked to look valid if they were cut to a smaller type. 4294967299 is
    // 2^32 + 3 and would become 3 frames or 3 coins in 32 bits; 4294967296 would become finger 0;
    // 18446744073709551615 is 2^64 - 1 and would read as -1 when signed. 3000000000 is above
    // 2147483647, the largest signed 32-bit value.
    const Refusal cases[] = {
        {"{\"cmd\": \"ping\"", "malformed command line"},
        {"hello", "malformed command line"},
        {"[1, 2]", "a command must be a JSON object"},
        {"{}", "missing field \"cmd\""},
        {"{\"cmd\": 5}", "field \"cmd\" must be a text"},
        {"{\"cmd\": \"fly\"}", "unknown command \"fly\""},
        {"{\"cmd\": \"step\"}", "missing field \"frames\""},
        {"{\"cmd\": \"step\", \"frames\": \"ten\"}", "field \"frames\" must be a whole number"},
        {"{\"cmd\": \"step\", \"frames\": 1.5}", "field \"frames\" must be a whole number"},
        {"{\"cmd\": \"step\", \"frames\": -1}", "field \"frames\" must be from 0"},
        {"{\"cmd\": \"advance\", \"seconds\": true}", "field \"seconds\" must be a number"},
        {"{\"cmd\": \"find\", \"path\": \"Canvas/Pause\"}", "no object at path Canvas/Pause"},
        {"{\"cmd\": \"find\", \"path\": \"Soldier[3]\"}", "no object at path Soldier[3]"},
        {"{\"cmd\": \"get\", \"path\": \"Canvas\", \"component\": \"DriverProbe\", \"field\": \"hp\"}",
         "object Canvas has no component DriverProbe"},
        {"{\"cmd\": \"get\", \"path\": \"Soldier\", \"component\": \"DriverProbe\", \"field\": \"mana\"}",
         "no field mana"},
        {"{\"cmd\": \"set\", \"path\": \"Soldier\", \"component\": \"DriverProbe\", \"field\": \"hp\", "
         "\"value\": "
         "\"lots\"}",
         "cannot set DriverProbe.hp: expected an integer"},
        {"{\"cmd\": \"set\", \"path\": \"Soldier\", \"component\": \"DriverProbe\", \"field\": \"hp\"}",
         "missing field \"value\""},
        {"{\"cmd\": \"call\", \"path\": \"Soldier\", \"component\": \"DriverProbe\", \"method\": \"Fly\"}",
         "has no operation Fly"},
        {"{\"cmd\": \"call\", \"path\": \"Soldier\", \"component\": \"DriverProbe\", \"method\": \"Hit\", "
         "\"args\": "
         "[\"x\"]}",
         "expected an integer"},
        {"{\"cmd\": \"call\", \"path\": \"Soldier\", \"component\": \"DriverProbe\", \"method\": \"Hit\"}",
         "does not take 0 argument"},
        {"{\"cmd\": \"objects\", \"component\": \"Nothing\"}", "no component type Nothing"},
        {"{\"cmd\": \"set_prefs\", \"key\": \"TotalCoins\", \"value\": 2.5}", "must be a whole number"},
        {"{\"cmd\": \"set_prefs\", \"key\": \"TotalCoins\", \"value\": 3000000000}",
         "does not fit a 32-bit integer"},
        {"{\"cmd\": \"set_prefs\", \"key\": \"TotalCoins\", \"value\": [1]}", "must be an integer or a text"},
        {"{\"cmd\": \"prefs\"}", "missing field \"key\""},
        {"{\"cmd\": \"clock\", \"set\": \"tomorrow\"}", "must be a local date-time"},
        {"{\"cmd\": \"clock\", \"set\": \"2026-12-22T10:00:00\", \"advance\": 5}", "not both"},
        {"{\"cmd\": \"wait_until\", \"path\": \"Soldier\", \"component\": \"DriverProbe\", \"field\": "
         "\"hp\"}",
         "missing field \"equals\""},
        // Hostile lines: broken UTF-8, numbers no double or integer holds, times without end.
        {"{\"cmd\":\"\xff\"}", "malformed command line"},
        {"{\"cmd\": \"fly\xc3\"}", "malformed command line"},
        {"{\"cmd\": \"step\", \"frames\": 1e400}", "number overflow"},
        {"{\"cmd\": \"step\", \"frames\": 18446744073709551615}", "must be a whole number"},
        {"{\"cmd\": \"step\", \"frames\": 4294967299}", "must be from 0 to 10000000"},
        {"{\"cmd\": \"set_prefs\", \"key\": \"TotalCoins\", \"value\": 4294967299}",
         "does not fit a 32-bit integer"},
        {"{\"cmd\": \"wait_until\", \"path\": \"Soldier\", \"component\": \"DriverProbe\", \"field\": "
         "\"hp\", \"equals\": 0, \"timeout\": 1e300}",
         "\"timeout\" must be from 0 to 1000000"},
        {"{\"cmd\": \"clock\", \"advance\": 1e300}",
         "the clock runs from 0000-01-01T00:00:00 to 9999-12-31T23:59:59"},
        {"{\"cmd\": \"clock\", \"advance\": -1e12}", "would leave that range"},
        {"{\"cmd\": \"touch\", \"id\": 4294967296, \"phase\": \"began\", \"x\": 1, \"y\": 1}",
         "must be a finger id"},
    };
    for (const auto& c : cases) {
        // The parse throws if the reply itself is not valid JSON, which fails the test too.
        json reply = json::parse(handleLine(c.line));
        EXPECT_EQ(reply["ok"], false) << c.line;
        // Must stop the test here, because reading a non-text error as a string below would throw.
        ASSERT_TRUE(reply["error"].is_string()) << c.line;
        // Only a part has to match, so the sentence around it may be reworded freely.
        EXPECT_NE(reply["error"].get<std::string>().find(c.error), std::string::npos)
            << c.line << " -> " << reply["error"];
        // A ping after each refusal shows that the bad line left nothing behind that spoils the
        // next command.
        EXPECT_EQ(run({{"cmd", "ping"}})["ok"], true);
    }
}

// Lines whose shape alone would have ended the game: each gets one short, valid reply.
TEST_F(Driver, LinesOfHostileShapeAreAnsweredNotFollowed) {
    // Byte positions count from 1. The 201st bracket is the first beyond 200 levels, hence byte
    // 201; {"cmd": "ping"} is 15 bytes long, so the NUL after it is byte 16. In the last case each
    // 0xE9 byte should be followed by continuation bytes but meets another 0xE9, so the text is
    // not valid UTF-8.
    const struct {
        std::string line, error;
    } cases[] = {
        {std::string(100000, '[') + std::string(100000, ']'), "nested deeper than 200 levels at byte 201"},
        {"{\"cmd\": \"ping\", \"id\": " + std::string(100000, '{'), "nested deeper than 200 levels"},
        {std::string("{\"cmd\": \"ping\"}") + '\0' + "{\"cmd\": \"quit\"}", "a NUL byte at byte 16"},
        {std::string(" ") + '\0', "a NUL byte at byte 2"},
        {"{\"cmd\": \"" + std::string(1 << 20, 'x') + "\"}", "unknown command \"xxxx"},
        {"{\"cmd\": \"" + std::string(1 << 20, '\xe9') + "\"}", "malformed command line"},
    };
    for (const auto& c : cases) {
        std::string text = handleLine(c.line);
        // Two of the lines carry a name of 1048576 bytes, so the limit fails if the whole name is
        // echoed back.
        EXPECT_LT(text.size(), 1000u) << "the reply quotes the bad line at length";
        json reply = json::parse(text);  // strict: valid UTF-8, one value
        EXPECT_EQ(reply["ok"], false);
        EXPECT_NE(reply["error"].get<std::string>().find(c.error), std::string::npos) << reply["error"];
    }
    // One line hides a quit command behind a NUL; had the driver read on past that byte, the flag
    // would be set.
    EXPECT_FALSE(engine::quitRequested());
}

TEST_F(Driver, CommandsOfModulesNotBuiltSaySo) {
    // These names must be told apart from a made-up one such as fly, which is answered as an
    // unknown command.
    for (const char* name : {"text", "tap", "key", "touch", "axis", "button", "aim", "analytics", "ads", "ad",
                             "app", "screenshot"}) {
        // What is registered depends on what this test binary links, so the loop may check all the
        // names or none.
        if (engine::automation::hasCommand(name)) continue;  // its module is linked in
        json reply = run({{"cmd", name}});
        EXPECT_EQ(reply["ok"], false);
        EXPECT_EQ(reply["error"], std::string(name) + " is not available");
    }
}

TEST_F(Driver, RepliesCarryTheCommandsId) {
    // Comparing the whole object also fails on any extra field in the reply.
    EXPECT_EQ(run({{"cmd", "ping"}, {"id", 7}}), json({{"ok", true}, {"id", 7}}));
    // A refusal carries the id too, and a text id stays a text.
    EXPECT_EQ(run({{"cmd", "fly"}, {"id", "a"}})["id"], "a");
}

TEST_F(Driver, TimeMovesOnlyThroughStepAndAdvance) {
    // Frames are compared with this starting count, so the test does not need the counter to begin
    // at zero.
    long start = engine::Time::frameCount();
    EXPECT_EQ(run({{"cmd", "time"}})["frame"], start);
    EXPECT_EQ(run({{"cmd", "step"}, {"frames", 3}})["frame"], start + 3);
    EXPECT_EQ(soldier(0).updates, 3);
    // Half a second of 1/60 s frames is 30 frames; a part frame rounds up.
    EXPECT_EQ(run({{"cmd", "advance"}, {"seconds", 0.5}})["frame"], start + 33);
    // 0.01 s is 0.6 of a frame, which counts as one: 33 + 1 = 34.
    EXPECT_EQ(run({{"cmd", "advance"}, {"seconds", 0.01}})["frame"], start + 34);
    // Zero is the lowest accepted count and reports the current frame without moving it.
    EXPECT_EQ(run({{"cmd", "step"}, {"frames", 0}})["frame"], start + 34);
    // The scale changes only after the 34 frames have run, so both clocks already stand at 34/60
    // s, about 0.567, and the change shows in time_scale alone.
    engine::Time::setTimeScale(0);
    json t = run({{"cmd", "time"}});
    EXPECT_EQ(t["time_scale"], 0.0);
    EXPECT_NEAR(t["real_time"].get<double>(), 34.0 / 60, 1e-6);
    EXPECT_NEAR(t["time"].get<double>(), 34.0 / 60, 1e-6);
}

TEST_F(Driver, FindAndObjectsNameTheHierarchy) {
    json f = run({{"cmd", "find"}, {"path", "Soldier[2]"}});
    EXPECT_EQ(f["ok"], true);
    EXPECT_EQ(f["active"], true);
    EXPECT_EQ(f["active_in_hierarchy"], true);
    // The list holds added components only; Transform is absent although get can address it by
    // name.
    EXPECT_EQ(f["components"], json::array({"DriverProbe"}));
    EXPECT_EQ(f["position"], json::array({20.0, 0.0, 40.0}));
    // Children are given as bare names and one level deep, so Resume does not appear.
    EXPECT_EQ(run({{"cmd", "find"}, {"path", "Canvas"}})["children"], json::array({"PausePanel"}));

    // Resume keeps its own active flag while its parent is off, which is why the two fields below
    // differ.
    engine::GameObject::findPath("Canvas/PausePanel")->setActive(false);
    json hidden = run({{"cmd", "find"}, {"path", "Canvas/PausePanel/Resume"}});
    EXPECT_EQ(hidden["active"], true);
    EXPECT_EQ(hidden["active_in_hierarchy"], false);

    json objects = run({{"cmd", "objects"}, {"component", "DriverProbe"}});
    // The first of several namesakes is written without an index, and the survivor comes after the
    // scene's objects.
    EXPECT_EQ(objects["paths"], json::array({"Soldier", "Soldier[1]", "Soldier[2]", "LevelContainer"}));
    // Surviving objects are found by the same paths.
    EXPECT_EQ(run({{"cmd", "find"}, {"path", "LevelContainer"}})["ok"], true);
}

TEST_F(Driver, GetSetAndCallGoThroughTheRegistry) {
    auto get = [](const char* path, const char* component, const char* field) {
        return run({{"cmd", "get"}, {"path", path}, {"component", component}, {"field", field}});
    };
    auto set = [](const char* path, const char* component, const char* field, json value) {
        return run(
            {{"cmd", "set"}, {"path", path}, {"component", component}, {"field", field}, {"value", value}});
    };
    EXPECT_EQ(get("Soldier[1]", "DriverProbe", "hp")["value"], 101);
    EXPECT_EQ(get("Soldier", "DriverProbe", "label")["value"], "guard");
    EXPECT_EQ(get("Soldier", "DriverProbe", "offset")["value"], json::array({1.0, 2.0, 3.0}));
    // enabled is not among the fields DriverProbe describes itself, yet it can be read and set
    // like them.
    EXPECT_EQ(get("Soldier", "DriverProbe", "enabled")["value"], true);

    EXPECT_EQ(set("Soldier[2]", "DriverProbe", "hp", 5)["ok"], true);
    EXPECT_EQ(soldier(2).hp, 5);
    // Whole numbers are accepted for the float parts of a vector.
    EXPECT_EQ(set("Soldier", "DriverProbe", "offset", json::array({4, 5, 6}))["ok"], true);
    EXPECT_EQ(soldier(0).offset, glm::vec3(4, 5, 6));

    // A disabled behaviour stops updating.
    EXPECT_EQ(set("Soldier", "DriverProbe", "enabled", false)["ok"], true);
    // Soldier 1 serves as the control: its two updates prove that the frames ran while soldier 0
    // stood still.
    run({{"cmd", "step"}, {"frames", 2}});
    EXPECT_EQ(soldier(0).updates, 0);
    EXPECT_EQ(soldier(1).updates, 2);

    // The inner braces build a one-element array, so Hit receives 30 and hp falls from 101 to 71.
    // Hit returns nothing, so the reply must be without a value field.
    EXPECT_EQ(run({{"cmd", "call"},
                   {"path", "Soldier[1]"},
                   {"component", "DriverProbe"},
                   {"method", "Hit"},
                   {"args", {30}}}),
              json({{"ok", true}}));
    EXPECT_EQ(run({{"cmd", "call"},
                   {"path", "Soldier[1]"},
                   {"component", "DriverProbe"},
                   {"method", "HitPoints"}})["value"],
              71);
    // An operation that is a sequence starts under its name.
    run({{"cmd", "call"}, {"path", "Soldier[1]"}, {"component", "DriverProbe"}, {"method", "Regen"}});
    // No frame is stepped after the call, so the sequence has run up to its first wait within the
    // command itself.
    EXPECT_EQ(soldier(1).runningSequences("Regen"), 1);
    EXPECT_EQ(soldier(1).regenSteps, 1);

    // GameObject is addressed in the component field like any component, for calls as well as for
    // fields.
    EXPECT_EQ(run({{"cmd", "call"},
                   {"path", "Canvas"},
                   {"component", "GameObject"},
                   {"method", "SetActive"},
                   {"args", {false}}})["ok"],
              true);
    EXPECT_EQ(get("Canvas", "GameObject", "active")["value"], false);
    // The panel's own flag was never touched, so turning its parent back on is enough to make it
    // active in the hierarchy again.
    EXPECT_EQ(set("Canvas", "GameObject", "active", true)["ok"], true);
    EXPECT_EQ(get("Canvas/PausePanel", "GameObject", "activeInHierarchy")["value"], true);
    EXPECT_EQ(get("Soldier[2]", "Transform", "position")["value"], json::array({20.0, 0.0, 40.0}));
}

TEST_F(Driver, WaitUntilStepsUntilTheFieldEqualsOrTimesOut) {
    long start = engine::Time::frameCount();
    // updates starts at 0 and gains one per frame, so it equals 12 after 12 frames, or 0.2 s, well
    // inside the one-second limit.
    json ok = run({{"cmd", "wait_until"},
                   {"path", "Soldier"},
                   {"component", "DriverProbe"},
                   {"field", "updates"},
                   {"equals", 12},
                   {"timeout", 1}});
    EXPECT_EQ(ok, json({{"ok", true}, {"value", 12}}));
    EXPECT_EQ(engine::Time::frameCount(), start + 12);
    // A float field compares with a tolerance: 0.1f is not exactly 0.1.
    EXPECT_EQ(run({{"cmd", "wait_until"},
                   {"path", "Soldier"},
                   {"component", "DriverProbe"},
                   {"field", "speed"},
                   {"equals", 0.1},
                   {"timeout", 0}})["ok"],
              true);

    // Nothing changes hp here, so the wait uses up its whole limit: 0.5 s at 60 frames a second is
    // 30 frames.
    json late = run({{"cmd", "wait_until"},
                     {"path", "Soldier[1]"},
                     {"component", "DriverProbe"},
                     {"field", "hp"},
                     {"equals", 0},
                     {"timeout", 0.5}});
    EXPECT_EQ(late["ok"], false);
    EXPECT_NE(late["error"].get<std::string>().find("timed out after 0.5 s"), std::string::npos) << late;
    EXPECT_NE(late["error"].get<std::string>().find("last value 101"), std::string::npos) << late;
    // The wait on speed in between adds no frames, since it matched at once with a timeout of 0.
    EXPECT_EQ(engine::Time::frameCount(), start + 12 + 30);

    // Only the wording is checked, not the frame count, so the test accepts a refusal at once as
    // well as one after the timeout.
    json missing = run({{"cmd", "wait_until"},
                        {"path", "Nobody"},
                        {"component", "DriverProbe"},
                        {"field", "hp"},
                        {"equals", 0},
                        {"timeout", 0.1}});
    EXPECT_NE(missing["error"].get<std::string>().find("no object at path Nobody"), std::string::npos)
        << missing;
}

TEST_F(Driver, PrefsReadAndWriteTheStore) {
    // A key that was never written is a successful answer marked absent, not an error.
    EXPECT_EQ(run({{"cmd", "prefs"}, {"key", "TotalCoins"}}), json({{"ok", true}, {"absent", true}}));
    EXPECT_EQ(run({{"cmd", "set_prefs"}, {"key", "TotalCoins"}, {"value", 3500}})["ok"], true);
    // The text "False" has to come back as text and not turn into a boolean.
    EXPECT_EQ(run({{"cmd", "set_prefs"}, {"key", "MotionBlur"}, {"value", "False"}})["ok"], true);
    EXPECT_EQ(run({{"cmd", "prefs"}, {"key", "TotalCoins"}})["value"], 3500);
    EXPECT_EQ(run({{"cmd", "prefs"}, {"key", "MotionBlur"}})["value"], "False");
    EXPECT_EQ(engine::Prefs::getInt("TotalCoins"), 3500);
    // Reopening the same folder means the value must come from what was saved. The store has to be
    // open again before TearDown closes it.
    engine::Prefs::close();
    engine::Prefs::open(dir);
    EXPECT_EQ(run({{"cmd", "prefs"}, {"key", "TotalCoins"}})["value"], 3500);
}

TEST_F(Driver, ClockAndLog) {
    EXPECT_EQ(run({{"cmd", "clock"}, {"set", "2026-12-22T10:00:00"}})["value"], "2026-12-22T10:00:00");
    EXPECT_EQ(run({{"cmd", "clock"}, {"advance", 90}})["value"], "2026-12-22T10:01:30");
    // Stepping game time moves the local date-time along with it, so two seconds take 10:01:30 to
    // 10:01:32.
    run({{"cmd", "advance"}, {"seconds", 2}});
    EXPECT_EQ(run({{"cmd", "clock"}})["value"], "2026-12-22T10:01:32");

    // Reading the log empties it, so this first read discards whatever was logged earlier and the
    // next one holds just the two lines below.
    run({{"cmd", "log"}});
    engine::log::info("the convoy has arrived");
    engine::log::error("the bridge is down");
    EXPECT_EQ(run({{"cmd", "log"}})["lines"], json::array({"the convoy has arrived", "the bridge is down"}));
    EXPECT_EQ(run({{"cmd", "log"}})["lines"], json::array());
}

TEST_F(Driver, LoadRepliesOnceTheSceneHasSwitched) {
    // A function's address can be null only if it is a weak symbol that nothing linked defines, so
    // this has to be tested before the call.
    if (!engine::sceneLoadingBuilt() || &engine::installSceneLoader == nullptr)
        GTEST_SKIP() << "no scene loader";
    engine::installSceneLoader(engine::assetsDir());
    // No step follows, so the next command must already see the new scene.
    json loaded = run({{"cmd", "load"}, {"index", 0}});
    ASSERT_EQ(loaded["ok"], true) << loaded;
    EXPECT_EQ(run({{"cmd", "scene"}}), json({{"ok", true}, {"index", 0}, {"name", "menu"}}));
    // The surviving object is still there; the scene's own objects are gone.
    EXPECT_EQ(run({{"cmd", "find"}, {"path", "LevelContainer"}})["ok"], true);
    EXPECT_EQ(run({{"cmd", "find"}, {"path", "Soldier"}})["ok"], false);

    json refused = run({{"cmd", "load"}, {"index", 99}});
    EXPECT_EQ(refused["ok"], false);
    EXPECT_NE(refused["error"].get<std::string>().find("99"), std::string::npos) << refused;
    // The refused index must leave the loaded scene in place.
    EXPECT_EQ(run({{"cmd", "scene"}})["name"], "menu");
}

}  // namespace

namespace {
TEST_F(Driver, ARefusedLoadAnswersWithTheLoadersReasonAndTheSceneStays) {
    if (!engine::sceneLoadingBuilt() || &engine::installSceneLoader == nullptr)
        GTEST_SKIP() << "no scene loader";
    // A copy of the game's data whose menu scene file is broken.
    fs::path assets = fs::path(dir) / "assets";
    // Placed under dir, so TearDown deletes the copy with the rest.
    fs::create_directories(assets / "scenes");
    fs::create_directories(assets / "prefabs");
    // The project file stays intact, so index 0 still leads to the menu scene and only the scene
    // file fails.
    fs::copy_file(fs::path(engine::assetsDir()) / "project.json", assets / "project.json");
    // The stream is a temporary that closes at the end of this statement, so the cut-off JSON is
    // written out before the loader reads it.
    std::ofstream(assets / "scenes" / "menu.json") << "{\"name\": \"menu\", \"objects\": [";
    engine::installSceneLoader(assets.string());

    json refused = run({{"cmd", "load"}, {"index", 0}});
    EXPECT_EQ(refused["ok"], false);
    EXPECT_NE(refused["error"].get<std::string>().find("menu.json"), std::string::npos) << refused;
    // The soldiers survive only if the old scene is kept until the new one has been read
    // successfully.
    EXPECT_EQ(run({{"cmd", "find"}, {"path", "Soldier[2]"}})["ok"], true);
    // TearDown deletes the copied assets, so the loader must not be left pointing at them.
    engine::installSceneLoader(engine::assetsDir());
}
}  // namespace
