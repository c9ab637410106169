// The real binary under remote control through pipes, as a QA script drives it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/game_process.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// The binary headless, optionally in a development scene.
class Game : public testsupport::GameProcess {
public:
    explicit Game(const std::string& dataDir, const char* scene = nullptr)
        : GameProcess(dataDir, scene ? std::vector<std::string>{"--headless", "--scene", scene}
                                     : std::vector<std::string>{"--headless"}) {}
    json send(const std::string& line) { return sendLine(line); }
};

TEST(EndToEnd, AScriptedSessionThroughPipes) {
    auto dir = fs::temp_directory_path() / ("longshot-e2e-" + std::to_string(getpid()));
    fs::remove_all(dir);
    {
        Game game(dir.string());
        EXPECT_EQ(game.send(R"({"cmd": "ping"})"), json({{"ok", true}}));
        json t = game.send(R"({"cmd": "time"})");
        EXPECT_EQ(t["ok"], true);
        long frame0 = t["frame"].get<long>();
        EXPECT_EQ(game.send(R"({"cmd": "step", "frames": 10})")["frame"], frame0 + 10);
        // Time did not move between commands.
        EXPECT_EQ(game.send(R"({"cmd": "time"})")["frame"], frame0 + 10);
        EXPECT_EQ(game.send("this is not json")["ok"], false);
        EXPECT_EQ(game.send(R"({"cmd": "set_prefs", "key": "TotalCoins", "value": 1000})"),
                  json({{"ok", true}}));
        EXPECT_EQ(game.send(R"({"cmd": "prefs", "key": "TotalCoins"})"),
                  json({{"ok", true}, {"value", 1000}}));
        EXPECT_EQ(game.send(R"({"cmd": "quit"})"), json({{"ok", true}}));
        EXPECT_TRUE(game.atEnd());
        EXPECT_EQ(game.wait(), 0);
    }
    {
        // The next run sees what the last one saved.
        Game game(dir.string());
        EXPECT_EQ(game.send(R"({"cmd": "prefs", "key": "TotalCoins"})")["value"], 1000);
        EXPECT_EQ(game.send(R"({"cmd": "quit"})")["ok"], true);
        EXPECT_EQ(game.wait(), 0);
    }
    fs::remove_all(dir);
}

// Quitting from a full scene tears down soldiers, colliders and sounds in order: an exit
// that freed colliders after the physics world once crashed here.
TEST(EndToEnd, QuitFromAPopulatedSceneExitsCleanly) {
    auto dir = fs::temp_directory_path() / ("longshot-e2e-range-" + std::to_string(getpid()));
    fs::remove_all(dir);
    {
        Game game(dir.string(), "range");
        EXPECT_EQ(game.send(R"({"cmd": "step", "frames": 30})")["ok"], true);
        EXPECT_EQ(game.send(R"({"cmd": "quit"})")["ok"], true);
        EXPECT_EQ(game.wait(), 0);
    }
    fs::remove_all(dir);
}

// A second game on the same data folder is refused before it reads the store, so two copies
// of the progress can never be kept apart.
TEST(EndToEnd, ASecondGameOnTheSameDataFolderIsRefused) {
    auto dir = fs::temp_directory_path() / ("longshot-e2e-lock-" + std::to_string(getpid()));
    fs::remove_all(dir);
    {
        Game first(dir.string());
        ASSERT_EQ(first.send(R"({"cmd": "ping"})")["ok"], true);
        std::string cmd = std::string(LONGSHOT_BINARY) + " --headless --frames 1 --data-dir " + dir.string() +
                          " 2>&1; echo status $?";
        std::string out;
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char buf[1024];
            while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
            pclose(p);
        }
        EXPECT_NE(out.find("another Longshot (process "), std::string::npos) << out;
        EXPECT_NE(out.find("status 1"), std::string::npos) << out;
        EXPECT_EQ(first.send(R"({"cmd": "quit"})")["ok"], true);
        EXPECT_EQ(first.wait(), 0);
    }
    fs::remove_all(dir);
}

// Lines that once ended the game process: each is answered and the run goes on to quit.
TEST(EndToEnd, HostileLinesAreAnsweredAndTheRunGoesOn) {
    auto dir = fs::temp_directory_path() / ("longshot-e2e-hostile-" + std::to_string(getpid()));
    fs::remove_all(dir);
    {
        Game game(dir.string());
        for (const std::string& line :
             {std::string("{\"cmd\":\"\xff\"}"), std::string(R"({"cmd": "step", "frames": 1e400})"),
              std::string(100000, '[') + std::string(100000, ']'), std::string("{\"cmd\": \"ping\"}\0!", 17),
              std::string(R"({"cmd": "clock", "advance": 1e300})")}) {
            json reply = game.send(line);
            EXPECT_EQ(reply["ok"], false) << reply;
            EXPECT_TRUE(reply["error"].is_string());
        }
        EXPECT_EQ(game.send(R"({"cmd": "ping"})"), json({{"ok", true}}));
        EXPECT_EQ(game.send(R"({"cmd": "quit"})")["ok"], true);
        EXPECT_EQ(game.wait(), 0);
    }
    fs::remove_all(dir);
}

}  // namespace
