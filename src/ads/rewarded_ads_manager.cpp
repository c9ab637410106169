/*
 * Pays out coins for rewarded videos. CallReward notes which reward is meant in the static
 * RewardName and asks for the ad; when the ad reports success, dispatchReward reads the name and
 * adds the matching coins. All copies share that one name, so the latest call decides what is
 * paid. Menu objects are looked up at the moment of payment and may be absent.
 */
#include "ads/rewarded_ads_manager.h"

#include "ads/vantor_ads_manager.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "interface/ui_controller.h"
#include "progress/progress.h"

namespace game {

std::string RewardedAdsManager::RewardName;

namespace {
// The front end's classes are reached by their registered names: the menu controller and
// the daily-reward panel live in the menu scene, and the rewards only need two of their
// operations.
engine::Component* findByType(std::string_view typeName) {
    // Walks each loaded scene depth first with its own stack and returns the first match. An
    // inactive object is skipped together with its children, so a closed panel is not found.
    auto& registry = engine::Registry::get();
    for (engine::Scene* scene : engine::World::get().loadedScenes())
        for (auto& root : scene->roots()) {
            std::vector<engine::GameObject*> stack{root.get()};
            while (!stack.empty()) {
                engine::GameObject* go = stack.back();
                stack.pop_back();
                if (!go->activeInHierarchy()) continue;
                if (auto* c = registry.findOn(*go, typeName)) return c;
                for (auto& child : go->children()) stack.push_back(child.get());
            }
        }
    return nullptr;
}

void refreshMenuCoins() {
    engine::Component* menu = findByType("MainMenuController");
    if (!menu) return;
    engine::ReadContext ctx = engine::liveContext("RewardedAdsManager");
    // The coins are already added when this runs, so a failing call is logged and costs only the
    // refreshed display.
    try {
        engine::Registry::get().call(*menu, "UpdateCoinsText", engine::json::array(), ctx);
    } catch (const engine::DataError& e) {
        engine::log::error("RewardedAdsManager: ", e.what());
    }
}

// The coins of the day selected on the daily-reward panel, or 0 when none is selected.
int selectedDayCoins() {
    engine::Component* daily = findByType("DailyRewared");
    if (!daily) return 0;
    try {
        int day = engine::Registry::get().getField(*daily, "rewaredNo").get<int>();
        auto list = engine::Registry::get().getField(*daily, "dailyCoinsRewaredList");
        // Days count from 1. With the list 100, 200, 300, day 2 reads index 1 and gives 200, while
        // day 0 or day 4 gives 0. A value of the wrong type throws and ends as 0 as well.
        if (day < 1 || !list.is_array() || day > int(list.size())) return 0;
        return list[size_t(day) - 1].get<int>();
    } catch (const std::exception& e) {
        engine::log::error("RewardedAdsManager: the daily-reward panel cannot be read: ", e.what());
        return 0;
    }
}
}  // namespace

void RewardedAdsManager::CallReward(std::string name) {
    RewardName = std::move(name);
    engine::log::error("yahan");
    // The callback captures nothing, so it still works if this component is gone when the ad ends.
    // The name is stored first because the callback reads it.
    VantorAdsManager::ShowRewardedAd([] { dispatchReward(); });
}

void RewardedAdsManager::RewardedVideoComplete() {
    engine::log::error("if k bahr");
    dispatchReward();
}

void RewardedAdsManager::AddCoins(int coins) {
    progress::addCoins(coins);
}

// A name that matches none of the cases pays nothing.
void RewardedAdsManager::dispatchReward() {
    if (RewardName == "MainMenuCoins") {
        engine::log::error("if k ander");
        engine::log::info("yahan aya");
        progress::addCoins(VideoCoins);
        refreshMenuCoins();
    } else if (RewardName == "DailyRewardCoins") {
        int coins = selectedDayCoins();
        // With no day selected or the panel not found, neither the balance nor the menu is
        // touched.
        if (coins <= 0) return;
        progress::addCoins(coins);
        refreshMenuCoins();
    } else if (RewardName == "LevelCompleteCoins") {
        progress::addCoins(VideoCoins);
        auto* ui = engine::findObjectOfType<UIController>();
        // The text is a literal and does not follow VideoCoins, so a change to that amount needs a
        // change here too.
        if (ui && ui->CoinText) ui->CoinText->text = "1500";
    }
}

void RewardedAdsManager::doubleclose() {
    startSequence("dc", dc());
}

// The waits add up: `one` closes after 5 seconds and `two` after 10. Each reference is tested
// after its wait, as it may be empty by then.
engine::Task RewardedAdsManager::dc() {
    co_await engine::wait(5);
    if (one) one->setActive(false);
    co_await engine::wait(5);
    if (two) two->setActive(false);
}

ENGINE_REGISTER(RewardedAdsManager)
void RewardedAdsManager::describe(engine::Describe<RewardedAdsManager>& d) {
    d.field("one", &RewardedAdsManager::one)
        .field("two", &RewardedAdsManager::two)
        .method("CallReward", &RewardedAdsManager::CallReward)
        .method("RewardedVideoComplete", &RewardedAdsManager::RewardedVideoComplete)
        .method("AddCoins", &RewardedAdsManager::AddCoins)
        .method("doubleclose", &RewardedAdsManager::doubleclose);
}

}  // namespace game
