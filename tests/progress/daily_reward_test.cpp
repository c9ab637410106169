// The daily gift against the real store and the engine's clock, on a panel laid out as the
// menu lays it out: seven day buttons (each with its highlight as first child), the
// countdown text, the claim button and the count-up text.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "progress/daily_rewared.h"
#include "progress/progress.h"

using namespace engine;
using game::DailyRewared;
using game::DailyRewaredPattern;
namespace keys = game::progress::keys;

namespace {

constexpr double kDt = 1.0 / 60.0;
// The moment at which the clock stands when each test begins. Stored times are worked out from it.
const char* kNow = "2026-12-22T10:00:00";

// Each test gets its own store in a temporary directory and a clock set to `kNow`. The order is
// the same throughout: write the stored day and time, build the inactive panel, open it, then let
// frames pass.
class DailyRewardTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        World::get().reset();
        Time::setTimeScale(1);
        // A writable array and not a literal, since mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/longshot-daily-XXXXXX";
        dir = mkdtemp(tmpl);
        Prefs::open(dir.string());
        Clock::set(*DateTime::parse(kNow));
    }
    void TearDown() override {
        // The objects go before the store closes, so that whatever they do while being torn down
        // still finds it open.
        World::get().reset();
        Prefs::close();
        Clock::reset();
        std::filesystem::remove_all(dir);
    }

    // The panel, inactive until `open`.
    DailyRewared& build(DailyRewaredPattern pattern) {
        World::get().replaceActiveScene("menu", 0);
        panel = GameObject::create("DailyPanel");
        // Made inactive before the component is added, so that the reward logic does not start
        // until every list and reference below is filled in.
        panel->setActive(false);
        reward = panel->addComponent<DailyRewared>();
        reward->_DailyRewardPAttern = pattern;
        // Day d pays entry d - 1, so day 1 is worth 100 coins and day 4 is worth 300.
        reward->dailyCoinsRewaredList = {100, 150, 200, 300, 400, 500, 1000};
        for (int d = 1; d <= 7; d++) {
            auto* b = GameObject::create("Day" + std::to_string(d), panel);
            b->addComponent<ui::Image>();
            reward->_dailyrewaredBtns.push_back(b->addComponent<ui::Button>());
            GameObject::create("Glow", b);
            reward->rewardSprites.push_back("DailyCoins" + std::to_string(d));
        }
        reward->remainingTimetxt = GameObject::create("Time", panel)->addComponent<ui::Text>();
        reward->rewardCoinsText = GameObject::create("Coins", panel)->addComponent<ui::Text>();
        reward->currentReward = GameObject::create("Picture", panel)->addComponent<ui::Image>();
        reward->cb = GameObject::create("Claim", panel);
        reward->nextRewardTime = GameObject::create("NextGift", panel);
        // Starts hidden, so that a test can tell whether the panel showed it.
        reward->nextRewardTime->setActive(false);
        return *reward;
    }
    void open() {
        panel->setActive(true);
        step(1);
    }
    void close() {
        panel->setActive(false);
        step(1);
    }
    void step(int frames) { World::get().step(frames, kDt); }
    // Real seconds pass: frames of the fixed frame time, the clock running on with them.
    void pass(double seconds) { step(int(seconds / kDt + 0.5)); }

    // Which day buttons a player can press, as "1......" (day number or a dot).
    std::string pressable() const {
        std::string s;
        for (int d = 0; d < 7; d++) s += reward->_dailyrewaredBtns[d]->interactable ? char('1' + d) : '.';
        return s;
    }
    static void stamp(double secondsAgo) {
        DateTime now = *DateTime::parse(kNow);
        // The cast drops fractions towards zero, so 86397.5 seconds ago is stored as 86397. A
        // negative span gives a time in the future, which is how a clock set back is imitated.
        game::progress::set(keys::M_time,
                            DateTime::fromSeconds(now.toSeconds() - (long long)secondsAgo).text());
    }

    std::filesystem::path dir;
    GameObject* panel = nullptr;
    DailyRewared* reward = nullptr;
};

TEST_F(DailyRewardTest, TheFirstVisitPicksDayOneAndStampsTheTime) {
    build(DailyRewaredPattern::System_3);
    open();
    EXPECT_EQ(reward->rewaredNo, 1);
    EXPECT_EQ(pressable(), "1......");
    EXPECT_EQ(reward->currentReward->sprite, "DailyCoins1");
    EXPECT_EQ(game::progress::get(keys::M_Day), 1);
    // The stamp holds whole seconds, so the one frame run by `open` does not show in it.
    EXPECT_EQ(game::progress::get(keys::M_time), kNow);
}

// System_3 from a stored day and the days since the last gift.
struct DayCase {
    const char* name;
    int storedDay;
    // May be a fraction, or negative for a stamp that lies in the future.
    double daysAgo;
    int picked;  // 0: none due
    // The stored day is not always the picked one: day seven reached by a single day stores 0,
    // while day seven reached by a longer gap stores 1, so the next gift is day one or day two.
    int storedAfter;
};
class DayPicks : public DailyRewardTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(DayPicks, FollowTheRewardDays) {
    const DayCase& c = GetParam();
    // Both values have to be in the store before the panel opens, because it decides on the gift
    // then.
    game::progress::set(keys::M_Day, c.storedDay);
    stamp(c.daysAgo * 86400);
    build(DailyRewaredPattern::System_3);
    open();
    EXPECT_EQ(reward->rewaredNo, c.picked);
    EXPECT_EQ(game::progress::get(keys::M_Day), c.storedAfter);
    if (c.picked == 0) {
        EXPECT_EQ(pressable(), ".......");
    }
}

// A gap longer than a day moves on by the days elapsed and stops at seven: 5 and 3 days would be
// 8, 2 and 30 days would be 32, and both pay day seven. The function at the end names each test
// after its case, so the names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(System3, DayPicks,
                         ::testing::Values(DayCase{"day_six_then_a_day_gives_seven", 6, 1, 7, 0},
                                           DayCase{"after_seven_comes_day_one", 0, 1, 1, 1},
                                           DayCase{"day_five_and_three_days_gives_seven", 5, 3, 7, 1},
                                           DayCase{"after_that_jump_comes_day_two", 1, 1, 2, 2},
                                           DayCase{"a_clock_moved_on_a_month_pays_one_gift", 2, 30, 7, 1},
                                           DayCase{"a_minute_short_of_a_day_is_not_due", 3, 1 - 60.0 / 86400,
                                                   0, 3},
                                           DayCase{"a_clock_set_back_is_not_due", 3, -2, 0, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyRewardTest, TheCountdownShowsTheTimeLeftAndNeverGoesNegative) {
    EXPECT_EQ(DailyRewared::countdownText(60), "00:01:00");
    EXPECT_EQ(DailyRewared::countdownText(86399), "23:59:59");
    EXPECT_EQ(DailyRewared::countdownText(-5), "00:00:00");
    // A clock set back two days: a span of more than a day shows its hours, minutes, seconds.
    EXPECT_EQ(DailyRewared::countdownText(3 * 86400 + 3600), "01:00:00");

    game::progress::set(keys::M_Day, 3);
    stamp(86400 - 60);  // 23:59 ago
    build(DailyRewaredPattern::System_3);
    open();
    pass(1.0);
    // One minute was left at the start, and a little over one second has run since.
    EXPECT_EQ(reward->remainingTimetxt->text, "00:00:59");
    EXPECT_TRUE(reward->nextRewardTime->activeSelf());
}

TEST_F(DailyRewardTest, AnOpenPanelGrantsTheGiftAtTheFirstTickAfterTheDay) {
    game::progress::set(keys::M_Day, 3);
    // The stamp is cut to whole seconds, which leaves three to wait. After two nothing is due, and
    // the third brings the day to its end.
    stamp(86400 - 2.5);
    build(DailyRewaredPattern::System_3);
    open();
    EXPECT_EQ(reward->rewaredNo, 0);
    pass(2.0);
    EXPECT_EQ(reward->rewaredNo, 0) << "still a second and a half short";
    pass(1.0);
    EXPECT_EQ(reward->rewaredNo, 4);
    EXPECT_EQ(pressable(), "...4...");
    EXPECT_EQ(reward->remainingTimetxt->text, "00:00:00")
        << "the grant tick shows what was left, never below 0";
    pass(1.0);
    // The grant stamps a new time, so the countdown starts again from a full day and has lost one
    // second.
    EXPECT_EQ(reward->remainingTimetxt->text, "23:59:59");
}

TEST_F(DailyRewardTest, AClaimPaysOnceAndIsOnTheBalanceWhenItReturns) {
    game::progress::set(keys::TotalCoins, 2000);
    game::progress::set(keys::M_Day, 3);
    // A few seconds past the day, so the gift is due as soon as the panel opens.
    stamp(86400 + 5);
    build(DailyRewaredPattern::System_3);
    open();
    ASSERT_EQ(reward->rewaredNo, 4);  // 300 coins
    reward->ClaimRewared();
    EXPECT_EQ(game::progress::get(keys::TotalCoins), 2300) << "paid before the count-up has run";
    // Read through the store by its plain name, to show that the payment got there and not just
    // into the progress layer.
    EXPECT_EQ(Prefs::getInt("TotalCoins", 0), 2300);
    // The second claim comes at once, with the count-up still to run, when a double payment would
    // be most likely.
    reward->ClaimRewared();
    EXPECT_FALSE(reward->cb->activeSelf());
    EXPECT_EQ(pressable(), ".......");

    // The count-up runs from balance + 25 to balance + 500 and settles on the new balance.
    std::vector<int> shown;
    for (int f = 0; f < 40; f++) {
        // The text is read before the step, so the first entry is what shows straight after the
        // claim.
        shown.push_back(std::stoi(reward->rewardCoinsText->text));
        step(1);
    }
    // The peak is 2000 + 500. The display runs past the real balance before it settles on 2300, so
    // the text must not be taken for the balance.
    EXPECT_EQ(*std::max_element(shown.begin(), shown.end()), 2500);
    EXPECT_EQ(std::stoi(reward->rewardCoinsText->text), 2300);
    EXPECT_EQ(game::progress::get(keys::TotalCoins), 2300) << "claiming twice pays once";

    // The next visit finds nothing due until another day has passed.
    close();
    // Reopening makes the panel decide again. The earlier grant renewed the stamp, so no day has
    // passed by now.
    open();
    EXPECT_EQ(pressable(), ".......");
    EXPECT_FALSE(reward->cb->activeSelf()) << "nothing left to press";
}

TEST_F(DailyRewardTest, APatternThatPicksNoDayPaysNothing) {
    game::progress::set(keys::M_Day, 2);
    stamp(86400 * 2);
    game::progress::set(keys::TotalCoins, 50);
    build(DailyRewaredPattern::System_1);
    open();
    EXPECT_EQ(reward->rewaredNo, 0);
    // The stored day still moves on from 2 to 3, although no gift is picked and the claim below
    // has nothing to pay.
    EXPECT_EQ(game::progress::get(keys::M_Day), 3);
    reward->ClaimRewared();
    step(30);
    EXPECT_EQ(game::progress::get(keys::TotalCoins), 50);
}

TEST_F(DailyRewardTest, AClaimSurvivesTheGameBeingKilledRightAfterIt) {
    stamp(86400 * 1.5);
    game::progress::set(keys::M_Day, 1);
    // Closed before the fork, so that parent and child do not share an open store. The child opens
    // its own.
    Prefs::close();
    pid_t child = fork();
    if (child == 0) {
        Prefs::open(dir.string());
        build(DailyRewaredPattern::System_3);
        open();
        reward->ClaimRewared();
        // SIGKILL cannot be caught, so no destructor or exit handler gets to write anything. What
        // the parent finds later must have been saved by the claim itself.
        kill(getpid(), SIGKILL);  // no count-up, no orderly close
    }
    int status = 0;
    // The parent reads the store only after the child is gone.
    waitpid(child, &status, 0);
    // A child that exited normally would have skipped the kill, and the test would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status));
    Prefs::open(dir.string());
    // One and a half days count as one, so day 1 is followed by day 2, worth 150 coins on an empty
    // balance.
    EXPECT_EQ(game::progress::get(keys::TotalCoins), 150);
    EXPECT_EQ(game::progress::get(keys::M_Day), 2);
    EXPECT_EQ(game::progress::get(keys::M_time), kNow);
}

}  // namespace
