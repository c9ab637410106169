#pragma once
// Types a text into the on-screen text of its own object, one character per frame with a
// key click, the way mission objectives appear. Two uses: a list of objective texts
// (`story`) paged with the panel's OK button, the first typed as soon as the object starts;
// and a one-off text handed over by the camera cut ("PlayCustomTextCoroutine", which the
// cut's end stops by name).
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace engine {
class AudioSource;
namespace ui {
class Text;
class Button;
}  // namespace ui
}  // namespace engine

namespace game {

class AutoType : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClipRef keyPressSound;
    engine::Ref<engine::ui::Text> txt;
    std::vector<std::string> story;
    int currentStory = 0;
    engine::Ref<engine::ui::Button> okButton;

    void start() override;

    // Bound to the objective panel's OK button: on to the next text, back to the first
    // after the last (the last stays on screen), no retyping of an equal text.
    void NextObjective();
    // Types story[i] after whatever the text holds.
    engine::Task PlayText(int i);
    // Starts "PlayCustomTextCoroutine" with `text`.
    void PlayCustomText(std::string text);
    // Empties the text, then types `text`.
    engine::Task PlayCustomTextCoroutine(std::string text);

    static void describe(engine::Describe<AutoType>& d);

private:
    engine::Task typeOut(std::string text);
    void makeOkInteractable();
};

// The characters of a UTF-8 text, each kept whole ("é" is one step of the typewriter).
std::vector<std::string> utf8Characters(const std::string& text);

}  // namespace game
