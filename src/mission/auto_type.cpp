/*
 * Types texts into a label step by step, in sequences that run across frames. PlayText() and
 * PlayCustomTextCoroutine() both feed typeOut(), which appends whole UTF-8 characters; start() and
 * NextObjective() drive the story list, and PlayCustomText() the one-off text. Since typeOut()
 * only appends, the label has to be emptied before a new text begins.
 */
#include "mission/auto_type.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

std::vector<std::string> utf8Characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the length: 0xC3, which starts "é", shifts to 0x6
        // and means 2 bytes. A stray continuation byte counts as 1, so the loop always moves on.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A character cut off at the end of the text yields just the bytes that are left.
        n = std::min(n, text.size() - i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

void AutoType::makeOkInteractable() {
    if (okButton) okButton->interactable = true;
}

void AutoType::start() {
    makeOkInteractable();
    if (!audioSource) audioSource = gameObject().getComponent<engine::AudioSource>();
    txt = gameObject().getComponent<engine::ui::Text>();
    // A panel shown for a camera cut gets its text in the same frame, before this start:
    // emptying it now would swallow the first letter.
    if (txt && runningSequences("PlayCustomTextCoroutine") == 0) txt->text.clear();
    startSequence("PlayText", PlayText(currentStory));
}

// Taken by value because the text must outlive the waits between characters; a reference could
// dangle by then.
engine::Task AutoType::typeOut(std::string text) {
    for (const std::string& ch : utf8Characters(text)) {
        if (audioSource && keyPressSound) audioSource->playOneShot(keyPressSound);
        if (txt) txt->text += ch;
        co_await engine::wait(0.001);
    }
    makeOkInteractable();
}

engine::Task AutoType::PlayText(int i) {
    if (i < 0 || i >= int(story.size())) {
        // An objective panel without texts simply stays empty.
        if (!story.empty())
            engine::log::error("AutoType on ", gameObject().name(), ": no objective text ", i);
        makeOkInteractable();
        co_return;
    }
    co_await typeOut(story[i]);
}

void AutoType::PlayCustomText(std::string text) {
    startSequence("PlayCustomTextCoroutine", PlayCustomTextCoroutine(std::move(text)));
}

engine::Task AutoType::PlayCustomTextCoroutine(std::string text) {
    // This can run before start() has filled txt.
    if (!txt) txt = gameObject().getComponent<engine::ui::Text>();
    if (txt) txt->text.clear();
    co_await typeOut(std::move(text));
}

void AutoType::NextObjective() {
    makeOkInteractable();
    int previous = currentStory;
    currentStory++;
    // With three texts the index goes 0, 1, 2 and back to 0.
    if (currentStory > int(story.size()) - 1) {
        // Past the last text: the index starts over, the last text stays on screen.
        currentStory = 0;
    } else if (previous < 0 || previous >= int(story.size()) || story[currentStory] != story[previous]) {
        // Stopping the old sequence first keeps its remaining letters out of the new text.
        stopSequence("PlayText");
        if (txt) txt->text.clear();
        startSequence("PlayText", PlayText(currentStory));
    }
    makeOkInteractable();
}

ENGINE_REGISTER(AutoType)
void AutoType::describe(engine::Describe<AutoType>& d) {
    d.field("audioSource", &AutoType::audioSource)
        .field("keyPressSound", &AutoType::keyPressSound)
        .field("txt", &AutoType::txt)
        .field("story", &AutoType::story)
        .field("currentStory", &AutoType::currentStory)
        .field("okButton", &AutoType::okButton)
        .method("NextObjective", &AutoType::NextObjective)
        .method("PlayText", &AutoType::PlayText)
        .method("PlayCustomText", &AutoType::PlayCustomText)
        .method("PlayCustomTextCoroutine", &AutoType::PlayCustomTextCoroutine);
}

}  // namespace game
