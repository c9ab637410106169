// The real binary under remote control through pipes, as a QA script drives it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

class Game {
public:
    explicit Game(const std::string& dataDir, const char* scene = nullptr) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            close(in[0]), close(in[1]), close(out[0]), close(out[1]);
            if (scene)
                execl(LONGSHOT_BINARY, LONGSHOT_BINARY, "--headless", "--automation", "--seed", "1", "--data-dir",
                      dataDir.c_str(), "--scene", scene, static_cast<char*>(nullptr));
            else
                execl(LONGSHOT_BINARY, LONGSHOT_BINARY, "--headless", "--automation", "--seed", "1", "--data-dir",
                      dataDir.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = fdopen(in[1], "w");
        from_ = fdopen(out[0], "r");
    }
    ~Game() {
        if (to_) fclose(to_);
        if (from_) fclose(from_);
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Sends one line; returns the reply line parsed (null on end of output).
    json send(const std::string& line) {
        fputs((line + "\n").c_str(), to_);
        fflush(to_);
        std::string reply;
        int c;
        while ((c = fgetc(from_)) != EOF && c != '\n') reply.push_back(char(c));
        if (reply.empty() && c == EOF) return nullptr;
        return json::parse(reply);  // every reply is exactly one JSON line
    }
    bool atEnd() { return fgetc(from_) == EOF; }
    int wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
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

}  // namespace
