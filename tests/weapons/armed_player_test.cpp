// The armed player as missions place it: the knife and eight rifles built from their prefabs,
// the on-screen controls and the scope overlay, played through the controls a player uses.
#include <set>

#include "engine/automation/driver.h"
#include "engine/data/prefab.h"
#include "engine/data/registry.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "platform/fps/aim_command.h"
#include "platform/fps/bullet.h"
#include "platform/fps/soldier_damage.h"
#include "platform/fps/weapon_holder.h"
#include "platform/fps/weapon_item.h"
#include "weapons/bullet_trail.h"
#include "weapons/input_control.h"
#include "weapons/muzzle_flash.h"
#include "weapons_fixture.h"

namespace weapontest {
namespace {

using game::Gun;
using platform::touch::VirtualInput;

// Builds the player from the prefab on a flat ground and plays it through on-screen buttons and
// keys. The input state is global, so it is cleared before and after each test. The player begins
// with weapon 1, a rifle, in hand.
class ArmedPlayer : public WeaponsTest {
protected:
    void SetUp() override {
        WeaponsTest::SetUp();
        engine::Input::reset();
        VirtualInput::reset();
        auto* g = engine::GameObject::create("Ground");
        g->transform().setPosition({0, -0.5f, 0});
        // The box is one unit thick and centred at -0.5, so its top lies at 0 under the player's
        // feet. It reaches 300 units each way, well past the soldier at 150.
        g->addComponent<engine::BoxCollider>()->size = {600, 1, 600};
        player = engine::instantiate("player_armed", {0, 0, 0}, glm::quat(1, 0, 0, 0));
        // A fatal failure in SetUp keeps the test body from running, so the tests may use player
        // without checking it again.
        ASSERT_NE(player, nullptr);
        holder = player->getComponent<platform::fps::WeaponHolder>();
        step(2);
    }
    void TearDown() override {
        VirtualInput::reset();
        WeaponsTest::TearDown();
    }
    // Looks up the current weapon anew on each call. Tests that change weapons keep the pointer
    // from before, since the knife at index 0 is no rifle to ask for.
    Gun* gunInHand() const { return holder->weaponObject(holder->currentWeapon)->getComponent<Gun>(); }
    // Two frames pass after the press so that the input is read and the rifle has acted on it
    // before a test looks.
    static void press(const char* button) {
        VirtualInput::pressButton(button);
        step(2);
    }

    engine::GameObject* player = nullptr;
    platform::fps::WeaponHolder* holder = nullptr;
};

// Checks the prefab's arsenal: the knife at index 0, rifles at 1 to 8, each wired to its camera,
// scope and clips, and different enough from one another.
TEST_F(ArmedPlayer, CarriesTheKnifeAndEightDifferentRifles) {
    // Fatal, because the loop below reaches up to index 8.
    ASSERT_EQ(holder->weaponOrder.size(), 9u);
    EXPECT_TRUE(holder->item(0)->isMelee());
    EXPECT_EQ(holder->currentWeapon, 1);
    EXPECT_NE(player->getComponent<game::InputControl>(), nullptr);
    EXPECT_NE(player->getComponent<game::InputControl>()->leftJoystick.get(), nullptr);

    // Sets drop duplicates, so their sizes count the distinct values. Eight zoom lists means no
    // two rifles share one, while magazine sizes and rounds may repeat.
    std::set<std::vector<float>> zooms;
    std::set<int> clips;
    std::set<std::string> rounds;
    for (int i = 1; i <= 8; i++) {
        engine::GameObject* w = holder->weaponObject(i);
        ASSERT_NE(w, nullptr);
        Gun* gun = w->getComponent<Gun>();
        ASSERT_NE(gun, nullptr) << w->path();
        EXPECT_EQ(w->getComponent<platform::fps::WeaponItem>()->rifle(), gun);
        EXPECT_NE(gun->NormalCamera.get(), nullptr);
        EXPECT_NE(gun->alternateScope.get(), nullptr);
        EXPECT_FALSE(gun->ZoomFOVLists.empty());
        zooms.insert(gun->ZoomFOVLists);
        clips.insert(gun->ClipSize);
        rounds.insert(gun->Bullets);
        auto* anim = w->getComponent<engine::Animation>();
        // The clips are looked up by name, so renaming one in a prefab breaks this check.
        for (const char* c : {"Idle", "Shoot", "Bolt", "Reload"}) EXPECT_NE(anim->state(c), nullptr) << c;
    }
    EXPECT_EQ(zooms.size(), 8u);
    EXPECT_GE(clips.size(), 5u);
    EXPECT_GE(rounds.size(), 3u);

    // The bought skin goes on entry 7 by child 1, then child 0 four times; child 2 there is the scope.
    engine::GameObject* body = holder->weaponObject(7)->child(1);
    // Stops as soon as a child is missing, so a changed hierarchy ends in the assertion below and
    // not in a call on null.
    for (int k = 0; k < 4 && body; k++) body = body->child(0);
    ASSERT_NE(body, nullptr);
    // (By registered name: the renderer's header and the animation headers clash on WrapMode.)
    EXPECT_NE(engine::Registry::get().findOn(*body, "MeshRenderer"), nullptr);
    ASSERT_NE(body->child(2), nullptr);
    EXPECT_EQ(body->child(2)->name(), "Scope");
    EXPECT_NE(engine::Registry::get().findOn(*body->child(2), "MeshRenderer"), nullptr);
}

// Plays a shot and then a reload, and measures how far the bolt and the magazine travel. Peaks are
// kept over many frames because both parts are back at rest when the cycle ends, and a single
// reading then would show no movement.
TEST_F(ArmedPlayer, TheBoltAndReloadClipsMoveTheBoltAndTheMagazine) {
    Gun* gun = gunInHand();
    engine::GameObject* body = gun->gameObject().findChild("Model/Recoil/Tilt/Hold/Body");
    ASSERT_NE(body, nullptr);
    engine::GameObject* bolt = body->findChild("Bolt");
    engine::GameObject* mag = body->findChild("Magazine");
    // Local positions, so that the rifle's own bobbing and recoil do not count as movement of its
    // parts.
    const glm::vec3 boltRest = bolt->transform().localPosition(), magRest = mag->transform().localPosition();
    // Gives the rifle time to come up and be ready, as a shot is refused before that.
    seconds(1);
    gun->Shoot();
    float boltTravel = 0.f, boltTurn = 0.f;
    for (int i = 0; i < 120; i++) {
        step();
        boltTravel = std::max(boltTravel, glm::distance(bolt->transform().localPosition(), boltRest));
        boltTurn = std::max(boltTurn, std::abs(bolt->transform().localEulerAngles().z));
    }
    EXPECT_GT(boltTravel, 0.05f);
    EXPECT_GT(boltTurn, 45.f);
    // The frames above must have covered the full bolt cycle, since a reload is refused while it
    // runs.
    ASSERT_EQ(gun->gunState, Gun::Ready);
    gun->Reload();
    float magDrop = 0.f;
    for (int i = 0; i < 150; i++) {
        step();
        // Rest minus current height, so only a movement downwards counts.
        magDrop = std::max(magDrop, magRest.y - mag->transform().localPosition().y);
    }
    EXPECT_GT(magDrop, 0.2f);
    seconds(2);
    EXPECT_NEAR(glm::distance(mag->transform().localPosition(), magRest), 0.f, 1e-3) << "back in its well";
    // The reload fills the magazine and the bolt then moves one round into the chamber, so a
    // magazine of 30 ends at 29.
    EXPECT_EQ(gun->Clip, gun->ClipSize - 1);
}

// The right hand leaves the grip for the bolt's knob, follows it through the cycle and comes
// back; in a reload it goes down with the magazine.
TEST_F(ArmedPlayer, TheRightHandWorksTheBoltAndChangesTheMagazine) {
    Gun* gun = gunInHand();
    engine::GameObject* hand = gun->gameObject().findChild("Model/Recoil/Tilt/Hold/Hands/RightArm");
    engine::GameObject* knob = gun->gameObject().findChild("Model/Recoil/Tilt/Hold/Body/Bolt/Knob");
    engine::GameObject* mag = gun->gameObject().findChild("Model/Recoil/Tilt/Hold/Body/Magazine");
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(knob, nullptr);
    const glm::vec3 rest = hand->transform().localPosition();
    seconds(1);
    gun->Shoot();
    // Starts above any distance in the scene, so the first frame replaces it. The same is done for
    // the magazine below.
    float nearest = 1e9f;
    for (int i = 0; i < 120; i++) {
        step();
        // World positions, because the hand hangs under Hands and the knob under Body, and their
        // local positions have different origins.
        nearest =
            std::min(nearest, glm::distance(hand->transform().position(), knob->transform().position()));
    }
    EXPECT_LT(nearest, 0.06f) << "the hand takes hold of the knob";
    // Both the grip check and the reload that follows need the bolt cycle to be over.
    ASSERT_EQ(gun->gunState, Gun::Ready);
    EXPECT_LT(glm::distance(hand->transform().localPosition(), rest), 1e-3f) << "and is back on the grip";

    gun->Reload();
    float withMag = 1e9f;
    // Looks only at the first part of the reload, when the hand should be at the magazine. The two
    // seconds after it let the cycle finish before the grip is checked again.
    for (int i = 0; i < 60; i++) {
        step();
        withMag = std::min(withMag, glm::distance(hand->transform().position(), mag->transform().position()));
    }
    EXPECT_LT(withMag, 0.1f) << "the hand goes down with the magazine";
    seconds(2);
    EXPECT_LT(glm::distance(hand->transform().localPosition(), rest), 1e-3f);
}

// A shot's flash lights the rifle and the hands for a few frames and leaves them exactly as
// they were, even when the rifle is put away mid-flash; the round's streak runs from the
// muzzle after the round, is as wide on screen near as far, and goes once faded.
TEST_F(ArmedPlayer, TheFlashLightsTheRifleBrieflyAndTheTrailFollowsTheRoundThenFades) {
    Gun* gun = gunInHand();
    auto* body =
        gun->gameObject().findChild("Model/Recoil/Tilt/Hold/Body")->getComponent<engine::MeshRenderer>();
    auto* glove = gun->gameObject()
                      .findChild("Model/Recoil/Tilt/Hold/Hands/LeftArm")
                      ->getComponent<engine::MeshRenderer>();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(glove, nullptr);
    // The emission of the first material stands for the renderer's glow. It is read before the
    // shot so that the later checks can demand exactly the same colour back.
    auto glow = [](engine::MeshRenderer* r) { return r->materials()[0]->getColor("_EmissionColor"); };
    const glm::vec4 bodyBefore = glow(body), gloveBefore = glow(glove);
    seconds(1);

    gun->Shoot();
    step(2);
    auto flashes = engine::findObjectsOfType<game::MuzzleFlash>();
    // One shot, one flash. The lines below read flashes[0], so this must hold first.
    ASSERT_EQ(flashes.size(), 1u);
    // Compared with the part's own value before the shot, so the check does not depend on what
    // emission the prefab gives it.
    EXPECT_GT(glow(body).r, bodyBefore.r + 0.03f) << "the flame lights the rifle";
    EXPECT_GT(glow(glove).r, gloveBefore.r + 0.03f) << "and the hand on it";
    ASSERT_NE(flashes[0]->flame.get(), nullptr);
    EXPECT_TRUE(flashes[0]->flame->activeSelf());

    auto trails = engine::findObjectsOfType<game::BulletTrail>();
    ASSERT_EQ(trails.size(), 1u);
    engine::Camera* view = gun->NormalCamera.get();
    EXPECT_TRUE(view->seesLayer(trails[0]->gameObject().layer()))
        << "drawn in the main view, so the scope shows it";
    // The flame is out by now, but the flash object is still there, which is why flashes[0] can be
    // read again below.
    seconds(0.1);
    EXPECT_EQ(glow(body), bodyBefore) << "the flame is out and the rifle as it was";
    EXPECT_EQ(glow(glove), gloveBefore);
    EXPECT_FALSE(flashes[0]->flame->activeSelf());

    // Pieces from the muzzle outwards, each as wide as its distance asks.
    auto pieces = trails[0]->gameObject().getComponentsInChildren<engine::ParticleSystem>();
    ASSERT_GE(pieces.size(), 3u);
    const glm::vec3 eye = view->transform().position();
    const glm::vec3 muzzle = gun->MuzzlePoint->transform().position();
    float nearestStart = 1e9f, minRatio = 1e9f, maxRatio = 0.f, farthest = 0.f;
    for (auto* p : pieces) {
        // Width on screen goes with size divided by distance. A piece 0.01 wide at 2 units and one
        // 0.1 wide at 20 units both give 0.005, so the smallest and the largest ratio must nearly
        // agree.
        float d = glm::distance(p->transform().position(), eye);
        nearestStart = std::min(nearestStart, glm::distance(p->transform().position(), muzzle));
        farthest = std::max(farthest, d);
        minRatio = std::min(minRatio, p->startSize / d);
        maxRatio = std::max(maxRatio, p->startSize / d);
    }
    EXPECT_LT(nearestStart, 0.5f) << "it starts at the muzzle";
    EXPECT_GT(farthest, 20.f) << "and reaches out after the round";
    EXPECT_LT(maxRatio / minRatio, 1.01f) << "the same width on screen near and far";

    // Put away mid-flash, the rifle does not keep the flame's light.
    seconds(1.5);
    // A shot is refused unless the rifle is ready, and without a second flash the rest of this
    // part would test nothing.
    ASSERT_EQ(gun->gunState, Gun::Ready);
    gun->Shoot();
    step(2);
    // Fatal, because the comparison after putting the rifle away only means something if the rifle
    // was lit at that moment.
    ASSERT_GT(glow(body).r, bodyBefore.r + 0.03f);
    // No frame follows before the check, so the colour has to be restored within this call and not
    // by a later update of the flash.
    gun->SetActive(false);
    EXPECT_EQ(glow(body), bodyBefore);
    gun->SetActive(true);

    // Two shots were fired by now, and the trails of both must be gone.
    seconds(6);
    EXPECT_TRUE(engine::findObjectsOfType<game::BulletTrail>().empty()) << "faded trails are removed";
}

// One pass through the buttons as a player would use them: scope up, zoom steps, a shot with its
// bolt cycle, then a reload that takes the scope down.
TEST_F(ArmedPlayer, ScopeZoomStepsFireAndReloadFromTheOnScreenControls) {
    Gun* gun = gunInHand();
    auto* camera = gun->NormalCamera.get();
    seconds(1);
    press("Zoom");
    seconds(0.3);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60.f) << "the view waits for the scope animation";
    seconds(0.4);
    EXPECT_TRUE(gun->Zooming);
    EXPECT_TRUE(gun->alternateScope->activeInHierarchy());
    seconds(1);
    // The view closes in on its target by a share of what is left per frame, so it comes near the
    // value without quite meeting it; hence the wide tolerance.
    EXPECT_NEAR(camera->fieldOfView, gun->ZoomFOVLists[0], 1.f);
    press("Zoom In");
    EXPECT_EQ(gun->IndexZoom, 1);
    // Two presses from step 1: the first goes to 0, the second must stay there and not run below
    // the list.
    press("Zoom Out");
    press("Zoom Out");
    EXPECT_EQ(gun->IndexZoom, 0);

    press("Fire");
    EXPECT_EQ(gun->gunState, Gun::CoolingDown);
    EXPECT_EQ(engine::findObjectsOfType<platform::fps::Bullet>().size(), 1u);
    seconds(2);
    EXPECT_EQ(gun->gunState, Gun::Ready);
    // The shot spends the round in the chamber, and the bolt replaces it from the magazine, which
    // is where the one missing round went.
    EXPECT_EQ(gun->Clip, gun->ClipSize - 1);

    press("Reload");
    seconds(0.2);
    EXPECT_EQ(gun->gunState, Gun::Reloading);
    EXPECT_FALSE(gun->Zooming) << "the scope comes down for the reload";
    EXPECT_FALSE(gun->alternateScope->activeInHierarchy());
    seconds(3);
    EXPECT_EQ(gun->gunState, Gun::Ready);
    // The same count as before the reload, for the same reason: the magazine was filled up and one
    // round went on into the chamber.
    EXPECT_EQ(gun->Clip, gun->ClipSize - 1);
    EXPECT_EQ(gun->AmmoIn, 1);
}

// Switching weapons under an open scope has to undo what the scope changed: the overlay, the
// narrowed view and the hidden weapon model.
TEST_F(ArmedPlayer, SwitchingToTheKnifeWhileZoomedShowsTheKnife) {
    Gun* gun = gunInHand();
    seconds(1);
    press("Zoom");
    seconds(0.7);
    ASSERT_TRUE(gun->Zooming);
    // The key stays down until it is injected as released, so it is held for two frames to be
    // noticed and then let go.
    engine::Input::injectKey("0", true);
    step(2);
    engine::Input::injectKey("0", false);
    seconds(1);
    ASSERT_EQ(holder->currentWeapon, 0);
    // gun still points to the rifle that was put away, whose overlay and camera are the ones to
    // check.
    EXPECT_FALSE(gun->alternateScope->activeInHierarchy());
    EXPECT_FLOAT_EQ(gun->NormalCamera->fieldOfView, 60.f);
    auto* blade = holder->weaponObject(0)->findChild("Blade");
    ASSERT_NE(blade, nullptr);
    // findOn gives a general component, while enabled() belongs to Behaviour. A missing renderer
    // and a failed cast both come out as null and stop at the assertion.
    auto* renderer = dynamic_cast<engine::Behaviour*>(engine::Registry::get().findOn(*blade, "MeshRenderer"));
    ASSERT_NE(renderer, nullptr);
    // Zooming hides the model of the weapon in hand, and that must not carry over to the knife.
    EXPECT_TRUE(renderer->enabled()) << "the knife is drawn";
}

// Goes from the aim command to the hit: the command turns the player towards the head, the shot is
// fired without the scope, and the round has to kill.
TEST_F(ArmedPlayer, AHeadAimLeadsForDropIntoTheChestOfASoldierAt150Metres) {
    // The command must be registered before handle() is asked for it below.
    platform::fps::registerAimCommand();
    engine::GameObject* soldier = engine::instantiate("soldier", {0, 0, 150}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(soldier, nullptr);
    auto* damage = soldier->getComponent<platform::fps::SoldierDamage>();
    seconds(1);
    auto reply =
        engine::automation::handle({{"cmd", "aim"}, {"path", soldier->path() + "/Model/Hips/Spine1/Head"}});
    ASSERT_TRUE(reply["ok"].get<bool>()) << reply.dump();
    press("Fire");
    // The round has to cover 150 units in about half a second, so one much slower than 300 units
    // per second would still be under way here.
    seconds(0.5);
    EXPECT_TRUE(damage->dead) << "hit points " << damage->hitPoints;
}

}  // namespace
}  // namespace weapontest
