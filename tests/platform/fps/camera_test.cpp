// The camera controller's effects on the view, the gun's show/hide, and the driver's aim.
#include "engine/automation/driver.h"
#include "engine/render/mesh_renderer.h"
#include "fps_fixture.h"
#include "platform/fps/aim_command.h"
#include "platform/fps/camera_access.h"
#include "platform/fps/follow_camera.h"
#include "platform/fps/ironsights.h"

namespace fpstest {
namespace {

using CameraTest = FpsTest;

// Elevation of the view in degrees, positive upwards. forward() has unit length, so its y is the
// sine of the angle above the horizon.
float viewPitch(engine::GameObject* cam) {
    return glm::degrees(std::asin(cam->transform().forward().y));
}

// Kick and roll are offsets on top of the aim: both show in the camera's axes after one frame and
// fade within two seconds, while the controller's own pitch stays at zero throughout.
TEST_F(CameraTest, KickRaisesTheViewAndRollTiltsItThenBothSettle) {
    Player p = player({0, 0, 0});
    step(2);
    p.controller->kick = 10;
    p.controller->cameraRollOffset = {0, 0, 20};
    step(1);
    EXPECT_GT(viewPitch(p.camera), 1.5f) << "the shot throws the view up";
    // The y of the right axis is the sine of the tilt, so this asks that more than 10 of the 20
    // degrees of roll still show after the first frame.
    EXPECT_GT(std::abs(p.camera->transform().right().y), std::sin(glm::radians(10.f)));
    seconds(2);
    EXPECT_NEAR(viewPitch(p.camera), 0, 0.05f);
    EXPECT_NEAR(p.camera->transform().right().y, 0, 0.01f);
    EXPECT_NEAR(p.controller->pitch, 0, 1e-5f) << "the kick never moves where the player aims";
}

// The kick is a throw, not a jump: the view climbs for a few frames to about the kick's size,
// a little to one side, and springs back onto the aim without swinging past it.
TEST_F(CameraTest, TheKickRisesOverAFewFramesAndSettlesWithoutOvershoot) {
    Player p = player({0, 0, 0});
    step(2);
    p.controller->kick = 10;
    // kickScale turns the kick value into degrees of view, so the highest sample should come
    // within 10 percent of ten times it.
    const float peakWanted = 10 * p.controller->kickScale;
    std::vector<float> pitch;
    float most = 0.f, lowest = 0.f, side = 0.f;
    // Ninety single steps make 1.5 s, sampled every frame so that the peak and any dip below the
    // aim are caught. Both extremes start at 0, the level view before the kick.
    for (int i = 0; i < 90; i++) {
        step(1);
        pitch.push_back(viewPitch(p.camera));
        most = std::max(most, pitch.back());
        lowest = std::min(lowest, pitch.back());
        side = std::max(side, std::abs(p.camera->transform().forward().x));
    }
    EXPECT_LT(pitch[0], pitch[2]) << "still rising after the first frame";
    EXPECT_NEAR(most, peakWanted, peakWanted * 0.1f);
    EXPECT_GT(side, 0.001f) << "thrown a touch aside";
    EXPECT_GT(lowest, -0.01f) << "no swing below the aim";
    EXPECT_NEAR(pitch.back(), 0, 0.02f) << "back on the aim within a second and a half";
}

TEST_F(CameraTest, AimNoiseSwaysTheViewSlightlyOnlyWhileOn) {
    Player p = player({0, 0, 0});
    step(2);
    // Returns the largest angle, over 180 frames or 3 s, between the view at the start of the call
    // and any later frame. It measures from that first direction and not from the middle of the
    // sway, which is one reason the bounds below are loose.
    auto sway = [&] {
        glm::vec3 first = p.camera->transform().forward();
        float most = 0;
        for (int i = 0; i < 180; i++) {
            step(1);
            // Rounding can push the dot product of two unit vectors just above 1, where acos gives
            // NaN; the clamp prevents that.
            float a =
                glm::degrees(std::acos(std::min(1.f, glm::dot(first, p.camera->transform().forward()))));
            most = std::max(most, a);
        }
        return most;
    };
    // The quiet run has to come first, before the noise is switched on, to show that the view
    // holds still by itself.
    EXPECT_LT(sway(), 1e-3f);
    p.controller->aimNoise = true;
    float on = sway();
    EXPECT_GT(on, p.controller->noiseAmount * 0.3f);
    EXPECT_LT(on, p.controller->noiseAmount * 3.f);
}

// showGun switches the renderers and leaves the weapon object active. Deactivating the object
// instead would also stop the behaviours on it, which the activeInHierarchy check rules out.
TEST_F(CameraTest, HidingTheGunHidesTheWeaponModelButKeepsItRunning) {
    Player p = player({0, 0, 0});
    // The fixture's weapons have no model, so the test hangs a renderer under entry 1, the first
    // one that is not the knife.
    auto* model = engine::GameObject::create("RifleBody", p.holder->weaponObject(1));
    auto* r = model->addComponent<engine::MeshRenderer>();
    step(2);
    p.controller->showGun(false);
    EXPECT_FALSE(r->enabled());
    EXPECT_TRUE(p.holder->weaponObject(1)->activeInHierarchy());
    p.controller->showGun(true);
    EXPECT_TRUE(r->enabled());
}

// Adds the aim command to the automation driver, so these tests go through the same JSON handler
// that an outside script would use.
class AimTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        platform::fps::registerAimCommand();
    }
    // Runs the command to its end before returning: the handler steps the world itself, up to
    // maxFrames, so the frame count has moved on by the time the reply is read. The reply holds
    // ok, with frames and frame on success or error on failure.
    engine::automation::json aim(const std::string& path, int maxFrames = 600) {
        return engine::automation::handle({{"cmd", "aim"}, {"path", path}, {"max_frames", maxFrames}});
    }
};

TEST_F(AimTest, TurnsTheViewOntoTheTargetThroughTheLookInput) {
    ground();
    Player p = player({0, 0, 0});
    box("Target", {-30, 6, 40}, {1, 1, 1});
    step(2);
    // A zoomed scope slows the look down; aim still gets there, as a player's hand would.
    p.controller->sensitivityXMultiplier = p.controller->sensitivityYMultiplier = 0.25f;
    // Taken just before the command, so the difference afterwards is exactly what aim stepped. In
    // the reply, "frames" is that difference and "frame" is the absolute count at the end.
    long before = engine::Time::frameCount();
    auto reply = aim("Target");
    ASSERT_TRUE(reply["ok"].get<bool>()) << reply.dump();
    EXPECT_GT(reply["frames"].get<int>(), 5) << "aiming takes time";
    EXPECT_EQ(reply["frame"].get<long>(), engine::Time::frameCount());
    EXPECT_EQ(engine::Time::frameCount() - before, reply["frames"].get<long>());
    engine::Ray ray = platform::fps::view::centreRay(*p.camera);
    glm::vec3 to = glm::normalize(glm::vec3(-30, 6, 40) - ray.origin);
    // In float the largest value below 1 already gives an angle of about 0.02 degrees, so this
    // passes only when the dot product rounds to 1 or more.
    EXPECT_LT(glm::degrees(std::acos(std::min(1.f, glm::dot(to, ray.direction)))), 0.011f);
    // The target lies 30 to the left and 40 ahead, so a body turned fully towards it has a forward
    // x of -30/50 = -0.6.
    EXPECT_LT(p.root->transform().forward().x, -0.4f) << "the body turned, not only the camera";
}

// Three ways to fail: a path that names nothing, a target the view can't tilt up to, which uses up
// the whole frame limit, and a dead player.
TEST_F(AimTest, RefusesMissingTargetsAndGivesUpOnUnreachableOnes) {
    ground();
    Player p = player({0, 0, 0});
    // From the eye at 1.6 this is almost 90 degrees up. The small z offset keeps a defined
    // heading, straight ahead, so only the pitch is out of reach.
    box("Overhead", {0, 60, 0.01f}, {1, 1, 1});  // beyond how far the view tilts up
    step(2);
    auto missing = aim("Nowhere");
    EXPECT_FALSE(missing["ok"].get<bool>());
    EXPECT_EQ(missing["error"], "no object at path Nowhere");
    long before = engine::Time::frameCount();
    auto overhead = aim("Overhead", 120);
    EXPECT_FALSE(overhead["ok"].get<bool>());
    EXPECT_NE(overhead["error"].get<std::string>().find("could not aim at Overhead within 120 frames"),
              std::string::npos);
    EXPECT_EQ(engine::Time::frameCount() - before, 120);
    p.fp->ApplyDamage(100);
    // The ground exists and can be found, so the refusal comes from the player's death and not
    // from the path.
    auto dead = aim("Ground");
    EXPECT_FALSE(dead["ok"].get<bool>());
}

}  // namespace
}  // namespace fpstest

namespace fpstest {
namespace {

// The component writes the field of view only while it eases towards a new value. Once there it
// must stop writing, or it would pull the scope's 20 back to 65.
TEST_F(CameraTest, IronsightsEaseToTheNextFieldOfViewOnceThenLeaveTheViewAlone) {
    Player p = player({0, 0, 0});
    auto* iron = p.camera->addComponent<platform::fps::Ironsights>();
    step(2);
    iron->setNextFov(65);
    // Six frames, enough to have left the starting value but not to have arrived.
    seconds(0.1);
    float mid = platform::fps::view::fieldOfView(*p.camera);
    EXPECT_GT(mid, 60.5f);
    EXPECT_LT(mid, 64.5f) << "eased, not snapped";
    seconds(2);
    EXPECT_NEAR(platform::fps::view::fieldOfView(*p.camera), 65, 0.02f);
    platform::fps::view::setFieldOfView(*p.camera, 20);  // the scope takes over
    seconds(0.5);
    EXPECT_FLOAT_EQ(platform::fps::view::fieldOfView(*p.camera), 20);
    iron->setEnabled(false);
    iron->setNextFov(40);
    seconds(0.5);
    EXPECT_FLOAT_EQ(platform::fps::view::fieldOfView(*p.camera), 20) << "nothing while disabled";
}

// Two helpers on one target: FollowCamera turns on the spot, while SmoothFollow moves to a set
// distance behind and height above it.
TEST_F(CameraTest, FollowHelpersKeepTheirTargetInView) {
    auto* target = engine::GameObject::create("Target");
    target->transform().setPosition({10, 0, 30});
    auto* fixed = engine::GameObject::create("FixedCam");
    auto* follow = fixed->addComponent<platform::fps::FollowCamera>();
    follow->setTarget(target);
    auto* chase = engine::GameObject::create("ChaseCam");
    auto* smooth = chase->addComponent<platform::fps::SmoothFollow>();
    smooth->setTarget(target);
    smooth->distance = 8;
    smooth->height = 3;
    seconds(4);
    // The expected look point is 1 above the target's origin. A dot product over 0.999 allows
    // about 2.5 degrees of error.
    glm::vec3 toTarget = glm::normalize(glm::vec3(10, 1, 30) - fixed->transform().position());
    EXPECT_GT(glm::dot(fixed->transform().forward(), toTarget), 0.999f);
    EXPECT_NEAR(fixed->transform().position().z, 0, 1e-5f) << "the follow camera stays where it is";
    glm::vec3 c = chase->transform().position();
    EXPECT_NEAR(c.y, 3, 0.05f);
    // Distance is measured on the ground plane, apart from height; with the target facing +Z the
    // camera should end near (10, 3, 22).
    EXPECT_NEAR(glm::length(glm::vec2(c.x - 10, c.z - 30)), 8, 0.1f);
    EXPECT_LT(c.z, 30) << "behind the target, which faces +Z";
    follow->setEnabled(false);
    // Tracking this move would take a turn of about 71 degrees, bringing the dot product below
    // down to about 0.81.
    target->transform().setPosition({-40, 0, 30});
    glm::quat before = fixed->transform().rotation();
    seconds(1);
    // The absolute value is needed because a quaternion and its negative are the same rotation.
    EXPECT_GT(std::abs(glm::dot(before, fixed->transform().rotation())), 0.9999f)
        << "switched off by disabling";
}

}  // namespace
}  // namespace fpstest
