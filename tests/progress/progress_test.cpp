// The saved-progress keys over the real store: composite rifle keys, what a fresh install
// reads, coins that survive a restart and never go below zero, and the settings defaults.
#include "progress/progress.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <set>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

namespace {

namespace progress = game::progress;
namespace keys = game::progress::keys;

// Each test works on its own store in a new temporary directory. Values are written through
// progress, and reopen closes and opens the same directory, so the reads after it come from the
// file and not from memory. Some checks go past progress to engine::Prefs or to a second SQLite
// connection, to see the raw keys or to hold the file's lock.
class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setEcho(false);
        engine::log::clearHistory();
        char tmpl[] = "/tmp/longshot-progress-XXXXXX";
        // mkdtemp overwrites the X's in place, so it needs a writable array; dir keeps a copy
        // because tmpl ends with SetUp.
        dir = mkdtemp(tmpl);
        ASSERT_TRUE(engine::Prefs::open(dir));
    }
    // Runs even when an assertion in SetUp fails; the store is closed before its directory is
    // deleted.
    void TearDown() override {
        engine::Prefs::close();
        std::filesystem::remove_all(dir);
    }
    // A failed ASSERT here leaves this helper alone, and the calling test carries on.
    void reopen() {
        engine::Prefs::close();
        ASSERT_TRUE(engine::Prefs::open(dir));
    }
    std::string dir;
};

TEST_F(ProgressTest, RifleKeysAreThePrefixAndThePlainNumber) {
    struct Case {
        int n;
        const char* key;
    } cases[] = {{0, "PlayerWeapon0"}, {3, "PlayerWeapon3"}, {7, "PlayerWeapon7"}, {12, "PlayerWeapon12"}};
    for (const Case& c : cases) {
        EXPECT_EQ(progress::playerWeapon(c.n).name, c.key);
        EXPECT_EQ(progress::get(progress::playerWeapon(c.n)), 0) << "not owned on a fresh install";
    }
    progress::set(progress::playerWeapon(3), 1);
    reopen();
    EXPECT_EQ(engine::Prefs::getInt("PlayerWeapon3"), 1);
    // The number is not padded: "PlayerWeapon03" would be a separate entry, and a rifle saved
    // under it would read as not owned.
    EXPECT_FALSE(engine::Prefs::hasKey("PlayerWeapon03"));
}

TEST_F(ProgressTest, AFreshInstallReadsEveryDefault) {
    EXPECT_EQ(progress::coins(), 0);
    // One key, two fallbacks: the explicit argument gives 1, and leaving it out gives 0.
    EXPECT_EQ(progress::get(keys::LevelsUnlocked, progress::LevelsUnlockedInMenu), 1)
        << "the menu opens level 1";
    EXPECT_EQ(progress::get(keys::LevelsUnlocked), 0) << "completion starts from 0";
    EXPECT_EQ(progress::get(keys::Graphics), 1);
    EXPECT_EQ(progress::get(keys::Screenshot), 1);
    EXPECT_EQ(progress::get(keys::M_Day), 1);
    EXPECT_EQ(progress::get(keys::showConsent), 0);
    // has tells a stored value from a fallback, which get alone cannot do.
    EXPECT_FALSE(progress::has(keys::M_time));
    EXPECT_EQ(progress::get(keys::M_time), "2019-06-12T18:32:00");
    // Nothing was written by reading.
    EXPECT_FALSE(engine::Prefs::hasKey("TotalCoins"));
}

TEST_F(ProgressTest, CoinsAreDurableAndNeverNegative) {
    EXPECT_EQ(progress::addCoins(1000), 1000);
    reopen();
    EXPECT_EQ(progress::coins(), 1000);
    EXPECT_FALSE(progress::spendCoins(1200)) << "a price above the balance is refused";
    // A negative price would raise the balance if it were subtracted, so it is refused like one
    // that is too high.
    EXPECT_FALSE(progress::spendCoins(-5));
    EXPECT_EQ(progress::coins(), 1000);
    EXPECT_TRUE(progress::spendCoins(1000));
    EXPECT_EQ(progress::coins(), 0);
    progress::set(keys::TotalCoins, 2147483000);
    // The plain sum is 2147484000, which is 353 above the largest 32-bit int, so the balance stops
    // at the limit.
    EXPECT_EQ(progress::addCoins(1000), 2147483647) << "stays within 32 bits";
}

// A reward whose write is refused is not lost: it is written again with the next save.
TEST_F(ProgressTest, ARefusedRewardIsSavedWithTheNextWrite) {
    progress::addCoins(1000);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/prefs.db").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without changing a row, so the store's next
    // write is refused while reads go on.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(progress::addCoins(500), 1500);
    EXPECT_FALSE(progress::coinsSaved());
    EXPECT_TRUE(engine::log::contains("500 coins could not be saved"));
    // The lock must go before the next set, or that write would be refused too.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The key is unrelated to coins: a successful write of another entry carries the waiting 500
    // with it.
    EXPECT_TRUE(progress::set(keys::showhandonce, 1));
    EXPECT_TRUE(progress::coinsSaved());
    reopen();
    EXPECT_EQ(progress::coins(), 1500);
}

TEST_F(ProgressTest, SettingsDefaultsFollowMemoryUntilTheSettingsAreSaved) {
    struct Case {
        bool changedOnce;
        int memoryMb;
        int res, view;
        const char* blur;
    } cases[] = {
        {false, 2001, 1, 1, "True"},
        {false, 2000, 0, 0, "False"},
        {true, 512, 1, 1, "True"},
    };
    for (const Case& c : cases) {
        // 2001 and 2000 sit on either side of the memory limit; in the third row changedOnce
        // outweighs the low 512.
        auto d = progress::settingsDefaults(c.changedOnce, c.memoryMb);
        EXPECT_EQ(d.screenRes, c.res) << c.memoryMb;
        EXPECT_EQ(d.viewDistance, c.view) << c.memoryMb;
        EXPECT_EQ(d.motionBlur, c.blur) << c.memoryMb;
    }
}

TEST_F(ProgressTest, MotionBlurTextReadsBackAsAFlag) {
    progress::set(keys::MotionBlur, progress::flagText(false));
    reopen();
    EXPECT_EQ(progress::get(keys::MotionBlur), "False");
    EXPECT_FALSE(progress::parseFlag(progress::get(keys::MotionBlur), true));
    EXPECT_TRUE(progress::parseFlag(" true ", false));
    EXPECT_FALSE(progress::parseFlag("maybe", false));
    EXPECT_TRUE(progress::parseFlag("", true));
    EXPECT_TRUE(engine::log::contains("neither True nor False"));
}

TEST_F(ProgressTest, EveryKeyIsListedOnceWithOneKind) {
    std::set<std::string> names;
    for (const auto& e : progress::catalogue()) EXPECT_TRUE(names.insert(e.name).second) << e.name;
    // An empty catalogue would pass the loop above, so a few known names are looked up as well.
    EXPECT_TRUE(names.count("TotalCoins") && names.count("MotionBlur") &&
                names.count("Coming_From_OtherScene"));
}

}  // namespace
