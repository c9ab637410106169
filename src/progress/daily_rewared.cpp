/*
 * Runs the menu's daily gift. Enabling the panel compares the engine clock with the stored M_time
 * and either picks a gift at once or locks the day buttons and starts a one-second loop that
 * counts down and picks it later. GetYourGift moves M_Day and restamps M_time; Rewared notes the
 * picked day in rewaredNo, which ClaimRewared turns into coins. The coin flight and the count-up
 * are display, and neither writes the balance. The badge polls the same stored stamp on its own,
 * without needing the panel. The day pictures are painted in code when the panel awakes.
 */
#include "progress/daily_rewared.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_enums.h"
#include "frontend/main_menu_controller.h"
#include "platform/tween/tween.h"
#include "progress/progress.h"

namespace engine::ui {
template <>
struct EnumNames<game::DailyRewaredPattern> {
    // Listed in the order of the enum values 0, 1, 2; a new pattern needs its name at the matching
    // place.
    static constexpr std::array names{"System_1", "System_2", "System_3"};
};
}  // namespace engine::ui
namespace engine {
// Has to stand before describe uses a field of this type: C++ does not allow a template to be
// specialised after it has been instantiated for the same type.
template <>
struct Codec<game::DailyRewaredPattern> : ui::NamedEnumCodec<game::DailyRewaredPattern> {};
}  // namespace engine

namespace game {

namespace {
constexpr int kFlyingCoins = 20;
constexpr int kCountUpSteps = 20;
// Twenty steps of 25 raise the shown number by 500 whatever the day paid; CoinsAnimation sets the
// real balance at the end.
constexpr int kCountUpStep = 25;

// An unset reference is skipped, so callers can pass optional scene objects without a check.
void show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->setActive(on);
}
void setText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
    if (t) t->text = s;
}
}  // namespace

void makeDailyRewardSprites() {
    // The first picture stands for the whole set, as all seven are added in one call; later panels
    // that awake return here.
    if (engine::ui::Sprite::find("DailyCoins1")) return;
    constexpr int kSize = 128;
    for (int day = 1; day <= 7; day++) {
        // Coins in rows from the bottom: 1, 2, 3 ... as the day grows, drawn back to front.
        std::vector<glm::vec2> centres;
        // Rows are chosen so that the pile holds the day's count when each row has one coin fewer
        // than the row below. Day 6 gives 3 + 2 + 1; day 7 has four rows but is used up after 4 +
        // 3; day 4 gives 3 + 1.
        int rows = day <= 1 ? 1 : day <= 3 ? 2 : day <= 6 ? 3 : 4;
        int left = day;
        for (int r = 0; r < rows && left > 0; r++) {
            int inRow = std::min(left, rows - r + (day == 7 ? 0 : 0));
            // Centres the row on x = 0 with half a unit between coins: three coins land at -0.5, 0
            // and 0.5.
            for (int i = 0; i < inRow; i++)
                centres.push_back({(i - (inRow - 1) * 0.5f) * 0.5f, -0.45f + r * 0.36f});
            left -= inRow;
        }
        // Piles of three or more rows get smaller coins, to fit the same square.
        float radius = rows >= 3 ? 0.3f : 0.38f;
        std::vector<uint8_t> rgba(kSize * kSize * 4, 0);
        for (int y = 0; y < kSize; y++)
            for (int x = 0; x < kSize; x++) {
                // Samples the pixel's centre in a square from -1 to 1: x = 0 gives about -0.996
                // and x = 127 about 0.996.
                glm::vec2 p((x + 0.5f) / kSize * 2.f - 1.f, (y + 0.5f) / kSize * 2.f - 1.f);
                glm::vec4 out(0.f);
                for (glm::vec2 c : centres) {
                    // A coin seen a little from above: an ellipse with its edge below it.
                    glm::vec2 q = (p - c) / glm::vec2(radius, radius * 0.8f);
                    glm::vec2 e = (p - c - glm::vec2(0, -0.07f)) / glm::vec2(radius, radius * 0.8f);
                    float face = glm::length(q), edge = glm::length(e);
                    glm::vec3 col;
                    float a;
                    // The face is tested before the edge because the two ellipses overlap; the
                    // edge colour appears just where the shifted ellipse sticks out from under the
                    // face.
                    if (face < 1.f) {
                        float ring = std::abs(face - 0.72f) < 0.07f ? 0.75f : 1.f;
                        // Brightness falls from 1.05 at q.y = -1 to 0.8 at q.y = 1 and shifts by
                        // up to 0.075 from side to side. It can exceed 1, which is why the
                        // channels are clamped when stored.
                        float light = 1.05f - 0.25f * (q.y + 1.f) * 0.5f + 0.15f * q.x * -0.5f;
                        col = glm::vec3(1.f, 0.8f, 0.25f) * ring * light;
                        // Opacity climbs from 0 at the rim to 1 within the outer 2.5 percent of
                        // the radius (1 / 40), which smooths the outline.
                        a = std::clamp((1.f - face) * 40.f, 0.f, 1.f);
                    } else if (edge < 1.f) {
                        col = glm::vec3(0.72f, 0.47f, 0.1f);
                        a = std::clamp((1.f - edge) * 40.f, 0.f, 1.f);
                    } else {
                        continue;
                    }
                    // Later coins are blended over earlier ones, so the order of the centres
                    // decides which coin lies in front. A coin that misses the pixel leaves the
                    // colour so far untouched.
                    out = glm::vec4(glm::mix(glm::vec3(out), col, a), std::max(out.a, a));
                }
                uint8_t* px = &rgba[(y * kSize + x) * 4];
                for (int k = 0; k < 4; k++) px[k] = uint8_t(std::clamp(out[k], 0.f, 1.f) * 255.f + 0.5f);
            }
        engine::ui::Sprite::add("DailyCoins" + std::to_string(day), kSize, kSize, rgba);
    }
}

void DailyRewared::awake() {
    makeDailyRewardSprites();
}

// Being static, this works without a panel and so uses a fixed 86400 seconds, not the panel's
// _iDayDurationInSeconds. An absent or unreadable stamp counts as due, in step with
// measureTravelTime, which falls back to an old stamp in both cases.
bool DailyRewared::giftDue() {
    if (!progress::has(progress::keys::M_time)) return true;
    auto last = engine::DateTime::parse(progress::get(progress::keys::M_time));
    if (!last) return true;
    return engine::Clock::now().toSeconds() - last->toSeconds() >= 86400;
}

void DailyGiftBadge::onEnable() {
    // Set here as well because Watch sleeps a second before its first check; otherwise the badge
    // could show a stale state for that second.
    if (badge) badge->setActive(DailyRewared::giftDue());
    startSequence("Watch", Watch());
}

engine::Task DailyGiftBadge::Watch() {
    for (;;) {
        co_await engine::wait_realtime(1.0);
        if (badge) badge->setActive(DailyRewared::giftDue());
    }
}

ENGINE_REGISTER(DailyGiftBadge)
void DailyGiftBadge::describe(engine::Describe<DailyGiftBadge>& d) {
    d.field("badge", &DailyGiftBadge::badge);
}

void DailyRewared::onEnable() {
    // Re-arms the claim that ClaimRewared disarms, before DailyGiftAvail may pick a day.
    claimbtn = true;
    show(_rewarededPanel, false);
    DailyGiftAvail();
}

double DailyRewared::measureTravelTime() const {
    std::string stored = progress::get(progress::keys::M_time);
    auto last = engine::DateTime::parse(stored);
    if (!last) {
        // A damaged stamp would otherwise lock the gift for good: read it as the default
        // stamp, so a gift is due and the pick writes a fresh one.
        engine::log::error("DailyRewared: cannot read \"M_time\" = \"", stored, "\"; taking it as ",
                           progress::keys::M_time.fallback);
        last = engine::DateTime::parse(progress::keys::M_time.fallback);
    }
    // Negative when the clock stands before the stamp; Days is then zero or less, and the gift
    // stays locked.
    return double(engine::Clock::now().toSeconds() - last->toSeconds());
}

void DailyRewared::DailyGiftAvail() {
    travelTime = measureTravelTime();
    // Whole days, truncated: 86399 seconds give 0 and keep the gift locked, 86400 give 1, and
    // 200000 give 2.
    Days = int(std::trunc(travelTime / 86400.0));
    if (Days >= 1) {
        engine::log::info("Here");
        // The pick restamps M_time, so this path returns without starting the countdown or locking
        // the buttons again.
        GetYourGift(Days);
        return;
    }
    startSequence("ShowRemainingTime", ShowRemainingTime());
    for (auto& b : _dailyrewaredBtns) {
        if (!b) continue;
        b->interactable = false;
        // Only the first child is hidden, and the count is checked first because a button may have
        // none.
        if (b->gameObject().childCount() > 0) b->gameObject().child(0)->setActive(false);
    }
    if (rewardBigImage) rewardBigImage->gameObject().setActive(false);
    show(cb, false);
    startSequence("EnableDailyRewardRemainingTimeText", EnableDailyRewardRemainingTimeText());
}

// Picks the gift for `days` whole days since the last one and spends it by writing both keys.
// Without a stored stamp it is the first gift, which is day 1 under each pattern. After that the
// pattern decides how M_Day moves, and System_3 alone calls Rewared from here.
void DailyRewared::GetYourGift(int days) {
    if (!progress::has(progress::keys::M_time)) {
        Rewared(1);
        progress::set(progress::keys::M_Day, 1);
    } else {
        int d = progress::get(progress::keys::M_Day, 1);
        switch (_DailyRewardPAttern) {
            case DailyRewaredPattern::System_3: {
                // Days missed also advance the counter: M_Day 2 after three days gives day 5. Past
                // the end, such as 5 + 4 = 9, the pick is day 7 and the counter goes back to 1.
                if (days + d > 7) {
                    Rewared(7);
                    progress::set(progress::keys::M_Day, 1);
                } else {
                    int n = std::clamp(days + d, 0, 7);
                    progress::set(progress::keys::M_Day, n);
                    // Reaching day 7 exactly stores 0, so that one day later 1 + 0 picks day 1
                    // again. Rewared still gets n = 7, since n was computed before this reset.
                    if (progress::get(progress::keys::M_Day, 1) >= 7) progress::set(progress::keys::M_Day, 0);
                    Rewared(n);
                }
                break;
            }
            case DailyRewaredPattern::System_2: {
                int s = days + d;
                // Wraps past the week: 5 + 4 = 9 becomes 2.
                if (s > 7) s = s % 7;
                progress::set(progress::keys::M_Day, s);
                break;
            }
            case DailyRewaredPattern::System_1: {
                int next = d + 1;
                progress::set(progress::keys::M_Day, next > 7 ? 1 : next);
                break;
            }
        }
    }
    // Must come after the has() test above, or the first gift would not be recognised. The next
    // wait runs from this moment, not from the end of the previous day, so time beyond the whole
    // days is not carried over.
    progress::set(progress::keys::M_time, engine::Clock::now().text());
}

void DailyRewared::Rewared(int n) {
    rewaredNo = n;
    show(_rewarededPanel, false);
    // Everything is locked first, so that just the picked day ends up lit. An n outside the list
    // leaves all buttons locked, while rewaredNo still keeps it.
    setAllDayButtons(false);
    int i = n - 1;
    if (i >= 0 && i < int(_dailyrewaredBtns.size()) && _dailyrewaredBtns[i])
        _dailyrewaredBtns[i]->interactable = true;
    if (currentReward && i >= 0 && i < int(rewardSprites.size())) currentReward->sprite = rewardSprites[i];
}

void DailyRewared::setAllDayButtons(bool interactable) {
    for (auto& b : _dailyrewaredBtns)
        if (b) b->interactable = interactable;
}

// Pays the day held in rewaredNo and starts the claim's effects. Clearing claimbtn makes a
// repeated click return at the top until onEnable sets it again.
void DailyRewared::ClaimRewared() {
    if (!claimbtn) return;
    startSequence("ShowRemainingTime", ShowRemainingTime());
    claimbtn = false;
    show(dailyrewardbtn, true);
    show(cb, false);
    startSequence("DR", DR());
    setAllDayButtons(false);
    startSequence("CoinFlyingAnimation", CoinFlyingAnimation());
    int i = rewaredNo - 1;
    if (rewaredNo <= 0) return;  // no day picked in this visit: nothing to pay
    if (i >= int(dailyCoinsRewaredList.size())) {
        engine::log::error("DailyRewared: no coin amount for day ", rewaredNo);
        return;
    }
    // The coins are on the balance before the claim returns; the count-up only shows them
    // arriving, so closing the game during it loses nothing.
    balanceBeforeClaim_ = progress::get(progress::keys::TotalCoins);
    progress::addCoins(dailyCoinsRewaredList[i]);
    startSequence("CoinsAnimation", CoinsAnimation(dailyCoinsRewaredList[i]));
    // The popup closes after ten real seconds, whether or not the count-up has finished.
    startSequence("WaitForSecondsAndExecute", WaitForSecondsAndExecute(10));
}

// Separate from the daily gift: it touches neither M_time nor M_Day, so it does not delay the next
// one.
void DailyRewared::ClaimWellComBonus() {
    progress::addCoins(1000);
    if (_mmc) _mmc->UpdateCoinsText();
    show(go_WellComeBonusPanel, false);
}

void DailyRewared::CloseRewaredPopup() {
    show(_rewarededPanel, false);
}

// Rounds down to whole seconds and splits them: 3725.9 becomes "01:02:05". Negative time, as after
// a late tick, becomes "00:00:00".
std::string DailyRewared::countdownText(double seconds) {
    long long s = std::max(0LL, (long long)std::floor(seconds));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", (s / 3600) % 24, (s / 60) % 60, s % 60);
    return buf;
}

// Endless loop that measures anew on each tick instead of counting down, so a moved clock or a new
// stamp shows within a second. On the tick where the day is up it picks the gift; that tick still
// prints zero, as `measured` is the old value, and the next one counts from the new stamp.
engine::Task DailyRewared::ShowRemainingTime() {
    for (;;) {
        co_await engine::wait_realtime(1.0);
        travelTime = measureTravelTime();
        double measured = travelTime;
        if (measured >= _iDayDurationInSeconds) {
            Days = int(std::trunc(measured / 86400.0));
            GetYourGift(Days);
        }
        std::string left = countdownText(_iDayDurationInSeconds - measured);
        setText(remainingTimetxt, left);
        setText(remaingTimeTextInPopup, left);
    }
}

engine::Task DailyRewared::EnableDailyRewardRemainingTimeText() {
    co_await engine::next_frame();
    show(nextRewardTime, true);
}

// Flies one coin at a time: each is created, moved for a tenth of a second and destroyed before
// the next, so twenty take about two seconds. If a needed reference is unset the waits still run,
// which keeps the steps after the loop at the same moment.
engine::Task DailyRewared::CoinFlyingAnimation() {
    for (int k = 0; k < kFlyingCoins; k++) {
        if (coins && coinsInitialPos && coinsFinalPos) {
            engine::GameObject* parent = dailyRewardParent ? dailyRewardParent.get() : &gameObject();
            engine::Ref<engine::GameObject> coin =
                engine::instantiate(coins.get(), glm::vec3(0), glm::quat(1, 0, 0, 0), parent);
            if (coin) {
                coin->setActive(true);
                if (auto* rect = coin->getComponent<engine::ui::RectTransform>()) {
                    rect->anchoredPosition = coinsInitialPos->anchoredPosition;
                    // The coin moves under the target's parent because anchored positions are
                    // relative to the parent; the tween's end value is only right there.
                    if (engine::GameObject* target = coinsFinalPos->gameObject().parent())
                        coin->setParent(target, true);
                    platform::tween::moveAnchored(*rect, coinsFinalPos->anchoredPosition, 0.1f);
                }
            }
            co_await engine::wait(0.1);
            // The coin may have been destroyed during the wait, for instance along with its
            // parent, hence the second check.
            if (coin && !coin->destroyed()) engine::destroy(coin.get());
        } else {
            co_await engine::wait(0.1);
        }
    }
    if (rewardBigImage) rewardBigImage->gameObject().setActive(false);
    startSequence("EnableDailyRewardRemainingTimeText", EnableDailyRewardRemainingTimeText());
}

engine::Task DailyRewared::CoinsAnimation(int newCoins) {
    int c = balanceBeforeClaim_;
    setText(rewardCoinsText, std::to_string(c));
    for (int k = 0; k < kCountUpSteps; k++) {
        c += kCountUpStep;
        setText(rewardCoinsText, std::to_string(c));
        co_await engine::wait(0.01);
    }
    // Replaces the counted number with the stored balance. From 100 the count ends at 600, but a
    // reward of 200 must leave 300 on screen.
    setText(rewardCoinsText, std::to_string(progress::get(progress::keys::TotalCoins)));
    if (MainMenuController* m = menu()) m->UpdateCoinsText();
}

engine::Task DailyRewared::DR() {
    co_await engine::wait(9.0);
    show(dailyrewardbtn, false);
}

engine::Task DailyRewared::WaitForSecondsAndExecute(float waitTime) {
    co_await engine::wait_realtime(waitTime);
    CloseRewaredPopup();
}

// The reference set in the scene wins over the shared MMC one. Either may be unset, so callers
// must check for null.
MainMenuController* DailyRewared::menu() const {
    if (_mmc) return _mmc.get();
    return MainMenuController::MMC.get();
}

ENGINE_REGISTER(DailyRewared)
void DailyRewared::describe(engine::Describe<DailyRewared>& d) {
    // The quoted names are independent of the C++ names: renaming a member here does not rename
    // the field, and whatever refers to it by text must change with the string.
    d.field("coinsInitialPos", &DailyRewared::coinsInitialPos)
        .field("coinsFinalPos", &DailyRewared::coinsFinalPos)
        .field("coins", &DailyRewared::coins)
        .field("dailyRewardParent", &DailyRewared::dailyRewardParent)
        .field("nextRewardTime", &DailyRewared::nextRewardTime)
        .field("rewardBigImage", &DailyRewared::rewardBigImage)
        .field("_iDayDurationInSeconds", &DailyRewared::_iDayDurationInSeconds)
        .field("remainingTimetxt", &DailyRewared::remainingTimetxt)
        .field("remaingTimeTextInPopup", &DailyRewared::remaingTimeTextInPopup)
        .field("rewardCoinsText", &DailyRewared::rewardCoinsText)
        .field("go_WellComeBonusPanel", &DailyRewared::go_WellComeBonusPanel)
        .field("_dailyrewaredBtns", &DailyRewared::_dailyrewaredBtns)
        .field("currentReward", &DailyRewared::currentReward)
        .field("rewardSprites", &DailyRewared::rewardSprites)
        .field("dailyrewardbtn", &DailyRewared::dailyrewardbtn)
        .field("cb", &DailyRewared::cb)
        .field("_mmc", &DailyRewared::_mmc)
        .field("travelTime", &DailyRewared::travelTime)
        .field("Days", &DailyRewared::Days)
        .field("_rewarededPanel", &DailyRewared::_rewarededPanel)
        .field("rewaredNo", &DailyRewared::rewaredNo)
        .field("dailyCoinsRewaredList", &DailyRewared::dailyCoinsRewaredList)
        .field("claimbtn", &DailyRewared::claimbtn)
        .field("_DailyRewardPAttern", &DailyRewared::_DailyRewardPAttern)
        .method("DailyGiftAvail", &DailyRewared::DailyGiftAvail)
        .method("GetYourGift", &DailyRewared::GetYourGift)
        .method("Rewared", &DailyRewared::Rewared)
        .method("ClaimRewared", &DailyRewared::ClaimRewared)
        .method("ClaimWellComBonus", &DailyRewared::ClaimWellComBonus)
        .method("CloseRewaredPopup", &DailyRewared::CloseRewaredPopup)
        .method("ShowRemainingTime", &DailyRewared::ShowRemainingTime)
        .method("EnableDailyRewardRemainingTimeText", &DailyRewared::EnableDailyRewardRemainingTimeText)
        .method("CoinFlyingAnimation", &DailyRewared::CoinFlyingAnimation)
        .method("CoinsAnimation", &DailyRewared::CoinsAnimation)
        .method("DR", &DailyRewared::DR);
}

}  // namespace game
