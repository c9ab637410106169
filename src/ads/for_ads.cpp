/*
 * Hands each button's address to the URL opener; handlers and fields are numbered crosswise, so
 * check the pairing before renaming or rewiring either.
 */
#include "ads/for_ads.h"

#include "engine/app/url.h"

namespace game {

void ForAds::first() {
    engine::openUrl(secondPromotedGameUrl);
}
void ForAds::second() {
    engine::openUrl(firstPromotedGameUrl);
}

ENGINE_REGISTER(ForAds)
void ForAds::describe(engine::Describe<ForAds>& d) {
    d.field("firstPromotedGameUrl", &ForAds::firstPromotedGameUrl)
        .field("secondPromotedGameUrl", &ForAds::secondPromotedGameUrl)
        .method("first", &ForAds::first)
        .method("second", &ForAds::second);
}

}  // namespace game
