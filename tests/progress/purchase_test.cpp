// A rifle bought with coins is two entries of the store: the coins down and the rifle owned.
// These tests kill a real process in the middle of a purchase and right after one, and read
// the file back: the pair is always both there or both absent.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "progress/progress.h"

namespace {

namespace progress = game::progress;
namespace keys = game::progress::keys;
namespace Prefs = engine::Prefs;

// Every connection the child process opens gets the SQL function crash(), which kills the
// process on the spot; a trigger in the store's file calls it when "TotalCoins" is written,
// so the kill lands after the rifle's row and before the coins' row.
void crashFunction(sqlite3_context*, int, sqlite3_value**) {
    raise(SIGKILL);
}
int addCrashFunction(sqlite3* db, char**, const void*) {
    return sqlite3_create_function(db, "crash", 0, SQLITE_UTF8, nullptr, crashFunction, nullptr, nullptr);
}

class PurchaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setEcho(false);
        char tmpl[] = "/tmp/longshot-purchase-XXXXXX";
        dir = mkdtemp(tmpl);
        ASSERT_TRUE(Prefs::open(dir));
        ASSERT_TRUE(progress::set(keys::TotalCoins, 5000));
        Prefs::close();
    }
    void TearDown() override {
        Prefs::close();
        std::filesystem::remove_all(dir);
    }
    void sql(const char* statement) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir + "/prefs.db").c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
    void armCrashOnCoins() {
        sql("CREATE TRIGGER crash_on_insert BEFORE INSERT ON prefs WHEN NEW.key = 'TotalCoins' "
            "BEGIN SELECT crash(); END;"
            "CREATE TRIGGER crash_on_update BEFORE UPDATE ON prefs WHEN NEW.key = 'TotalCoins' "
            "BEGIN SELECT crash(); END;");
    }
    // Runs `purchase` in a child process over the store and returns whether the child
    // reported that it returned before the kill came.
    bool runKilled(const std::function<void()>& purchase) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            sqlite3_auto_extension(reinterpret_cast<void (*)()>(addCrashFunction));
            if (!Prefs::open(dir)) _exit(3);
            purchase();
            char done = 1;
            if (write(fds[1], &done, 1) != 1) _exit(4);
            raise(SIGKILL);  // the player's phone dies right after the purchase
        }
        close(fds[1]);
        char done = 0;
        bool returned = read(fds[0], &done, 1) == 1;
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "child exit " << WEXITSTATUS(status);
        return returned;
    }
    std::string dir;
};

TEST_F(PurchaseTest, AKillBetweenTheTwoWritesLeavesNeither) {
    struct Case {
        const char* name;
        std::function<void()> purchase;
        bool rifleOwned;  // what the file holds after the kill
        int coins;
    } cases[] = {
        // The two writes made one after the other: the kill between them gives the rifle away.
        // This shows the kill really lands between the writes.
        {"two plain writes",
         [] {
             progress::set(progress::playerWeapon(3), 1);
             progress::set(keys::TotalCoins, progress::coins() - 3500);
         },
         true, 5000},
        {"one purchase", [] { progress::buyWithCoins(progress::playerWeapon(3), 3500); }, false, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();  // a fresh store with 5000 coins for each case
        SetUp();
        armCrashOnCoins();
        EXPECT_FALSE(runKilled(c.purchase)) << "killed before the purchase returned";
        sql("DROP TRIGGER crash_on_insert; DROP TRIGGER crash_on_update;");
        ASSERT_TRUE(Prefs::open(dir));
        EXPECT_EQ(progress::get(progress::playerWeapon(3)), c.rifleOwned ? 1 : 0);
        EXPECT_EQ(progress::coins(), c.coins);
        Prefs::close();
    }
}

TEST_F(PurchaseTest, APurchaseThatReturnedSurvivesAKill) {
    EXPECT_TRUE(runKilled([] {
        if (!progress::buyWithCoins(progress::playerWeapon(4), 3500)) _exit(5);
    }));
    ASSERT_TRUE(Prefs::open(dir));
    EXPECT_EQ(progress::get(progress::playerWeapon(4)), 1);
    EXPECT_EQ(progress::coins(), 1500);
}

TEST_F(PurchaseTest, ARefusedOrFailedPurchaseStoresNothing) {
    ASSERT_TRUE(Prefs::open(dir));
    EXPECT_FALSE(progress::buyWithCoins(progress::playerWeapon(5), 5001)) << "above the balance";
    EXPECT_FALSE(progress::buyWithCoins(progress::playerWeapon(5), -1));
    // Another program holds the store's write lock: the purchase cannot be made durable, so it
    // is not made at all, not even for this run.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/prefs.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(progress::buyWithCoins(progress::playerWeapon(5), 1000));
    EXPECT_EQ(progress::get(progress::playerWeapon(5)), 0);
    EXPECT_EQ(progress::coins(), 5000);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(progress::buyWithCoins(progress::playerWeapon(5), 5000)) << "exactly the balance";
    EXPECT_EQ(progress::coins(), 0);
    Prefs::close();
    ASSERT_TRUE(Prefs::open(dir));
    EXPECT_EQ(progress::get(progress::playerWeapon(5)), 1);
    EXPECT_EQ(progress::coins(), 0);
}

}  // namespace
