// `cmake --install` makes a game that runs from its prefix alone: the binary finds the data
// installed beside it, even after the prefix is moved, and never reaches back into the
// source tree it was built from.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/game_process.h"
#include "support/offscreen_display.h"

namespace fs = std::filesystem;
using testsupport::GameProcess;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// True when this machine lets us lay the empty folder over the source tree's data for one
// process (a user and mount namespace), so the installed game cannot read it even by mistake.
bool canHide(const fs::path& empty, const std::string& folder) {
    std::string probe = "unshare --user --map-root-user --mount sh -c 'mount --bind \"$0\" \"$1\"' \"" +
                        empty.string() + "\" \"" + folder + "\" >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/longshot-install-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(InstallTest, TheInstalledGameRunsFromItsMovedPrefixWithoutTheSourceTree) {
    fs::path log = dir / "install.log";
    std::string install = std::string("\"") + LONGSHOT_CMAKE + "\" --install \"" + LONGSHOT_BUILD_DIR +
                          "\" --prefix \"" + (dir / "prefix").string() + "\" >\"" + log.string() + "\" 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << readFile(log);
    ASSERT_TRUE(fs::is_regular_file(dir / "prefix/bin/longshot"));
    ASSERT_TRUE(fs::is_regular_file(dir / "prefix/share/longshot/scenes/menu.json"));

    // The whole prefix moves: the data is found from the binary's own place.
    fs::rename(dir / "prefix", dir / "moved");
    fs::path game = dir / "moved/bin/longshot";
    fs::path data = fs::weakly_canonical(dir / "moved/share/longshot");
    fs::create_directory(dir / "empty");

    std::vector<std::string> command{game.string()};
    bool hidden = canHide(dir / "empty", LONGSHOT_SOURCE_DATA_DIR);
    if (hidden) {
        // An empty folder over the source data for this process only; the game starts only
        // once the source data is out of sight.
        std::string source = LONGSHOT_SOURCE_DATA_DIR;
        command = {"unshare",
                   "--user",
                   "--map-root-user",
                   "--mount",
                   "sh",
                   "-c",
                   "mount --bind \"$1\" \"$2\" && [ -z \"$(ls -A \"$2\")\" ] && shift 2 && exec \"$@\"",
                   "sh",
                   (dir / "empty").string(),
                   source,
                   game.string()};
    } else {
        std::cerr << "this machine cannot hide the source tree from one process; only the data "
                     "folder the game names is checked\n";
    }
    // Offscreen where GL can be had, so shaders and materials are read from the prefix too.
    std::string noGl;
    bool gl = testsupport::offscreenDisplay(320, 180, noGl) != nullptr;
    if (!gl && testsupport::glRequired()) FAIL() << "no offscreen GL context under CI: " << noGl;
    std::vector<std::string> backend{"--headless"};
    if (gl) backend = {"--offscreen", "--screen", "320x180"};

    unsetenv("LONGSHOT_ASSETS");
    GameProcess p(command, dir / "save", backend);
    auto menu = p.send({{"cmd", "scene"}});
    ASSERT_EQ(menu["ok"], true) << menu.dump() << (hidden ? " (with the source data hidden)" : "");
    EXPECT_EQ(menu["name"], "menu");
    auto lines = p.send({{"cmd", "log"}})["lines"];
    ASSERT_EQ(p.send({{"cmd", "load"}, {"index", 1}})["ok"], true);
    EXPECT_EQ(p.send({{"cmd", "scene"}})["index"], 1);
    EXPECT_EQ(p.send({{"cmd", "step"}, {"frames", 30}})["ok"], true);
    if (gl) {
        auto shot = p.send({{"cmd", "screenshot"}, {"file", "installed.png"}});
        EXPECT_EQ(shot["ok"], true) << shot.dump();
    }

    bool namesItsData = false;
    auto later = p.send({{"cmd", "log"}});
    for (auto& line : later["lines"]) lines.push_back(line);
    for (auto& line : lines) {
        std::string l = line.get<std::string>();
        if (l == "longshot: game data from " + data.string()) namesItsData = true;
        // Shaders, materials, clips and prefabs all come from that one folder.
        EXPECT_EQ(l.find(LONGSHOT_SOURCE_DATA_DIR), std::string::npos) << l;
        EXPECT_EQ(l.find("cannot"), std::string::npos) << l;
    }
    EXPECT_TRUE(namesItsData);
    EXPECT_TRUE(p.ok({{"cmd", "quit"}}));
    EXPECT_EQ(p.wait(), 0);
    if (gl) {
        EXPECT_GT(fs::file_size(dir / "save/installed.png"), 1000u);
    }
}

}  // namespace
