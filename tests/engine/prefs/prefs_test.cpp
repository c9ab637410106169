#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "engine/core/log.h"

namespace fs = std::filesystem;
namespace Prefs = engine::Prefs;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setEcho(false);
        engine::log::clearHistory();
        // A folder name SQLite would read as URI options unless it is encoded.
        char tmpl[] = "/tmp/longshot-prefs ?mode=ro#%20-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override {
        Prefs::close();
        fs::remove_all(dir);
    }
    std::string db() const { return dir + "/prefs.db"; }
    std::vector<fs::path> damagedCopies() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("prefs.db.damaged-", 0) == 0) out.push_back(e.path());
        return out;
    }
    // Runs `body` in a child that may read the data folder but not write it (as nobody when
    // we are root, since root may write anything; else with the store made read-only), and
    // gives its exit status.
    template <class F>
    int asReader(F body) {
        chmod(db().c_str(), 0444);
        pid_t child = fork();
        if (child == 0) {
            if (geteuid() == 0 && setuid(65534) != 0) _exit(9);
            _exit(body());
        }
        int status = 0;
        waitpid(child, &status, 0);
        chmod(db().c_str(), 0644);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string dir;
};

TEST_F(PrefsTest, ValuesSurviveReopenWithTheirKinds) {
    ASSERT_TRUE(Prefs::open(dir));
    const std::string quoted = "it's \"quoted\"; DROP TABLE prefs; --";
    const std::string unicode = "Münze_コイン_🎯";
    EXPECT_TRUE(Prefs::setInt("TotalCoins", 1000));
    EXPECT_TRUE(Prefs::setInt("Min", INT32_MIN));
    EXPECT_TRUE(Prefs::setInt("Max", INT32_MAX));
    EXPECT_TRUE(Prefs::setString("MotionBlur", "False"));
    EXPECT_TRUE(Prefs::setString(quoted, unicode));
    EXPECT_TRUE(Prefs::setString(unicode, std::string("nul\0inside", 10)));
    EXPECT_TRUE(Prefs::setInt("TotalCoins", 2500));  // overwrite
    EXPECT_TRUE(Prefs::setString("Empty", ""));
    Prefs::close();

    ASSERT_TRUE(Prefs::open(dir));
    EXPECT_EQ(Prefs::getInt("TotalCoins"), 2500);
    EXPECT_EQ(Prefs::getInt("Min"), INT32_MIN);
    EXPECT_EQ(Prefs::getInt("Max"), INT32_MAX);
    EXPECT_EQ(Prefs::getString("MotionBlur", "True"), "False");
    EXPECT_EQ(Prefs::getString(quoted), unicode);
    EXPECT_EQ(Prefs::getString(unicode), std::string("nul\0inside", 10));
    EXPECT_TRUE(Prefs::hasKey("Empty"));
    EXPECT_EQ(Prefs::getString("Empty", "x"), "");
    // Keys are case-sensitive.
    EXPECT_FALSE(Prefs::hasKey("totalcoins"));
    EXPECT_TRUE(damagedCopies().empty());
    EXPECT_FALSE(engine::log::contains("prefs:") && engine::log::contains("damaged"));
}

TEST_F(PrefsTest, MissingKeysGiveTheDefault) {
    ASSERT_TRUE(Prefs::open(dir));
    EXPECT_FALSE(Prefs::hasKey("LevelsUnlocked"));
    EXPECT_EQ(Prefs::getInt("LevelsUnlocked", 1), 1);
    EXPECT_EQ(Prefs::getInt("LevelsUnlocked"), 0);
    EXPECT_EQ(Prefs::getString("M_time", "6/12/2019 6:32:00 PM"), "6/12/2019 6:32:00 PM");
    EXPECT_EQ(Prefs::getString("M_time"), "");
}

TEST_F(PrefsTest, ReadingTheOtherKindGivesTheDefaultAndLogs) {
    ASSERT_TRUE(Prefs::open(dir));
    Prefs::setString("MotionBlur", "True");
    Prefs::setInt("Graphics", 0);
    EXPECT_EQ(Prefs::getInt("MotionBlur", 7), 7);
    EXPECT_TRUE(engine::log::contains("\"MotionBlur\" holds a text"));
    EXPECT_EQ(Prefs::getString("Graphics", "d"), "d");
    EXPECT_TRUE(engine::log::contains("\"Graphics\" holds an integer"));
    // The stored values are untouched by the wrong reads.
    EXPECT_EQ(Prefs::getString("MotionBlur"), "True");
    EXPECT_EQ(Prefs::getInt("Graphics", 1), 0);
}

TEST_F(PrefsTest, TheFileIsAPlainTableOfKeys) {
    ASSERT_TRUE(Prefs::open(dir));
    Prefs::setInt("PlayerWeapon3", 1);
    Prefs::setString("MotionBlur", "False");
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(raw, "SELECT key, kind, integer, text FROM prefs ORDER BY key", -1, &st, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "MotionBlur");
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)), "False");
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "PlayerWeapon3");
    EXPECT_EQ(sqlite3_column_int(st, 2), 1);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    sqlite3_close(raw);
}

// A store that cannot be read is kept aside and the game starts on an empty one.
struct DamageCase {
    const char* name;
    void (*damage)(const std::string& dbPath);
};

void writeGarbage(const std::string& p) {
    std::ofstream out(p, std::ios::binary);
    std::mt19937 rng(7);
    for (int i = 0; i < 5000; i++) out.put(char(rng()));
}

void truncateRealStore(const std::string& p) {
    std::string dir = fs::path(p).parent_path();
    ASSERT_TRUE(Prefs::open(dir));
    for (int i = 0; i < 400; i++) Prefs::setString("key" + std::to_string(i), std::string(200, 'x'));
    Prefs::close();  // checkpoints the journal into the file
    ASSERT_FALSE(fs::exists(p + "-wal") && fs::file_size(p + "-wal") > 0);
    auto size = fs::file_size(p);
    ASSERT_GT(size, 16384u);
    fs::resize_file(p, size / 2 + 123);
}

void breakTheTable(const std::string& p) {
    sqlite3* raw = nullptr;
    sqlite3_open(p.c_str(), &raw);
    sqlite3_exec(raw, "CREATE TABLE prefs (k TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
}

class DamagedStore : public PrefsTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStore, IsMovedAsideAndAFreshStoreWorks) {
    GetParam().damage(db());
    std::ofstream(db() + "-wal") << "stale journal";
    const auto before = fs::file_size(db());
    engine::log::clearHistory();

    EXPECT_TRUE(Prefs::open(dir));
    EXPECT_TRUE(engine::log::contains("is damaged"));
    auto copies = damagedCopies();
    // The damaged file and its journal are both kept.
    ASSERT_EQ(copies.size(), 2u);
    fs::path kept = copies[0].string().size() < copies[1].string().size() ? copies[0] : copies[1];
    EXPECT_EQ(fs::file_size(kept), before);
    EXPECT_TRUE(fs::exists(kept.string() + "-wal"));

    EXPECT_FALSE(Prefs::hasKey("key1"));
    EXPECT_TRUE(Prefs::setInt("TotalCoins", 42));
    Prefs::close();
    ASSERT_TRUE(Prefs::open(dir));
    EXPECT_EQ(Prefs::getInt("TotalCoins"), 42);
}

INSTANTIATE_TEST_SUITE_P(Prefs, DamagedStore,
                         ::testing::Values(DamageCase{"garbage", writeGarbage},
                                           DamageCase{"truncated", truncateRealStore},
                                           DamageCase{"foreign_table", breakTheTable}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, AWriteThatFailsIsReportedButSeenThisRun) {
    ASSERT_TRUE(Prefs::open(dir));
    Prefs::setInt("TotalCoins", 1);
    // Another program holds the write lock: the write cannot reach the file.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(Prefs::setInt("TotalCoins", 2));
    EXPECT_TRUE(engine::log::contains("writing \"TotalCoins\" failed"));
    EXPECT_EQ(Prefs::getInt("TotalCoins"), 2);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(Prefs::setInt("TotalCoins", 3));
}

// A write that returned must survive the process being killed at any moment.
TEST_F(PrefsTest, AcknowledgedWritesSurviveKill9) {
    std::mt19937 rng(std::random_device{}());
    for (int round = 0; round < 3; round++) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            if (!Prefs::open(dir)) _exit(3);
            for (int i = 0;; i++) {
                bool ok = (i % 2) ? Prefs::setInt("count", i)
                                  : Prefs::setString("text" + std::to_string(i % 50), std::to_string(i));
                if (!ok) _exit(4);
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(5);
            }
        }
        close(fds[1]);
        // Let it run to a random point in its thousands of writes, reading acknowledgements
        // as they come, then kill it mid-stride.
        const int killAfter = 1000 + int(rng() % 2000);
        int last = -1, got;
        while (last < killAfter && read(fds[0], &got, sizeof got) == sizeof got) last = got;
        kill(child, SIGKILL);
        while (read(fds[0], &got, sizeof got) == sizeof got) last = got;  // acks already in the pipe
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended with " << WEXITSTATUS(status);
        ASSERT_GE(last, killAfter);

        engine::log::clearHistory();
        ASSERT_TRUE(Prefs::open(dir));
        EXPECT_TRUE(damagedCopies().empty());
        int lastOdd = last % 2 ? last : last - 1;
        // The last acknowledged write, or one not yet acknowledged when the kill came.
        EXPECT_GE(Prefs::getInt("count", -1), lastOdd);
        int lastEven = last % 2 ? last - 1 : last;
        for (int i = std::max(0, lastEven - 98); i <= lastEven; i += 2) {
            int stored = std::stoi(Prefs::getString("text" + std::to_string(i % 50), "-1"));
            EXPECT_GE(stored, i) << "text" << i % 50;
        }
        Prefs::close();
    }
}

}  // namespace

namespace {

// A healthy store that is busy, unreadable or unwritable is never moved aside: the player's
// progress stays where it is, and a store that cannot be written says so on every write.
TEST_F(PrefsTest, ABusyUnreadableOrUnwritableStoreKeepsTheProgressWhereItIs) {
    ASSERT_TRUE(Prefs::open(dir));
    ASSERT_TRUE(Prefs::setInt("TotalCoins", 1500));
    Prefs::close();

    // Another program holds the file locked for a second: the open waits for it.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &other), SQLITE_OK);
    sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr);
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    });
    EXPECT_TRUE(Prefs::open(dir));
    release.join();
    EXPECT_EQ(Prefs::getInt("TotalCoins"), 1500);
    EXPECT_TRUE(Prefs::writable());
    Prefs::close();

    // A journal that is a folder: the store cannot be read, the start is refused, nothing moves.
    fs::remove(db() + "-wal");
    fs::create_directory(db() + "-wal");
    EXPECT_FALSE(Prefs::open(dir));
    EXPECT_NE(Prefs::openError().find(db()), std::string::npos) << Prefs::openError();
    EXPECT_TRUE(damagedCopies().empty());
    fs::remove(db() + "-wal");
    ASSERT_TRUE(Prefs::open(dir));
    EXPECT_EQ(Prefs::getInt("TotalCoins"), 1500);
    Prefs::close();

    // Read without the right to write (an unprivileged child, since root may write anything):
    // the progress reads as it stands, and a write is never acknowledged.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EQ(asReader([&] {
                  if (!Prefs::open(dir)) return 4;
                  if (Prefs::getInt("TotalCoins") != 1500) return 5;
                  if (Prefs::writable() || Prefs::setInt("TotalCoins", 9) || !Prefs::savingFailed()) return 6;
                  return 0;
              }),
              0);
    EXPECT_TRUE(damagedCopies().empty());

    // Newer progress waiting in a write-ahead journal that was never folded into the file:
    // the reader sees it, or (when it cannot read the journal) refuses to start; it never
    // shows the older balance.
    pid_t writer = fork();
    if (writer == 0) {
        sqlite3* w = nullptr;
        sqlite3_open(db().c_str(), &w);
        sqlite3_exec(w,
                     "PRAGMA wal_autocheckpoint=0; UPDATE prefs SET integer = 1600 WHERE key = 'TotalCoins'",
                     nullptr, nullptr, nullptr);
        _exit(0);  // gone without closing: the journal stays behind
    }
    waitpid(writer, nullptr, 0);
    ASSERT_GT(fs::file_size(db() + "-wal"), 0u);
    fs::remove(db() + "-shm");
    EXPECT_EQ(asReader([&] {
                  if (!Prefs::open(dir)) return Prefs::openError().find(db()) != std::string::npos ? 0 : 7;
                  return Prefs::getInt("TotalCoins") == 1600 ? 0 : 8;
              }),
              0);
    EXPECT_TRUE(damagedCopies().empty());
    ASSERT_TRUE(Prefs::open(dir));
    EXPECT_EQ(Prefs::getInt("TotalCoins"), 1600);
}

// No store can be made (the file is a link to a folder that does not exist): the run goes on
// with what it has, and every write says it was not saved.
TEST_F(PrefsTest, WithoutAStoreEveryWriteReportsFailure) {
    fs::create_symlink(dir + "/missing/prefs.db", db());
    EXPECT_TRUE(Prefs::open(dir));
    EXPECT_FALSE(Prefs::writable());
    EXPECT_FALSE(Prefs::setInt("TotalCoins", 1000));
    EXPECT_EQ(Prefs::getInt("TotalCoins"), 1000) << "seen for the rest of the run";
    EXPECT_TRUE(Prefs::savingFailed());
    Prefs::Batch b;
    b.setInt("PlayerWeapon3", 1);
    EXPECT_FALSE(b.commit());
    EXPECT_TRUE(fs::is_symlink(db()));
    EXPECT_TRUE(damagedCopies().empty());
    EXPECT_FALSE(engine::log::contains("kept as"));
}

}  // namespace
