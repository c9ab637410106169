// The small interface helpers the screens put on their objects.
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/data/scene_loader.h"
#include "interface/play_animation_script.h"
#include "interface/play_easy_ui_tween.h"
#include "interface/play_ui_anim.h"
#include "platform/tween/ui_tween.h"

using namespace engine;

namespace {

// Tests the helpers on small objects built in code, without loading a scene. A test adds the
// components, steps the world once where a helper needs its start-up, then calls the helper and
// reads the animator or tween it drives. The world is emptied around each test.
class AnimationHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        World::get().reset();
    }
    void TearDown() override { World::get().reset(); }
};

// Two layers of empty states, and the variant picked through "AnyAni".
void giveController(Animator& animator) {
    // Each layer starts in its first state: "Wave", so every cross-fade below is a change.
    auto states = json::array({{{"name", "Wave"}}, {{"name", "Idle"}}, {{"name", "Null"}}});
    // Both layers share the same three states, so one state name is valid on either of them.
    json controller = {{"parameters", {{{"name", "AnyAni"}, {"type", "int"}}}},
                       {"layers", {{{"states", states}}, {{"name", "Arms"}, {"states", states}}}}};
    auto ctx = liveContext("character.json");
    Registry::get().setField(animator, "controller", controller, ctx);
}

TEST_F(AnimationHelpers, PlayAnimsCrossFadesEachLayerAndAnEmptyNameMeansNull) {
    auto* go = GameObject::create("Character");
    auto* animator = go->addComponent<Animator>();
    giveController(*animator);
    auto* script = go->addComponent<game::PlayAnimationScript>();
    World::get().step(1);
    ASSERT_EQ(script->animator.get(), animator) << "its own animator";
    // The names go to the layers in order: "Idle" to layer 0 and the empty one to layer 1. The
    // targets can be read as next states straight away and become current once the fade has run.
    script->PlayAnims({"Idle", ""});
    EXPECT_EQ(animator->getNextState(0).name, "Idle");
    EXPECT_EQ(animator->getNextState(1).name, "Null");
    World::get().step(30);
    EXPECT_EQ(animator->getCurrentState(0).name, "Idle");
    EXPECT_EQ(animator->getCurrentState(1).name, "Null");

    script->Playcurrentanim = "Wave";
    script->AnimPlay();
    // A single frame is enough here, unlike the 30 given to the cross-fade above.
    World::get().step(1);
    EXPECT_EQ(animator->getCurrentState(0).name, "Wave") << "at once";
}

TEST_F(AnimationHelpers, EachShowingDrawsOneOfTwoVariants) {
    // A fixed seed makes the 40 draws the same on every run.
    Random::seed(7);
    auto* go = GameObject::create("Character");
    auto* animator = go->addComponent<Animator>();
    giveController(*animator);
    go->addComponent<game::PlayAnimationScript>();
    std::set<int> seen;
    for (int i = 0; i < 40; i++) {
        go->setActive(false);
        // The draw happens during activation itself, as the world is never stepped in this loop.
        go->setActive(true);
        seen.insert(animator->getInteger("AnyAni"));
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

TEST_F(AnimationHelpers, TheTweenHelpersToggleTheirPanel) {
    auto* panel = GameObject::create("Panel");
    auto* tween = panel->addComponent<platform::tween::UITween>();
    tween->scale.enabled = true;
    tween->scale.from = glm::vec3(0);
    tween->scale.to = glm::vec3(1);
    panel->addComponent<game::PlayEasyUITween>();
    auto* anim = panel->addComponent<game::PlayUIAnim>();
    // The panel is opened by PlayEasyUITween in this frame, so the first PlayAnim below closes it
    // and the second opens it again.
    World::get().step(1);
    EXPECT_TRUE(tween->isOpen()) << "opened when the scene starts";
    anim->PlayAnim();
    EXPECT_FALSE(tween->isOpen());
    anim->PlayAnim();
    EXPECT_TRUE(tween->isOpen());

    auto* bare = GameObject::create("Bare");
    auto* lone = bare->addComponent<game::PlayUIAnim>();
    log::clearHistory();
    lone->PlayAnim();
    EXPECT_TRUE(log::contains("Bare has no UITween")) << "a missing tween is logged, not a crash";
}

}  // namespace
