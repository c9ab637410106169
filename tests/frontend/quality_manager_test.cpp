// The device-quality start-up: the render resolution and default settings that follow the
// device's memory, the resolution routine that keeps the screen's aspect, and the single
// copies that outlive scene loads.
#include "frontend/quality_manager.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/render/light.h"
#include "engine/ui/button.h"
#include "frontend/make_object_singleton.h"
#include "progress/progress.h"

namespace {

using engine::GameObject;
namespace progress = game::progress;
namespace keys = game::progress::keys;

// Runs the start-up in a world emptied before each test, with a preferences store in a new
// temporary folder, and reads the outcome back through the screen, the progress keys and the log.
// The world, the open store, the memory override and the render resolution are process-wide, so
// they are reset between tests. Saved keys must be set before startQualityManager is called,
// because it steps a frame and the defaults are settled by the time it returns.
class QualityTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setEcho(false);
        engine::log::clearHistory();
        engine::World::get().reset();
        // mkdtemp fills in the X's in this array and returns a pointer to it, so the array must be
        // writable and the path is copied into dir before the array goes out of scope.
        char tmpl[] = "/tmp/longshot-quality-XXXXXX";
        dir = mkdtemp(tmpl);
        ASSERT_TRUE(engine::Prefs::open(dir));
        // A 16:9 screen, which the width check in the memory table relies on.
        engine::Screen::setSize(1280, 720);
        engine::Screen::setResolution(0, 0, false);
    }
    void TearDown() override {
        // The world goes first, while the store is still open, and the folder goes only after the
        // store that uses it is closed.
        engine::World::get().reset();
        engine::Prefs::close();
        engine::Device::setMemoryMbOverride(std::nullopt);
        engine::Screen::setResolution(0, 0, false);
        std::filesystem::remove_all(dir);
    }
    void step(int frames = 1) { engine::World::get().step(frames, 1.0 / 60.0); }

    // A menu's quality manager with its scene light, on a device of that much memory.
    game::QualityManager* startQualityManager(int memoryMb, engine::Light** light = nullptr) {
        engine::Device::setMemoryMbOverride(memoryMb);
        auto* sun = GameObject::create("Directional Light")->addComponent<engine::Light>();
        sun->shadows = true;
        auto* go = GameObject::create("QualityManager");
        // Inactive while it is put together, so the light is already assigned when activation
        // wakes the manager.
        go->setActive(false);
        auto* q = go->addComponent<game::QualityManager>();
        q->directionLight = sun;
        go->setActive(true);
        step();
        if (light) *light = sun;
        return q;
    }
    std::string dir;
};

// One device and what it must lead to: lines is the render height, the other two are the values
// stored under ScreenRes and ViewDistance.
struct MemoryCase {
    int memoryMb;
    int lines, screenRes, viewDistance;
};

class MemoryTable : public QualityTest, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(MemoryTable, TheDeviceMemoryPicksLinesAndDefaults) {
    const MemoryCase c = GetParam();
    engine::Light* sun = nullptr;
    startQualityManager(c.memoryMb, &sun);
    EXPECT_EQ(engine::Screen::renderHeight(), c.lines);
    // On the 1280x720 screen 576 lines give 576 * 16 / 9 = 1024, 720 give 1280 and 900 give 1600,
    // all without a remainder.
    EXPECT_EQ(engine::Screen::renderWidth(), c.lines * 16 / 9) << "the width keeps the screen's aspect";
    // The -1 fallback matches no row, so a key that was never written fails here.
    EXPECT_EQ(progress::get(keys::ScreenRes, -1), c.screenRes);
    EXPECT_EQ(progress::get(keys::ViewDistance, -1), c.viewDistance);
    EXPECT_EQ(progress::get(keys::MotionBlur, "absent"), "False");
    EXPECT_FALSE(sun->shadows);
    EXPECT_TRUE(engine::log::contains("Set Res"));
}

// The values sit on either side of each limit: 1536 MB is the last to get 576 lines and 2560 MB
// the last to get 720, while 1 MB more moves up a step. The stored defaults change only at the
// upper limit.
INSTANTIATE_TEST_SUITE_P(Devices, MemoryTable,
                         ::testing::Values(MemoryCase{1024, 576, 0, 0}, MemoryCase{1536, 576, 0, 0},
                                           MemoryCase{1537, 720, 0, 0}, MemoryCase{2560, 720, 0, 0},
                                           MemoryCase{2561, 900, 1, 1}, MemoryCase{8192, 900, 1, 1}));

TEST_F(QualityTest, TheResolutionKeepsAWideScreensAspect) {
    engine::Screen::setSize(2400, 1080);
    game::SetScreenResolution(720);
    // 720 * 2400 / 1080 = 1600, and the 576 lines below give 1280 in the same way.
    EXPECT_EQ(engine::Screen::renderWidth(), 1600);
    EXPECT_EQ(engine::Screen::renderHeight(), 720);
    EXPECT_TRUE(engine::log::contains("(1600.0, 720.0)"));
    // The second call works from the same screen and lands on the same shape.
    game::SetScreenResolution(576);
    EXPECT_EQ(engine::Screen::renderWidth(), 1280);
    EXPECT_EQ(engine::Screen::renderHeight(), 576);

    engine::log::clearHistory();
    game::SetScreenResolution(0);
    EXPECT_EQ(engine::Screen::renderHeight(), 576) << "no resolution has zero lines";
    EXPECT_TRUE(engine::log::contains("0 lines is no resolution"));
}

TEST_F(QualityTest, ASavedChoiceOutlastsTheNextStart) {
    // The player saved low resolution, far view and motion blur on, then restarted the game
    // on a phone whose memory alone would choose high resolution and no blur.
    progress::set(keys::SettingsChangedOnce, 1);
    // The opposite of the 1 that a device above 2560 MB gets by default, so an overwrite would
    // show.
    progress::set(keys::ScreenRes, 0);
    progress::set(keys::ViewDistance, 1);
    progress::set(keys::MotionBlur, "True");
    startQualityManager(4096);
    EXPECT_EQ(engine::Screen::renderHeight(), 900) << "the start-up resolution still follows the memory";
    EXPECT_EQ(progress::get(keys::ScreenRes), 0);
    EXPECT_EQ(progress::get(keys::ViewDistance), 1);
    EXPECT_EQ(progress::get(keys::MotionBlur), "True");
}

TEST_F(QualityTest, AMenuLoadedAgainBringsACopyThatRemovesItself) {
    game::QualityManager* first = startQualityManager(1024);
    ASSERT_EQ(game::QualityManager::instance.get(), first);
    EXPECT_EQ(first->gameObject().scene(), &engine::World::get().persistentScene());
    EXPECT_EQ(engine::Screen::renderHeight(), 576);

    // The menu set its own 720 lines; the copy of a later menu load must not recompute.
    game::SetScreenResolution(720);
    progress::set(keys::ScreenRes, 1);
    // Enough memory for 900 lines, so a copy that ran the start-up choice would disturb the 720
    // checked below.
    engine::Device::setMemoryMbOverride(8192);
    auto* go = GameObject::create("QualityManager");
    go->addComponent<game::QualityManager>();
    step(2);
    EXPECT_EQ(GameObject::findPath("QualityManager"), &first->gameObject()) << "only the first copy is left";
    EXPECT_EQ(game::QualityManager::instance.get(), first);
    EXPECT_EQ(engine::Screen::renderHeight(), 720);
    EXPECT_EQ(progress::get(keys::ScreenRes), 1);
}

TEST_F(QualityTest, TheObjectSingletonKeepsItsFirstCopy) {
    auto* first = GameObject::create("Keeper");
    first->addComponent<game::MakeObjectSingleton>();
    // The first copy has to register itself before the second one appears.
    step();
    auto* second = GameObject::create("Keeper");
    second->addComponent<game::MakeObjectSingleton>();
    step(2);
    ASSERT_TRUE(game::MakeObjectSingleton::instance);
    EXPECT_EQ(&game::MakeObjectSingleton::instance->gameObject(), first);
    EXPECT_EQ(first->scene(), &engine::World::get().persistentScene());
    EXPECT_EQ(engine::findObjectsOfType<game::MakeObjectSingleton>(true).size(), 1u);
}

TEST_F(QualityTest, TheActiveGraphicsChoiceIsTheButtonThatCannotBePressed) {
    auto* low = GameObject::create("LowQ")->addComponent<engine::ui::Button>();
    auto* high = GameObject::create("HighQ")->addComponent<engine::ui::Button>();
    game::chooseGraphicsQuality(0, low, high);
    EXPECT_EQ(progress::get(keys::Graphics), 0);
    EXPECT_FALSE(low->interactable);
    EXPECT_TRUE(high->interactable);
    // Each call sets both buttons, so this one must also release the low button that the first
    // call locked.
    game::chooseGraphicsQuality(1, low, high);
    EXPECT_EQ(progress::get(keys::Graphics), 1);
    EXPECT_TRUE(low->interactable);
    EXPECT_FALSE(high->interactable);
}

}  // namespace
