/*
 * Steps a typewriter text frame by frame and checks what is on screen after each step. A test
 * gives panel() a story and runs a frame, which starts the component and types the first letter;
 * NextObjective() and PlayCustomText() then change the text. Typing follows game time, so it halts
 * at time scale 0. The OK button is locked until a text is complete.
 */
#include "mission/auto_type.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

using namespace engine;
using game::AutoType;

namespace {

// An objective panel's text with its typewriter and the panel's OK button.
class AutoTypeTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        World::get().reset();
        Time::setTimeScale(1);
    }
    void TearDown() override {
        World::get().reset();
        Time::setTimeScale(1);
    }
    AutoType& panel(std::vector<std::string> story) {
        auto* go = GameObject::create("ObjectiveText");
        text = go->addComponent<ui::Text>();
        // Leftover layout text and a locked button make it visible that the typewriter empties the
        // one and releases the other.
        text->text = "placeholder from the layout";
        typer = go->addComponent<AutoType>();
        typer->story = std::move(story);
        ok = GameObject::create("OK")->addComponent<ui::Button>();
        ok->interactable = false;
        typer->okButton = ok;
        return *typer;
    }
    // Frames until the text stops changing.
    void typeOut() {
        // A frame that adds no letter counts as the end, so this needs a running time scale; while
        // frozen it would return after a single frame.
        std::string before;
        do {
            before = text->text;
            World::get().step(1, 1.0 / 60.0);
        } while (text->text != before);
    }

    ui::Text* text = nullptr;
    AutoType* typer = nullptr;
    ui::Button* ok = nullptr;
};

TEST_F(AutoTypeTest, TypesOneCharacterPerFrameAndStandsStillWhileFrozen) {
    panel({"Go!"});
    World::get().step(1, 1.0 / 60.0);  // start: emptied, then the first letter at once
    EXPECT_EQ(text->text, "G");
    Time::setTimeScale(0);
    World::get().step(5, 1.0 / 60.0);
    EXPECT_EQ(text->text, "G");
    Time::setTimeScale(1);
    World::get().step(1, 1.0 / 60.0);
    EXPECT_EQ(text->text, "Go");
    typeOut();
    EXPECT_EQ(text->text, "Go!");
    EXPECT_TRUE(ok->interactable);
}

TEST_F(AutoTypeTest, StoryOfThreeWrapsAfterTheLastLeavingItOnScreen) {
    panel({"Reach the ridge", "Take out the guards", "Get to the truck"});
    typeOut();
    EXPECT_EQ(text->text, "Reach the ridge");
    struct Step {
        const char* shown;
        int index;
    } steps[] = {{"Take out the guards", 1},
                 {"Get to the truck", 2},
                 {"Get to the truck", 0},
                 {"Take out the guards", 1}};
    // The index moves 0, 1, 2 and back to 0, but the wrap leaves the last text in place. The next
    // call moves on to 1, so the first objective isn't typed again.
    for (auto& s : steps) {
        typer->NextObjective();
        typeOut();
        EXPECT_EQ(text->text, s.shown);
        EXPECT_EQ(typer->currentStory, s.index);
    }
}

TEST_F(AutoTypeTest, EqualNextTextIsNotRetyped) {
    panel({"Hold", "Hold", "Move"});
    typeOut();
    // The index still advances; the text is neither cleared nor typed again because the new
    // objective reads the same as the old one.
    typer->NextObjective();
    EXPECT_EQ(typer->currentStory, 1);
    EXPECT_EQ(text->text, "Hold") << "not emptied";
    World::get().step(3, 1.0 / 60.0);
    EXPECT_EQ(text->text, "Hold");
}

TEST_F(AutoTypeTest, NextCutsTheTextBeingTyped) {
    panel({"A long first objective", "B"});
    // Three frames type "A l". If the old sequence kept running after the switch, its letters
    // would mix with the new text.
    World::get().step(3, 1.0 / 60.0);
    typer->NextObjective();
    typeOut();
    EXPECT_EQ(text->text, "B");
}

TEST_F(AutoTypeTest, EmptyTextTypesNothingAndFreesTheButtonAtOnce) {
    panel({""});
    World::get().step(1, 1.0 / 60.0);
    EXPECT_EQ(text->text, "");
    EXPECT_TRUE(ok->interactable);
}

TEST_F(AutoTypeTest, CustomTextEmptiesFirstAndStopsByName) {
    panel({});
    World::get().step(1, 1.0 / 60.0);
    text->text = "old";
    // The first letter appears within the call itself, so four more frames give the five letters
    // of "Elimi".
    typer->PlayCustomText("Eliminate the sniper");
    EXPECT_EQ(text->text, "E");
    World::get().step(4, 1.0 / 60.0);
    EXPECT_EQ(text->text, "Elimi");
    typer->stopSequence("PlayCustomTextCoroutine");
    World::get().step(5, 1.0 / 60.0);
    EXPECT_EQ(text->text, "Elimi") << "cut where it stands";
}

TEST(AutoTypeCharacters, MultiByteLettersStayWhole) {
    // The accented letter and the degree sign take two bytes each in UTF-8. Splitting by byte
    // would show broken characters while typing, so these five bytes must give three pieces.
    EXPECT_EQ(game::utf8Characters("Né°"), (std::vector<std::string>{"N", "é", "°"}));
    EXPECT_TRUE(game::utf8Characters("").empty());
}

}  // namespace
