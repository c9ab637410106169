// Scene switching: plain and asynchronous loads, surviving objects, refused scenes.
#include "engine/core/scene_manager.h"

#include <gmock/gmock.h>

#include "engine/core/probe.h"
#include "engine/core/project.h"

using namespace engine;
using probe::journal;
using probe::Probe;

namespace {

// Each test begins with the scene "start" loaded and an empty journal, so the lines it counts come
// from its own actions.
class Scenes : public probe::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Clears a static that could still refer to the previous test's keeper.
        probe::ProbeKeeper::instance() = nullptr;
        ASSERT_TRUE(SceneManager::loadSceneNow("start"));
        journal().clear();
    }
};

TEST_F(Scenes, BuildListComesFromTheProjectSettings) {
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 4);
    EXPECT_EQ(SceneManager::activeSceneIndex(), 0);
    EXPECT_EQ(SceneManager::activeSceneName(), "start");
}

TEST_F(Scenes, APlainLoadSwitchesAtTheEndOfTheFrameAndSurvivorsStay) {
    GameObject* survivor = GameObject::create("Music");
    dontDestroyOnLoad(survivor);
    // A raw pointer could dangle after the switch; the Ref can be asked whether its object still
    // lives.
    Ref<GameObject> survivorRef = survivor;

    SceneManager::loadScene(2);
    EXPECT_TRUE(SceneManager::loadPending());
    EXPECT_NE(GameObject::find("Start"), nullptr);  // the old scene runs out its frame
    world().frame(1.0 / 60);
    EXPECT_FALSE(SceneManager::loadPending());
    EXPECT_EQ(SceneManager::activeSceneName(), "level_b");
    EXPECT_EQ(SceneManager::activeSceneIndex(), 2);
    EXPECT_EQ(GameObject::find("Start"), nullptr);
    EXPECT_NE(GameObject::find("B"), nullptr);
    EXPECT_TRUE(survivorRef);
    // At least one, because the scene may hold several probes with this label.
    EXPECT_GE(probe::count("start:destroy"), 1u);
    EXPECT_EQ(probe::count("b:awake"), 1u);

    // A survivor made just before a switch, not yet started, still gets its start.
    GameObject* radio = GameObject::create("Radio");
    // awake and enable have already run under the default label "p" when the label changes, so
    // only later hooks are written as "radio".
    radio->addComponent<Probe>()->label = "radio";
    dontDestroyOnLoad(radio);
    ASSERT_TRUE(SceneManager::loadSceneNow("level_a"));
    world().frame(1.0 / 60);
    EXPECT_EQ(probe::count("radio:start"), 1u);
}

TEST_F(Scenes, AnAsynchronousLoadHoldsAtNinetyPercentUntilAllowed) {
    auto op = SceneManager::loadSceneAsync("level_b");
    // Set before the first frame; an allowed load switches by itself as soon as it reaches 0.9.
    op->allowSceneActivation = false;
    float last = op->progress;
    for (int i = 0; i < 10; i++) {
        world().frame(1.0 / 60);
        EXPECT_GE(op->progress, last);
        last = op->progress;
    }
    // Ten frames are more than the three an allowed load takes, so the value has settled at the
    // hold point and is not just passing it.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(SceneManager::activeSceneName(), "start");

    op->allowSceneActivation = true;
    // One frame is enough here, since the loading is done and only the switch was held back.
    world().frame(1.0 / 60);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.f);
    EXPECT_EQ(SceneManager::activeSceneName(), "level_b");
    EXPECT_FALSE(SceneManager::loadPending());
}

TEST_F(Scenes, AnAllowedAsynchronousLoadRisesOverAFewFrames) {
    auto op = SceneManager::loadSceneAsync(1);
    // The load takes three frames: the first ends between 0 and 0.9, the second is still not done,
    // and the third completes it.
    world().frame(1.0 / 60);
    EXPECT_GT(op->progress, 0.f);
    EXPECT_LT(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    world().step(1);
    EXPECT_FALSE(op->isDone);
    world().step(1);  // reaches 0.9 and, being allowed, switches in the same frame
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
}

TEST_F(Scenes, ARefusedSceneLeavesTheCurrentSceneRunning) {
    // As a path, the last name would lead to the existing scene "start", yet it is refused too: a
    // scene name is not resolved as a path.
    const char* refused[] = {"broken", "missing_scene", "../project", "level_a/../start"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        // Emptied for each name, so the message checked below cannot come from an earlier one.
        log::clearHistory();
        SceneManager::loadScene(name);
        // The name is checked in the call itself, so a refused load never becomes pending.
        EXPECT_FALSE(SceneManager::loadPending());
        auto op = SceneManager::loadSceneAsync(name);
        EXPECT_TRUE(op->failed);
        // A failed operation also counts as done, so a loop waiting on isDone ends; callers tell
        // the two apart by failed.
        EXPECT_TRUE(op->isDone);
        std::string error;
        EXPECT_FALSE(SceneManager::loadSceneNow(name, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(log::contains("cannot load scene"));
        world().frame(1.0 / 60);
        EXPECT_EQ(SceneManager::activeSceneName(), "start");
        EXPECT_NE(GameObject::find("Start"), nullptr);
    }
    std::string error;
    EXPECT_FALSE(SceneManager::loadSceneNow("broken", &error));
    EXPECT_THAT(error, ::testing::HasSubstr("line 3"));
    // The build list has four scenes, 0 to 3, so index 7 is refused like an unknown name.
    EXPECT_FALSE(SceneManager::loadSceneNow(7, &error));
}

TEST_F(Scenes, AScenePastTheBuildListLoadsByNameWithIndexMinusOne) {
    ASSERT_TRUE(SceneManager::loadSceneNow("outside"));
    EXPECT_EQ(SceneManager::activeSceneIndex(), -1);
    EXPECT_NE(GameObject::find("Outside"), nullptr);
}

TEST_F(Scenes, ASingleCopyObjectSurvivesReloadsAndLaterCopiesGo) {
    SceneManager::loadScene("level_a");
    world().frame(1.0 / 60);
    ASSERT_TRUE(probe::ProbeKeeper::instance());
    GameObject* kept = &probe::ProbeKeeper::instance()->gameObject();
    // Its awake has moved the keeper out of the loaded scene, which is what lets it outlive the
    // reloads.
    EXPECT_EQ(kept->scene(), &world().persistentScene());

    for (int reload = 0; reload < 2; reload++) {
        SceneManager::loadScene("level_a");
        // The first frame ends with the switch; the second gives the new scene's objects their
        // start.
        world().step(2);
    }
    EXPECT_EQ(&probe::ProbeKeeper::instance()->gameObject(), kept);
    // level_a is loaded three times, once before the loop and twice in it: the first keeper is
    // kept and the next two are dropped.
    EXPECT_EQ(probe::count("keeper:kept"), 1u);
    EXPECT_EQ(probe::count("keeper:dropped"), 2u);
    // Exactly one Keeper in the loaded scenes, and the later copies never started.
    EXPECT_EQ(findObjectsOfType<probe::ProbeKeeper>(true).size(), 1u);
    // ProbeKeeper writes no start line, so this one comes from a Probe labelled "keeper".
    EXPECT_EQ(probe::count("keeper:start"), 1u);
    // The new scene's references to the keeper are set before its awake.
    auto* a = GameObject::find("A")->getComponent<Probe>();
    EXPECT_TRUE(a->targetSetInAwake);
}

}  // namespace
