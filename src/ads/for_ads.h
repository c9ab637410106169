#pragma once
// The two cross-promotion buttons: each opens a promoted game's store page.
#include <string>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class ForAds : public engine::Behaviour {
public:
    std::string firstPromotedGameUrl =
        "https://play.google.com/store/apps/details?id=com.longshot.desertstrike";
    std::string secondPromotedGameUrl =
        "https://play.google.com/store/apps/details?id=com.longshot.mountainhunter";

    void first();   // the second promoted game
    void second();  // the first promoted game

    static void describe(engine::Describe<ForAds>& d);
};

}  // namespace game
