// Camera cuts, the end cut-scene and the level's trigger volumes, on the real player prefab,
// real trigger contacts and real rigid bodies.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/prefab.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "interface/ui_controller.h"
#include "mission/auto_type.h"
#include "mission/camera_cut_point.h"
#include "mission/end_cutscene.h"
#include "mission/level_triggers.h"
#include "mission/trigger_action_script.h"
#include "platform/fps/camera_rig.h"
#include "platform/fps/follow_camera.h"
#include "platform/fps/fps_camera_controller.h"
#include "platform/fps/ironsights.h"
#include "platform/fps/night_vision_filter.h"
#include "platform/fps/weapon_holder.h"

using namespace engine;

namespace {

constexpr double kDt = 1.0 / 60.0;

// Runs the cut operations the way the mission controller forwards them, with the
// controller's own fields.
class CutHost : public Behaviour {
public:
    // These five fields are the state a cut keeps between frames. The tests read setFOV,
    // currentCameraFOV and currentCCPoint back from here after the cut functions have run.
    Ref<game::CameraCutPoint> currentCCPoint;
    bool setFOV = false;
    float currentCameraFOV = 0.f;
    Ref<platform::fps::CameraRig> cameraPrefab;
    Ref<GameObject> uicontroller;

    // Built afresh for each call from the fields above. The cut functions must write through it to
    // this host: the tests see setFOV turn true here after a cut and currentCCPoint turn empty
    // after end().
    game::CameraCutContext context() {
        return {currentCCPoint, setFOV, currentCameraFOV, cameraPrefab, uicontroller};
    }
    void cut(Ref<GameObject> target) {
        // The sequence runs as a coroutine of this behaviour, so cut() returns at once and the cut
        // only moves on while the test steps the world.
        startSequence("CameraCutCoroutine", game::cameraCutSequence(context(), target));
    }
    void end() { game::cameraCutEnd(context()); }
    // The zoom is a per-frame job apart from the coroutine, so the field of view goes on widening
    // for as long as the cut lasts.
    void update() override { game::cameraCutZoom(context()); }
    static void describe(Describe<CutHost>&) {}
};
ENGINE_REGISTER(CutHost)

class ScriptedEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        World::get().reset();
        // The time scale is global and survives a world reset. The cut-scene test ends with it at
        // 0, so it is put back both here and in TearDown.
        Time::setTimeScale(1);
        installSceneLoader(LONGSHOT_SOURCE_DATA_DIR);
    }
    void TearDown() override {
        World::get().reset();
        Time::setTimeScale(1);
    }
    void step(int frames) { World::get().step(frames, kDt); }
    // Adding 0.5 rounds to the nearest whole frame, because the division may land just under one:
    // 1.05 s gives 63 frames, not 62.
    void seconds(double s) { step(int(s / kDt + 0.5)); }

    // The player prefab, the cut panel with its typewriter and the in-game controls.
    void mission() {
        // Builds everything a cut touches: the player with its camera rig, the interface with its
        // panel, and the host that runs the cut. Tests that need none of these leave it out, and
        // the pointers below then stay null.
        player = instantiate("player", {0, 0, 0}, glm::quat(1, 0, 0, 0));
        rig = player->findChild("CameraRig")->getComponent<platform::fps::CameraRig>();
        mainCam = rig->mainCamera.get();
        camera = mainCam->getComponent<Camera>();
        // The package's stand-in rifle drives the view itself every frame; the cut is
        // tested on the camera and its ironsights alone.
        for (auto& w : player->getComponent<platform::fps::WeaponHolder>()->weaponOrder)
            if (auto* rifle = w ? Registry::get().findOn(*w, "HitscanRifle") : nullptr)
                static_cast<Behaviour*>(rifle)->setEnabled(false);
        auto* uiGo = GameObject::create("UIController");
        ui = uiGo->addComponent<game::UIController>();
        ui->InGameUI = GameObject::create("InGameUI", uiGo);
        auto* panel = GameObject::create("CutPanel", uiGo);
        // The panel starts hidden, so that finding it active later proves the cut opened it.
        panel->setActive(false);
        ui->cameraCutObjectivePanel = panel;
        auto* textGo = GameObject::create("Objective", panel);
        ui->cameraCutObjectivePanelText = textGo->addComponent<ui::Text>();
        // The typewriter sits on the same object as the text it fills. It is what makes the
        // objective appear bit by bit rather than at once.
        textGo->addComponent<game::AutoType>();
        host = GameObject::create("GameManager")->addComponent<CutHost>();
        host->cameraPrefab = rig;
        host->uicontroller = uiGo;
        target = GameObject::create("Convoy");
        target->transform().setPosition({30, 0, 80});
        // One frame passes before the test body runs, so values a test sets afterwards, such as
        // the scoped field of view, come after the prefab's first frame.
        step(1);
    }

    // Plain pointers filled by mission() and owned by the world. They are good only until the next
    // World reset.
    GameObject* player = nullptr;
    platform::fps::CameraRig* rig = nullptr;
    GameObject* mainCam = nullptr;
    Camera* camera = nullptr;
    game::UIController* ui = nullptr;
    CutHost* host = nullptr;
    GameObject* target = nullptr;
};

// Follows one cut from start to finish: a second in which nothing changes, the hand-over from the
// player's controls to the follow camera, the widening of the view, and the return of each piece
// to its earlier state.
TEST_F(ScriptedEventsTest, CutWidensTowardSixtyFiveAndHandsTheZoomedViewBack) {
    mission();
    auto* point = GameObject::create("CutPoint")->addComponent<game::CameraCutPoint>();
    point->text = "Destroy the convoy";
    host->currentCCPoint = point;
    camera->fieldOfView = 20.f;  // looking through the scope
    auto* iron = mainCam->getComponent<platform::fps::Ironsights>();
    // The ironsights keep their own goal for the field of view. It is set to the same 20 as the
    // camera, since this is the value the end of the cut has to give back.
    iron->setNextFov(20.f);

    host->cut(target);
    // 54 frames, just short of the one-second wait. The next 12 frames carry the test past it, to
    // 1.1 s, so the change has to fall between the two checks.
    seconds(0.9);
    EXPECT_EQ(camera->fieldOfView, 20.f) << "the first second shows nothing new";
    EXPECT_TRUE(mainCam->getComponent<platform::fps::FpsCameraController>()->enabled());
    seconds(0.2);
    // The view at the moment of the cut is remembered here. Without it the end of the cut could
    // not tell 20 from the 65 it replaced.
    EXPECT_EQ(host->currentCameraFOV, 20.f);
    EXPECT_TRUE(host->setFOV);
    // The ironsights drive the field of view too, so they are switched off while the cut widens
    // it.
    EXPECT_FALSE(iron->enabled());
    EXPECT_EQ(iron->nextFov(), 65.f);
    auto* follow = mainCam->getComponent<platform::fps::FollowCamera>();
    EXPECT_TRUE(follow->enabled());
    EXPECT_EQ(follow->target.get(), target);
    EXPECT_FALSE(mainCam->getComponent<platform::fps::FpsCameraController>()->enabled());
    // The component is looked up by its registered name and cast to Behaviour, which is enough to
    // ask whether it is enabled.
    EXPECT_FALSE(static_cast<Behaviour*>(Registry::get().findOn(*mainCam, "Animation"))->enabled());
    EXPECT_FALSE(rig->weaponCamera->getComponent<Camera>()->enabled());
    EXPECT_TRUE(ui->cameraCutObjectivePanel->activeSelf());
    EXPECT_FALSE(ui->InGameUI->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.f) << "soldiers go on during a cut";

    float before = camera->fieldOfView;
    step(1);
    // Each frame closes a kDt share of the gap to 65. From 20 the first step would be 45 / 60 =
    // 0.75, giving 20.75, and later steps shrink along with the gap.
    EXPECT_NEAR(camera->fieldOfView, before + (65.f - before) * float(kDt), 1e-3f);
    seconds(8);
    // The view nears 65 without a fixed end time. After 480 frames the gap is multiplied by
    // (59/60)^480, about 0.0003, so even the full 45 degrees would be down to about 0.014, well
    // within the tolerance.
    EXPECT_NEAR(camera->fieldOfView, 65.f, 0.2f);
    EXPECT_EQ(ui->cameraCutObjectivePanelText->text, "Destroy the convoy");

    host->end();
    EXPECT_FALSE(host->setFOV);
    // Clearing the point matters for the next cut: one started without a point of its own must not
    // show this objective again.
    EXPECT_FALSE(host->currentCCPoint);
    EXPECT_TRUE(iron->enabled());
    // The end gives 20 back to the ironsights as their goal and does not need to set the camera
    // itself. The camera is still near 65 here and comes down over the following frames, which is
    // why the last check waits 3 s.
    EXPECT_EQ(iron->nextFov(), 20.f);
    EXPECT_FALSE(follow->enabled());
    EXPECT_FALSE(follow->target);
    EXPECT_TRUE(mainCam->getComponent<platform::fps::FpsCameraController>()->enabled());
    EXPECT_TRUE(rig->weaponCamera->getComponent<Camera>()->enabled());
    EXPECT_FALSE(ui->cameraCutObjectivePanel->activeSelf());
    EXPECT_TRUE(ui->InGameUI->activeSelf());
    seconds(3);
    EXPECT_NEAR(camera->fieldOfView, 20.f, 0.05f) << "the ironsights bring the scope's view back";
}

// Two cuts on one host. The first has no current point and must open the panel with empty text;
// the second is ended while its objective is still being typed.
TEST_F(ScriptedEventsTest, CloseDuringTypingCutsTheObjectiveAndACutWithoutPointHasNoText) {
    mission();
    host->cut(target);  // no cut point is current: a scene binding's cut of its own
    // 63 frames, a few past the one-second wait, so the panel is already open.
    seconds(1.05);
    EXPECT_TRUE(ui->cameraCutObjectivePanel->activeSelf());
    EXPECT_EQ(ui->cameraCutObjectivePanelText->text, "");
    host->end();

    auto* point = GameObject::create("CutPoint")->addComponent<game::CameraCutPoint>();
    point->text = "A long objective that takes a while";
    host->currentCCPoint = point;
    host->cut(target);
    // At 66 frames the typing has had only about a tenth of a second, far too little for the whole
    // sentence.
    seconds(1.1);
    host->end();
    // A copy, taken right after the end, to compare with the text one second later. If the
    // typewriter were still running, the two would differ.
    std::string cut = ui->cameraCutObjectivePanelText->text;
    seconds(1);
    EXPECT_EQ(ui->cameraCutObjectivePanelText->text, cut);
    // Guards the check above: had the sentence been complete before the end, the text would have
    // stayed the same anyway and proved nothing.
    EXPECT_LT(cut.size(), point->text.size());
}

// The point counts as used once it has fired, and it shows this by deactivating its own object. A
// body with another tag must neither raise the event nor use it up.
TEST_F(ScriptedEventsTest, CutPointFiresOnceForItsTagsOnly) {
    mission();
    auto* pointGo = GameObject::create("CutPoint");
    pointGo->transform().setPosition({0, 1, 10});
    pointGo->addComponent<BoxCollider>()->isTrigger = true;
    // With its centre at z = 10 the box reaches from z = 8 to z = 12, so the player at the origin
    // starts outside it.
    pointGo->getComponent<BoxCollider>()->size = {4, 4, 4};
    auto* point = pointGo->addComponent<game::CameraCutPoint>();
    point->triggerTags = {"Player"};
    int raised = 0;
    point->triggerEnterEvent.addListener([&] { raised++; });

    auto* crate = GameObject::create("Crate");
    crate->transform().setPosition({0, 1, 10});
    crate->addComponent<BoxCollider>()->size = {1, 1, 1};
    // Kinematic, so that the crate stays inside the volume instead of falling out of it during the
    // three frames.
    crate->addComponent<Rigidbody>()->setKinematic(true);
    step(3);
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(pointGo->activeSelf()) << "another tag leaves it armed";

    player->transform().setPosition({0, 0, 10});
    step(3);
    // The count stays at 1 although the player is inside for three frames.
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(pointGo->activeSelf());
}

// Activating the manager object starts the cut-scene: it hides the listed objects, stops the
// mission timer and shortens the main camera's view. Each ChangeCam() then moves on to the next
// target, and the call after the last target undoes this and shows the result.
TEST_F(ScriptedEventsTest, CutSceneCameraWalksThreeTargetsThenFinishes) {
    mission();
    auto* uiTimer = ui;
    uiTimer->allowTimer = true;
    auto* managerGo = GameObject::create("Cutscene");
    // Kept inactive while its lists and the child camera are put together, so the cut-scene does
    // not start half set up.
    managerGo->setActive(false);
    auto* end = managerGo->addComponent<game::EndCutscene>();
    auto* hud = GameObject::create("Hud");
    auto* result = GameObject::create("Result");
    result->setActive(false);
    end->DisableBeforeCutscene = {hud};
    end->EnableAfterCutscene = {result};
    end->setTimeScale = 0.f;
    auto* camGo = GameObject::create("CutsceneCamera", managerGo);
    camGo->addComponent<Camera>()->depth = 2;
    camGo->addComponent<platform::fps::FollowCamera>();
    // Off at first, so that finding it on later shows that useThermalVision switched it on.
    camGo->addComponent<platform::fps::NightVisionFilter>()->setEnabled(false);
    auto* change = camGo->addComponent<game::ChangeCamTarget>();
    change->Cutscenemanager = managerGo;
    change->useThermalVision = true;
    std::vector<GameObject*> targets;
    for (const char* n : {"Gate", "Tower", "Truck"}) targets.push_back(GameObject::create(n));
    change->newTarget = {targets[0], targets[1], targets[2]};

    managerGo->setActive(true);
    step(1);
    EXPECT_TRUE(change->smooth) << "the follow-camera script drives this camera";
    EXPECT_FALSE(ui->allowTimer);
    // The timer's earlier state is saved here before it is stopped. The finish restores that
    // state, so a mission whose timer was already off would not gain one.
    EXPECT_TRUE(end->isTimerAllowed);
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_EQ(end->mainCamFarClipping, 1000.f);
    // During the cut-scene the main camera draws only as far as 1 unit. Its former 1000 is held in
    // mainCamFarClipping until the finish.
    EXPECT_EQ(camera->farClipPlane, 1.f);
    seconds(0.15);
    EXPECT_TRUE(camGo->getComponent<platform::fps::NightVisionFilter>()->enabled());

    auto* follow = camGo->getComponent<platform::fps::FollowCamera>();
    // The first call selects the first target, not the second. Until all three have been shown the
    // result must stay hidden.
    for (int k = 0; k < 3; k++) {
        change->ChangeCam();
        EXPECT_EQ(follow->target.get(), targets[k]);
        EXPECT_FALSE(result->activeSelf());
    }
    // The fourth call has no target left, so it finishes the scene instead. The camera goes on
    // looking at the last target, and the time scale takes the 0 set on the manager above.
    change->ChangeCam();
    EXPECT_TRUE(result->activeSelf());
    EXPECT_TRUE(ui->allowTimer);
    EXPECT_EQ(camera->farClipPlane, 1000.f);
    EXPECT_EQ(Time::timeScale(), 0.f);
    EXPECT_EQ(follow->target.get(), targets[2]);
}

TEST_F(ScriptedEventsTest, HintPagesStopAtTheLastAndOnePageDoesNothing) {
    // Builds a hint panel with the two children the test looks up by name, and a volume whose
    // first page is already on display. text_Index therefore begins at 0 and the first update
    // shows page 1.
    auto hint = [](std::vector<std::string> pages) {
        auto* panel = GameObject::create("Hint");
        GameObject::create("PointText", panel)->addComponent<ui::Text>()->text =
            pages.empty() ? "" : pages[0];
        GameObject::create("Next", panel);
        auto* t = GameObject::create("HintVolume")->addComponent<game::TriggerActionScript>();
        t->PointUI = panel;
        t->PointText = std::move(pages);
        return t;
    };
    auto* three = hint({"Crouch behind cover", "Zoom with the scope", "Hold your breath"});
    auto pageText = [](game::TriggerActionScript* t) {
        return t->PointUI->findChild("PointText")->getComponent<ui::Text>()->text;
    };
    three->UpdatePointText();
    EXPECT_EQ(pageText(three), "Zoom with the scope");
    EXPECT_TRUE(three->PointUI->findChild("Next")->activeSelf());
    three->UpdatePointText();
    EXPECT_EQ(pageText(three), "Hold your breath");
    // The button goes as soon as the last page is on show, not on a further press.
    EXPECT_FALSE(three->PointUI->findChild("Next")->activeSelf());
    // At index 2 of three pages there is nothing to turn to, so the index must not run past the
    // end of the list.
    three->UpdatePointText();
    EXPECT_EQ(three->text_Index, 2);

    // With a single page the update returns with nothing changed, so even the Next button, which
    // the last page of a longer hint hides, stays visible.
    auto* one = hint({"Only page"});
    one->UpdatePointText();
    EXPECT_EQ(one->text_Index, 0);
    EXPECT_EQ(pageText(one), "Only page");
    EXPECT_TRUE(one->PointUI->findChild("Next")->activeSelf()) << "stays as the scene set it";
}

// Two volumes share one place, so a single walk in and out tests both: the tagged one raises its
// events and then only deactivates, while the help volume destroys itself.
TEST_F(ScriptedEventsTest, TriggerVolumesRaiseTheirEventsForTheirTags) {
    mission();
    auto* volGo = GameObject::create("Ambush");
    volGo->transform().setPosition({0, 1, 20});
    auto* box = volGo->addComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {4, 4, 4};
    auto* t = volGo->addComponent<game::TriggerActionScript>();
    t->activatorTags = {"Player"};
    t->disableOnTriggerExit = true;
    int entered = 0, left = 0;
    t->TriggerEnterEvents.addListener([&] { entered++; });
    t->TriggerExitEvents.addListener([&] { left++; });
    auto* help = GameObject::create("HelpArrow");
    help->setActive(false);
    auto* helpVol = GameObject::create("HelpVolume");
    helpVol->transform().setPosition({0, 1, 20});
    auto* hb = helpVol->addComponent<BoxCollider>();
    hb->isTrigger = true;
    hb->size = {4, 4, 4};
    helpVol->addComponent<game::CharacterCollisions>()->help_mech = {help};
    // Taken before the volume can destroy itself. A Ref turns false when its object is gone,
    // whereas helpVol would be left dangling.
    Ref<GameObject> helpRef(helpVol);

    player->transform().setPosition({0, 0, 20});
    step(3);
    EXPECT_EQ(entered, 1);
    // Entering must leave the volume active, or the exit could not be noticed.
    EXPECT_TRUE(volGo->activeSelf());
    EXPECT_TRUE(help->activeSelf());
    // z = 60 is far beyond the boxes, which end at z = 22.
    player->transform().setPosition({0, 0, 60});
    step(3);
    EXPECT_EQ(left, 1);
    EXPECT_FALSE(volGo->activeSelf());
    EXPECT_FALSE(helpRef) << "the help volume removes itself once the player leaves";
}

TEST_F(ScriptedEventsTest, ParachuteDropsOnlyOnTheNamedLandingsAndGoesAfterThreeSeconds) {
    struct Case {
        const char* landing;
        bool drops;
    } cases[] = {{"Terrain_close", true}, {"BuildingRoofA$NV", true}, {"Tree", false}};
    for (auto& c : cases) {
        World::get().reset();
        auto* ground = GameObject::create(c.landing);
        // The box is 1 high and centred at -0.5, so its top lies at y = 0.
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<BoxCollider>()->size = {40, 1, 40};
        auto* soldier = GameObject::create("Paratrooper");
        // The body's half height is 0.9, so its feet start 2.1 above the ground. At 9.81 m/s² that
        // fall takes the square root of 4.2 / 9.81, about 0.65 s.
        soldier->transform().setPosition({0, 3, 0});
        soldier->addComponent<BoxCollider>()->size = {0.6f, 1.8f, 0.6f};
        soldier->addComponent<Rigidbody>();
        auto* chute = GameObject::create("Parachute");
        chute->transform().setPosition({0, 8, 0});
        chute->addComponent<BoxCollider>()->size = {3, 0.2f, 3};
        Ref<Rigidbody> body(chute->addComponent<Rigidbody>());
        // The parachute hangs at y = 8 while it is kinematic. Losing that flag is the sign that it
        // has been dropped.
        body->setKinematic(true);
        soldier->addComponent<game::CloseParachute>()->parachute = chute;
        Ref<GameObject> chuteRef(chute);

        // The soldier touches down after about 0.65 s; the parachute is read only while it
        // still exists.
        bool dropped = false;
        // Sixty frames cover the landing with some room to spare. The check on chuteRef comes
        // first because body belongs to the same object and must not be read after it is
        // destroyed.
        for (int f = 0; f < 60 && chuteRef; f++) {
            step(1);
            dropped = dropped || !body->isKinematic();
        }
        ASSERT_TRUE(chuteRef) << c.landing;
        EXPECT_EQ(dropped, c.drops) << c.landing;
        if (c.drops) {
            EXPECT_LT(chuteRef->transform().position().y, 8.f) << "falls under physics";
        }
        // One second has gone by in the loop, so this reaches 3.5 s, about 2.85 s after the
        // landing. The next 0.3 s brings it to about 3.15 s. Both checks apply to the tree as
        // well, where the parachute never drops but is still removed.
        seconds(2.5);
        EXPECT_TRUE(chuteRef) << c.landing << ": not gone before 3 s have passed";
        seconds(0.3);
        EXPECT_FALSE(chuteRef) << c.landing << ": gone 3 s after the landing";
        EXPECT_FALSE(body);
    }
}

TEST_F(ScriptedEventsTest, EdgeClimbArmsItsTrigger) {
    auto* ledge = GameObject::create("LedgeTrigger");
    auto* ledgeBox = ledge->addComponent<BoxCollider>();
    ledgeBox->isTrigger = true;
    // The ledge starts switched off, and the rock touching the other trigger must switch it on.
    // The rock gets no tag, so none is needed for this.
    ledgeBox->setEnabled(false);
    auto* arm = GameObject::create("Arm");
    auto* armBox = arm->addComponent<BoxCollider>();
    armBox->isTrigger = true;
    armBox->size = {2, 2, 2};
    arm->addComponent<game::EdgeClimbTriggerActivate>()->triggerToActivate = ledgeBox;
    auto* rock = GameObject::create("Rock");
    rock->addComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    rock->addComponent<Rigidbody>()->setKinematic(true);
    step(3);
    EXPECT_TRUE(ledgeBox->enabled());
}

}  // namespace
