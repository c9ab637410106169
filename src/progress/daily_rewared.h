#pragma once
// The menu's daily gift. Each time the panel opens it works out whether a whole day has
// passed since the last gift became available ("M_time"); if so it picks the reward day
// (1..7, "M_Day"), lights that day's button and picture and lets the player claim it: a
// flight of coins, a count-up and the day's coins on the balance. Otherwise every day is
// locked and a countdown shows the time to the next gift, granting it on the first tick
// after the day is up. It also pays the welcome bonus.
//
// The wall clock is the engine's clock (set with --clock or the driver's "clock"), so QA
// can move days. A gift is spent when it is picked, not when it is claimed: "M_time" and
// "M_Day" are written at the pick.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class MainMenuController;

// How the reward day moves on after the first gift; only System_3 picks a day.
enum class DailyRewaredPattern { System_1 = 0, System_2 = 1, System_3 = 2 };

class DailyRewared : public engine::Behaviour {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    engine::Ref<engine::ui::RectTransform> coinsInitialPos, coinsFinalPos;
    ObjectRef coins;  // one flying coin, copied for each
    ObjectRef dailyRewardParent;
    ObjectRef nextRewardTime;
    engine::Ref<engine::ui::Image> rewardBigImage;
    int _iDayDurationInSeconds = 86400;
    engine::Ref<engine::ui::Text> remainingTimetxt, remaingTimeTextInPopup;
    engine::Ref<engine::ui::Text> rewardCoinsText;
    ObjectRef go_WellComeBonusPanel;
    std::vector<engine::Ref<engine::ui::Button>> _dailyrewaredBtns;  // day 1 first
    engine::Ref<engine::ui::Image> currentReward;
    std::vector<std::string> rewardSprites;  // sprite names, day 1 first
    ObjectRef dailyrewardbtn;
    ObjectRef cb;
    engine::Ref<MainMenuController> _mmc;
    std::string _str_PreviousAvailedTime = "M_time";
    std::string DaysPref = "M_Day";
    double travelTime = 0;  // seconds: local time now minus "M_time"
    int Days = 0;           // whole days of travelTime, truncated toward zero
    ObjectRef _rewarededPanel;
    int rewaredNo = 0;
    std::vector<int> dailyCoinsRewaredList;
    bool claimbtn = true;
    DailyRewaredPattern _DailyRewardPAttern = DailyRewaredPattern::System_1;

    void awake() override;
    void onEnable() override;

    void DailyGiftAvail();
    void GetYourGift(int days);
    void Rewared(int rewaredNo);
    void ClaimRewared();
    void ClaimWellComBonus();
    void CloseRewaredPopup();

    engine::Task ShowRemainingTime();
    engine::Task EnableDailyRewardRemainingTimeText();
    engine::Task CoinFlyingAnimation();
    engine::Task CoinsAnimation(int newCoins);
    engine::Task DR();
    engine::Task WaitForSecondsAndExecute(float waitTime);

    // Whether a gift waits to be picked: a whole day since "M_time" (or none picked ever).
    static bool giftDue();
    // The countdown's text for `seconds` left: hours, minutes and seconds of the span, never
    // below zero.
    static std::string countdownText(double seconds);

    static void describe(engine::Describe<DailyRewared>& d);

private:
    // Seconds since the last gift became available, by the engine's clock.
    double measureTravelTime() const;
    void setAllDayButtons(bool interactable);
    MainMenuController* menu() const;
    int balanceBeforeClaim_ = 0;
};

// The daily-reward button's badge: shown while a gift is due (checked once a second, in
// real time, so it also appears while a dialog holds the game still).
class DailyGiftBadge : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> badge;

    void onEnable() override;
    engine::Task Watch();

    static void describe(engine::Describe<DailyGiftBadge>& d);
};

// The day pictures "DailyCoins1" .. "DailyCoins7": a pile of coins that grows with the day.
void makeDailyRewardSprites();

}  // namespace game
