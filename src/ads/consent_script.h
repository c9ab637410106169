#pragma once
// The first-run question about advertising: may the ad networks use the player's data
// (personalised ads) or not (non-personalised ads)? It sits on the menu's consent object,
// which the splash shows when it ends. While the question is asked at start the game's
// clock stands still. The answer is stored ("setConsent") for the ads to read at their next
// start; the first Yes opens the daily gift two seconds later.
#include <string>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class ConsentScript : public engine::Behaviour {
public:
    std::string PrivacyPolicy;  // address of the privacy page
    engine::Ref<engine::GameObject> dialog;
    engine::Ref<engine::GameObject> daily;  // the daily-reward panel

    // True while the dialog is still to be asked at start ("showConsent" 0).
    static bool showConsent();

    void start() override;
    void onApplicationQuit() override;

    void Yes();
    void No();
    void Decline();
    void openPrivacyPolicy();
    // Shows the dialog again (a menu button); the clock keeps running.
    void ShowConsentDialog();

    engine::Task ad();
    engine::Task ShowDialouge();
    engine::Task ShowD(bool show);

    static void describe(engine::Describe<ConsentScript>& d);

private:
    void answered(const char* what);
    bool reopened_ = false;  // asked from the menu before the consent object ever started
};

}  // namespace game
