// Advertising as a player meets it, on the real binary through the driver: the app-open ad
// at start, the interstitial and the big banner after a won mission, a rewarded video for
// coins; and a run whose networks never answer, which must play on regardless.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "e2e/play.h"
#include "support/game_process.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;
using json = nlohmann::json;
using testsupport::GameProcess;

namespace {

// Each test starts the real game in a fresh data folder and steers it with JSON commands, whose
// replies carry the state to check. The --ads option picks how the ad networks behave for the
// whole run, so one test gets filled ads and the other gets silence. A test plays in order: clear
// the objective, win the mission, then deal with what covers the result screen. The GameProcess is
// a local of the test body, so it is destroyed before TearDown deletes the folder it was given.
class AdsPlay : public ::testing::Test {
protected:
    void SetUp() override { dir = testsupport::freshTestFolder("longshot-ads-e2e"); }
    void TearDown() override { fs::remove_all(dir); }

    // Null means that no ad covers the game, and callers test for that with is_null(). A reply
    // without the key reads as null too, because operator[] on a mutable json object inserts a
    // null entry.
    json fullScreen(GameProcess& g) { return g.send({{"cmd", "ads"}})["full_screen"]; }
    // Looks only at whether the overlay is active, not at which ad fills it, so callers check the
    // kind or network afterwards. A timeout comes back as false and the caller decides how serious
    // that is.
    bool waitForFullScreen(GameProcess& g, double timeout) {
        return g.ok({{"cmd", "wait_until"},
                     {"path", "AdOverlay/FullScreen"},
                     {"component", "GameObject"},
                     {"field", "active"},
                     {"equals", true},
                     {"timeout", timeout}});
    }
    // Downs every counted soldier and waits for the completion screen.
    void winTheMission(GameProcess& g) {
        e2e::shootTheCounted(g);
        json shown = g.send({{"cmd", "wait_until"},
                             {"path", "UIController/LevelCompletePanel"},
                             {"component", "GameObject"},
                             {"field", "active"},
                             {"equals", true},
                             {"timeout", 12}});
        ASSERT_EQ(shown["ok"], true) << shown.dump();
    }
    int count(const json& lines, const std::string& text) {
        int n = 0;
        // The comparison adds 0 or 1, so a line holding the text twice still counts once.
        for (auto& l : lines) n += l.get<std::string>().find(text) != std::string::npos;
        return n;
    }

    fs::path dir;
};

TEST_F(AdsPlay, AWonMissionShowsOneInterstitialTheBigBannerAndAVideoPaysFiveHundred) {
    GameProcess g(dir, {"--headless", "--level", "1", "--ads", "always-fill", "--ads-latency", "0.2"});
    // The run's first app-open ad covers the start; the player closes it at once.
    ASSERT_TRUE(waitForFullScreen(g, 3));
    EXPECT_EQ(fullScreen(g)["kind"], "app_open");
    ASSERT_TRUE(g.ok({{"cmd", "tap"}, {"path", "AdOverlay/FullScreen/Close"}}));
    // The tap is only accepted here; a few frames must run before the overlay and the time scale
    // are read.
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 5}}));
    EXPECT_TRUE(fullScreen(g).is_null());
    EXPECT_EQ(g.send({{"cmd", "time"}})["time_scale"], 1.0);
    // The fallback network shows the interstitial it loads at start as soon as it can.
    ASSERT_TRUE(waitForFullScreen(g, 3));
    EXPECT_EQ(fullScreen(g)["network"], "backup");
    EXPECT_EQ(g.send({{"cmd", "time"}})["time_scale"], 0.0) << "play is frozen behind it";
    // The wait outlasts the five-second lock on the close button by 0.2 s. It passes while
    // time_scale is 0, so the ad's countdown must not depend on scaled time.
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 5.2}}));
    ASSERT_TRUE(g.ok({{"cmd", "tap"}, {"path", "AdOverlay/FullScreen/Close"}}));
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 5}}));
    EXPECT_EQ(g.send({{"cmd", "time"}})["time_scale"], 1.0);
    g.send({{"cmd", "log"}});

    e2e::closeTheObjective(g);
    winTheMission(g);

    bool interstitial = waitForFullScreen(g, 2);
    ASSERT_TRUE(interstitial) << g.send({{"cmd", "log"}}).dump();
    json ad = fullScreen(g);
    EXPECT_EQ(ad["kind"], "interstitial");
    EXPECT_EQ(ad["network"], "primary");
    // Sent with send() and not ok() because a refusal is the expected answer. The ad must survive
    // this tap, since the same button is tapped again below.
    json early = g.send({{"cmd", "tap"}, {"path", "AdOverlay/FullScreen/Close"}});
    EXPECT_EQ(early["ok"], false) << "no close button for the first five seconds";
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 5.2}}));
    json closed = g.send({{"cmd", "tap"}, {"path", "AdOverlay/FullScreen/Close"}});
    ASSERT_EQ(closed["ok"], true) << closed.dump() << fullScreen(g).dump();
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 30}}));
    json banners = g.send({{"cmd", "ads"}})["banners"];
    // Fatal on a wrong size, because the next lines read banners[0].
    ASSERT_EQ(banners.size(), 1u) << banners.dump();
    EXPECT_EQ(banners[0]["size"], "medium_rectangle");
    EXPECT_EQ(banners[0]["position"], "top_right");
    // After the two ads at the start the scale went back to 1; here the result screen lies under
    // the ad, so closing it must leave 0.
    EXPECT_EQ(g.send({{"cmd", "time"}})["time_scale"], 0.0) << "the result screen stays frozen after the ad";

    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 2}}));  // the count-up and the items' pop-in
    EXPECT_EQ(
        g.send({{"cmd", "text"}, {"path", "UIController/LevelCompletePanel/Items/Reward/CoinText"}})["value"],
        "+1000");
    ASSERT_TRUE(g.ok({{"cmd", "tap"}, {"path", "UIController/LevelCompletePanel/Items/Buttons/WatchVideo"}}));
    ASSERT_TRUE(waitForFullScreen(g, 2));
    EXPECT_EQ(fullScreen(g)["kind"], "rewarded");
    // Long enough for the video to finish, which played_to_end confirms before the close. Closing
    // earlier would forfeit the coins, as the second video shows.
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 15.2}}));
    EXPECT_EQ(fullScreen(g)["played_to_end"], true);
    ASSERT_TRUE(g.ok({{"cmd", "tap"}, {"path", "AdOverlay/FullScreen/Close"}}));
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 5}}));
    // The mission's 1000 and the video's 500 make 1500, and the label now stands without its plus
    // sign.
    EXPECT_EQ(
        g.send({{"cmd", "text"}, {"path", "UIController/LevelCompletePanel/Items/Reward/CoinText"}})["value"],
        "1500");
    // The stored total must agree with the label: a fresh folder brings no earlier coins, so 0 +
    // 1000 + 500 = 1500.
    EXPECT_EQ(g.send({{"cmd", "prefs"}, {"key", "TotalCoins"}})["value"], 1500);

    json lines = g.send({{"cmd", "log"}})["lines"];
    // Exact counts, so an event handled twice or a reward given twice fails here even if the coins
    // look right.
    EXPECT_EQ(count(lines, "HandleInterstitialAdOpened event received"), 1);
    EXPECT_EQ(count(lines, "Giving Reward"), 1);

    // A second video closed before its end pays nothing.
    ASSERT_TRUE(g.ok({{"cmd", "tap"}, {"path", "UIController/LevelCompletePanel/Items/Buttons/WatchVideo"}}));
    ASSERT_TRUE(waitForFullScreen(g, 3));
    // Six seconds is enough for the close button to take the tap but short of the video's end, so
    // the total stays at 1500 and does not become 2000.
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 6}}));
    ASSERT_TRUE(g.ok({{"cmd", "tap"}, {"path", "AdOverlay/FullScreen/Close"}}));
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 10}}));
    EXPECT_EQ(g.send({{"cmd", "prefs"}, {"key", "TotalCoins"}})["value"], 1500);
}

TEST_F(AdsPlay, NetworksThatNeverAnswerLeaveTheGameToPlayOnToTheNextMission) {
    GameProcess g(dir, {"--headless", "--level", "1", "--ads", "never-answer"});
    e2e::closeTheObjective(g);
    winTheMission(g);
    ASSERT_TRUE(g.ok({{"cmd", "advance"}, {"seconds", 2}}));
    EXPECT_TRUE(fullScreen(g).is_null());
    // With no video to show, the button must still accept the tap, and the request left hanging
    // must not keep Next from working straight after.
    ASSERT_TRUE(g.ok({{"cmd", "tap"}, {"path", "UIController/LevelCompletePanel/Items/Buttons/WatchVideo"}}));
    ASSERT_TRUE(g.ok({{"cmd", "tap"}, {"path", "UIController/LevelCompletePanel/Items/Buttons/Next"}}));
    // The new enemy total is the sign that the next mission is up; the scene index and time scale
    // are read only after it.
    json next = g.send({{"cmd", "wait_until"},
                        {"path", "GameManager"},
                        {"component", "GameManager"},
                        {"field", "EnemiesTotal"},
                        {"equals", 4},
                        {"timeout", 5}});
    EXPECT_EQ(next["ok"], true) << next.dump();
    EXPECT_EQ(g.send({{"cmd", "scene"}})["index"], 2);
    ASSERT_TRUE(g.ok({{"cmd", "step"}, {"frames", 2}}));
    // The next mission has to run at normal speed, whatever the result screen did to the time
    // scale.
    EXPECT_EQ(g.send({{"cmd", "time"}})["time_scale"], 1.0);
    json ads = g.send({{"cmd", "ads"}});
    EXPECT_TRUE(ads["full_screen"].is_null());
    EXPECT_TRUE(ads["banners"].empty());
    // Silence must stay recorded as silence: a request listed as filled or failed would mean the
    // run did not test what it claims.
    for (auto& r : ads["requests"]) EXPECT_EQ(r["outcome"], "unanswered") << r.dump();
}

}  // namespace
