/*
 * Asks the advertising question and keeps its state in stored progress values, so the outcome
 * lasts between runs. `showConsent` tells whether the question is still open (0) and `setConsent`
 * holds the answer. Start sets the game clock and the dialog from them, and the answer buttons
 * write them, close the dialog and set the clock running again.
 */
#include "ads/consent_script.h"

#include "engine/app/url.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "progress/progress.h"

namespace game {

namespace k = progress::keys;

bool ConsentScript::showConsent() {
    // The fallback is 0, so a player with nothing stored yet is asked.
    return progress::get(k::showConsent, 0) == 0;
}

void ConsentScript::start() {
    engine::Time::setTimeScale(showConsent() ? 0.f : 1.f);
    // A one-time mark: it is cleared as it is read, so only this start leaves the dialog alone and
    // the next one handles it as usual.
    if (progress::get(k::Coming_From_OtherScene, 0) == 1) {
        progress::set(k::Coming_From_OtherScene, 0);
        return;
    }
    bool ask = showConsent();
    if (dialog) dialog->setActive(ask);
    if (!ask)
        engine::log::info(progress::get(k::setConsent, 0) == 1 ? "Consent Given as True"
                                                               : "Consent Given as False");
    engine::log::info("Initailizing start called...");
    // When the menu's button woke this object, the dialog must be open even if the question was
    // answered long ago; the setActive(ask) above would have closed it.
    if (reopened_ && dialog) dialog->setActive(true);
}

void ConsentScript::onApplicationQuit() {
    // Keeps the mark from outliving the run, or the next launch would be taken for a return from
    // another scene.
    if (progress::get(k::Coming_From_OtherScene, 0) == 1) progress::set(k::Coming_From_OtherScene, 0);
}

void ConsentScript::answered(const char* what) {
    engine::log::info("Consent: ", what, " pressed Consent Given ", progress::get(k::setConsent, 0));
}

void ConsentScript::Yes() {
    if (dialog) dialog->setActive(false);
    progress::set(k::showConsent, 1);
    progress::set(k::setConsent, 1);
    engine::Time::setTimeScale(1);
    answered("Yes");
    // `onetime` is stored, so a later Yes, even in another run, does not open the daily panel
    // again.
    if (progress::get(k::onetime, 0) == 0) {
        progress::set(k::onetime, 1);
        startSequence("ad", ad());
    }
}

void ConsentScript::No() {
    if (dialog) dialog->setActive(false);
    progress::set(k::showConsent, 1);
    progress::set(k::setConsent, 0);
    answered("No");
    engine::Time::setTimeScale(1);
}

// Unlike No, this leaves `showConsent` untouched, so a question that was still open is asked again
// at a later start.
void ConsentScript::Decline() {
    if (dialog) dialog->setActive(false);
    progress::set(k::setConsent, 0);
    answered("Decline");
    engine::Time::setTimeScale(1);
}

void ConsentScript::openPrivacyPolicy() {
    progress::set(k::showConsent, 1);
    engine::openUrl(PrivacyPolicy);  // refused addresses are logged by the opener
}

void ConsentScript::ShowConsentDialog() {
    // The menu entered straight on level selection never shows the consent object; the
    // menu's button still has to reach the question.
    if (!gameObject().activeSelf()) {
        // Set before the object is activated, because activation can lead to start, which reads
        // it.
        reopened_ = true;
        gameObject().setActive(true);
    }
    if (dialog) dialog->setActive(true);
}

engine::Task ConsentScript::ad() {
    co_await engine::wait(2.0);
    if (daily) daily->setActive(true);
}

engine::Task ConsentScript::ShowDialouge() {
    // Real time is used because the game clock may be standing at 0. Despite its name the sequence
    // only sets the clock again and opens no dialog.
    co_await engine::wait_realtime(10.0);
    engine::Time::setTimeScale(showConsent() ? 0.f : 1.f);
}

engine::Task ConsentScript::ShowD(bool show) {
    co_await engine::wait_realtime(10.1);
    if (dialog) dialog->setActive(show);
}

ENGINE_REGISTER(ConsentScript)
void ConsentScript::describe(engine::Describe<ConsentScript>& d) {
    d.field("PrivacyPolicy", &ConsentScript::PrivacyPolicy)
        .field("dialog", &ConsentScript::dialog)
        .field("daily", &ConsentScript::daily)
        .method("Yes", &ConsentScript::Yes)
        .method("No", &ConsentScript::No)
        .method("Decline", &ConsentScript::Decline)
        .method("openPrivacyPolicy", &ConsentScript::openPrivacyPolicy)
        .method("ShowConsentDialog", &ConsentScript::ShowConsentDialog)
        .method("ShowDialouge", &ConsentScript::ShowDialouge)
        .method("ShowD", &ConsentScript::ShowD);
}

}  // namespace game
