#pragma once
// The reward buttons: each asks for a rewarded video under a reward name and, once the
// video has been watched to its end, pays what belongs to the name that was asked for last.
#include <string>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class RewardedAdsManager : public engine::Behaviour {
public:
    static std::string RewardName;
    engine::Ref<engine::GameObject> one, two;

    static constexpr int VideoCoins = 500;

    void CallReward(std::string name);
    void RewardedVideoComplete();
    void AddCoins(int coins);
    void doubleclose();

    // Pays the reward of `RewardName` as it stands now.
    static void dispatchReward();

    static void describe(engine::Describe<RewardedAdsManager>& d);

private:
    engine::Task dc();
};

}  // namespace game
