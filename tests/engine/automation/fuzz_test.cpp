// The driver's line handling under a fixed-seed stream of damaged command lines: every line
// gets exactly one valid JSON reply and the game reads on.
#include "support/fuzz.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/app/app.h"
#include "engine/automation/driver.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/json_input.h"
#include "engine/prefs/prefs.h"

using json = nlohmann::json;

namespace {

// Commands that move time or end the run are left out: a mutated "step" could ask for ten
// million frames, which proves nothing about line handling.
bool movesTimeOrQuits(const std::string& line) {
    std::string error;
    auto j = engine::parseJsonText(line, error);
    if (!j || !j->is_object() || !j->contains("cmd") || !(*j)["cmd"].is_string()) return false;
    std::string cmd = (*j)["cmd"];
    return cmd == "quit" || cmd == "step" || cmd == "advance" || cmd == "wait_until" || cmd == "load" ||
           cmd == "aim" || cmd == "app";
}

TEST(DriverFuzz, EveryDamagedLineGetsOneValidReply) {
    engine::log::setEcho(false);
    engine::World::get().reset();
    auto dir = std::filesystem::temp_directory_path() / ("longshot-fuzz-" + std::to_string(getpid()));
    engine::Prefs::open(dir.string());
    engine::GameObject::create("Canvas");

    const std::vector<std::string> valid = {
        R"({"cmd": "ping", "id": 1})",
        R"({"cmd": "find", "path": "Canvas"})",
        R"({"cmd": "get", "path": "Canvas", "component": "GameObject", "field": "active"})",
        R"({"cmd": "set", "path": "Canvas", "component": "Transform", "field": "position", "value": [1, 2, 3]})",
        R"({"cmd": "call", "path": "Canvas", "component": "GameObject", "method": "SetActive", "args": [true]})",
        R"({"cmd": "prefs", "key": "TotalCoins"})",
        R"({"cmd": "set_prefs", "key": "Fuzz", "value": 12})",
        R"({"cmd": "clock", "advance": 60})",
        R"({"cmd": "clock", "set": "2026-12-22T10:00:00"})",
        R"({"cmd": "touch", "id": 0, "phase": "began", "x": 10, "y": 20})",
        R"({"cmd": "key", "key": "x", "action": "down"})",
        R"({"cmd": "objects", "component": "Camera"})",
        R"({"cmd": "time"})",
    };
    testsupport::Fuzzer fuzz(20);
    int refused = 0;
    for (int i = 0; i < 3000; i++) {
        std::string line = fuzz.mutate(valid[fuzz.pick(int(valid.size()))]);
        if (movesTimeOrQuits(line)) continue;
        std::string text;
        ASSERT_NO_THROW(text = engine::automation::handleLine(line)) << "case " << i;
        json reply;
        ASSERT_NO_THROW(reply = json::parse(text)) << "case " << i << ": " << text.substr(0, 200);
        ASSERT_TRUE(reply["ok"].is_boolean()) << text.substr(0, 200);
        if (reply["ok"] == false) {
            ASSERT_TRUE(reply["error"].is_string());
            EXPECT_LT(reply["error"].get<std::string>().size(), 1000u) << "case " << i;
            refused++;
        }
        engine::log::takeRecent();
    }
    EXPECT_GT(refused, 1000);  // the generator does break lines, most of them
    EXPECT_EQ(engine::automation::handleLine(R"({"cmd": "ping"})"), R"({"ok":true})");
    EXPECT_FALSE(engine::quitRequested());
    engine::Prefs::close();
    engine::World::get().reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
