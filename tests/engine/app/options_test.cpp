// The command line, run through the real binary: what a player or a CI script sees.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// What one run left behind. A status of -1 means that the process could not be started or did not
// exit by itself.
struct RunResult {
    int status = -1;
    std::string out, err;
};

// Runs the binary through the shell and waits for it to end. The pipe carries standard output
// alone, so standard error goes to a temporary file that is read afterwards; standard input is
// empty, so the program cannot wait for typing. The arguments are pasted in unquoted, and the
// shell splits them at spaces.
RunResult runBinary(const std::string& args) {
    // With the process id this keeps the error files of several runs, and of test processes
    // running side by side, apart.
    static int n = 0;
    std::string errFile = (fs::temp_directory_path() /
                           ("longshot-opt-err-" + std::to_string(getpid()) + "-" + std::to_string(n++)))
                              .string();
    std::string command = std::string(LONGSHOT_BINARY) + " " + args + " 2>" + errFile + " </dev/null";
    RunResult r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t got;
    while ((got = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), got);
    // The output has been read to its end before this wait; a child blocked on a full pipe would
    // otherwise never finish. The result is a wait status, and the exit code has to be taken out
    // of it.
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    if (FILE* e = fopen(errFile.c_str(), "r")) {
        while ((got = fread(buf.data(), 1, buf.size(), e)) > 0) r.err.append(buf.data(), got);
        fclose(e);
    }
    fs::remove(errFile);
    return r;
}

struct BadOption {
    const char* args;
    const char* message;  // part of the first line on standard error
};

class RejectedOptions : public ::testing::TestWithParam<BadOption> {};

TEST_P(RejectedOptions, PrintUsageAndExitWithStatus2) {
    // The leading options end the run after one frame should the option under test be accepted by
    // mistake. They also matter to a case: --offscreen is refused because --headless is already
    // there.
    RunResult r = runBinary(std::string("--headless --frames 1 ") + GetParam().args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: longshot"), std::string::npos) << r.err;
    // Complaints and usage belong on standard error, leaving standard output empty for scripts
    // that read it.
    EXPECT_TRUE(r.out.empty()) << r.out;
}

// The cases cover unknown words, missing values, values of the wrong form or range, and a date
// that does not exist. An option listed without its value works because the arguments under test
// come last.
INSTANTIATE_TEST_SUITE_P(
    Options, RejectedOptions,
    ::testing::Values(BadOption{"--bogus", "unknown option --bogus"},
                      BadOption{"extra", "unknown option extra"},
                      BadOption{"--seed", "--seed needs a number"}, BadOption{"--seed -4", "--seed -4"},
                      BadOption{"--seed 12abc", "--seed 12abc"}, BadOption{"--dt 0", "--dt 0"},
                      BadOption{"--dt 1", "at most 0.25"}, BadOption{"--dt fast", "--dt fast"},
                      BadOption{"--level -1", "--level -1"}, BadOption{"--frames 2.5", "--frames 2.5"},
                      BadOption{"--seconds -1", "--seconds -1"}, BadOption{"--memory-mb 0", "--memory-mb 0"},
                      BadOption{"--screen 1280", "WIDTHxHEIGHT"}, BadOption{"--screen 0x720", "WIDTHxHEIGHT"},
                      BadOption{"--clock 2026-02-30T10:00:00", "--clock 2026-02-30T10:00:00"},
                      BadOption{"--clock 2026-12-22", "--clock 2026-12-22"},
                      BadOption{"--offscreen", "exclude each other"},
                      BadOption{"--headless=yes", "--headless takes no value"},
                      BadOption{"--data-dir", "--data-dir needs a folder"}));

TEST(Options, HelpAndVersionExitWithStatus0) {
    RunResult help = runBinary("--help");
    EXPECT_EQ(help.status, 0);
    // A new option should be added to this list, so that the help text cannot leave it out
    // unnoticed.
    for (const char* o :
         {"--headless", "--offscreen", "--automation", "--data-dir", "--seed", "--dt", "--level", "--scene",
          "--frames", "--seconds", "--memory-mb", "--clock", "--screen", "--fullscreen"})
        EXPECT_NE(help.out.find(o), std::string::npos) << o;

    RunResult version = runBinary("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("longshot ") + LONGSHOT_VERSION + "\n");
}

TEST(Options, AHeadlessRunEndsAfterItsFramesAndKeepsItsLog) {
    auto dir = fs::temp_directory_path() / ("longshot-opt-" + std::to_string(getpid()));
    // Leftovers of an earlier run with the same process id would satisfy the checks below.
    fs::remove_all(dir);
    // Mixes both ways to give a value, with an equals sign and as the next word. Neither the
    // folder nor its parent exists yet.
    RunResult r = runBinary("--headless --frames=5 --seed 3 --data-dir " + (dir / "nested").string());
    EXPECT_EQ(r.status, 0) << r.err;
    // The data folder is made on demand and holds the store and the log.
    EXPECT_TRUE(fs::exists(dir / "nested" / "prefs.db"));
    // An assertion, because file_size throws for a file that is not there.
    ASSERT_TRUE(fs::exists(dir / "nested" / "longshot.log"));
    EXPECT_GT(fs::file_size(dir / "nested" / "longshot.log"), 0u);
    fs::remove_all(dir);
}

TEST(Options, ARefusedFirstSceneExitsWithStatus1) {
    auto dir = fs::temp_directory_path() / ("longshot-opt-scene-" + std::to_string(getpid()));
    RunResult r = runBinary("--headless --frames 1 --scene no_such_scene --data-dir " + dir.string());
    // 1 stands for a start that failed, as opposed to 2 for a command line that was refused.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cannot start with scene no_such_scene"), std::string::npos) << r.err;
    fs::remove_all(dir);
}

}  // namespace
