// The range through the real binary and its automation driver: aim, the fire control, a kill.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Feeds the program a file of commands on standard input and reads its replies from standard
// output, one JSON object per line each way, so reply i answers command i.
TEST(RangeDriver, AimThenTheTriggerBringsTheSoldierDown) {
    // The process id in the name keeps test processes running side by side out of each other's
    // files.
    fs::path dir = fs::temp_directory_path() / ("longshot-fps-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The order matters: aim first, hold the trigger for two frames, release it, then ask who
    // died. Soldier[2] is the third soldier and plain Soldier the first, who serves as the
    // control.
    std::vector<std::string> commands = {
        R"({"cmd": "aim", "path": "Soldier[2]/Model/Hips/Spine1/Head"})",
        R"({"cmd": "axis", "name": "Xbox R Trigger", "value": 1})",
        R"({"cmd": "step", "frames": 2})",
        R"({"cmd": "axis", "name": "Xbox R Trigger", "value": 0})",
        R"({"cmd": "get", "path": "Soldier[2]", "component": "SoldierDamage", "field": "dead"})",
        R"({"cmd": "get", "path": "Soldier", "component": "SoldierDamage", "field": "dead"})",
        R"({"cmd": "aim", "path": "Soldier[7]"})",
        R"({"cmd": "quit"})"};
    {
        // The end of this block closes and flushes the file before the shell opens it as input.
        std::ofstream in(dir / "commands.jsonl");
        for (auto& c : commands) in << c << "\n";
    }
    // Standard error is thrown away and only standard output is kept, because each line of it must
    // parse as JSON below.
    std::string run = std::string("SDL_AUDIODRIVER=dummy ") + LONGSHOT_BINARY +
                      " --headless --automation --seed 1 --scene range --data-dir " +
                      (dir / "data").string() + " < " + (dir / "commands.jsonl").string() + " > " +
                      (dir / "replies.jsonl").string() + " 2>/dev/null";
    int status = std::system(run.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << run;
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::vector<json> replies;
    std::ifstream out(dir / "replies.jsonl");
    for (std::string line; std::getline(out, line);) replies.push_back(json::parse(line));
    // Guards the fixed indices that follow. A failed ASSERT also returns before remove_all, which
    // leaves the commands and replies on disk to look at.
    ASSERT_EQ(replies.size(), commands.size());
    EXPECT_TRUE(replies[0]["ok"].get<bool>()) << replies[0].dump();
    EXPECT_GE(replies[0]["frames"].get<int>(), 1) << "the reply comes once the aim has settled";
    EXPECT_EQ(replies[4]["value"], true);
    EXPECT_EQ(replies[5]["value"], false) << "only the soldier aimed at";
    EXPECT_FALSE(replies[6]["ok"].get<bool>());
    EXPECT_EQ(replies[6]["error"], "no object at path Soldier[7]");
    fs::remove_all(dir);
}

}  // namespace
