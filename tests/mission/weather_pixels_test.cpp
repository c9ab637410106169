// The lightning flash as the player sees it: the mission scene drawn offscreen is clearly
// brighter while the flash is shown, and exactly as before once it is hidden again.
#include <stdlib.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/data/scene_loader.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render_fixture.h"

namespace {

class WeatherPixelsTest : public rendertest::GlTest {
protected:
    void SetUp() override {
        rendertest::GlTest::SetUp();
        if (IsSkipped()) return;
        engine::log::setEcho(false);
        engine::installSceneLoader(LONGSHOT_SOURCE_DATA_DIR);
        char tmpl[] = "/tmp/longshot-weather-XXXXXX";
        dir = mkdtemp(tmpl);
        engine::Prefs::open(dir);
        // The flash is judged on still frames: no trail of the frames before.
        engine::Prefs::setString("MotionBlur", "False");
    }
    void TearDown() override {
        rendertest::GlTest::TearDown();
        engine::Prefs::close();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    float brightness() {
        auto px = frame();
        double sum = 0;
        for (size_t i = 0; i < px.size(); i += 4) sum += px[i] + px[i + 1] + px[i + 2];
        return float(sum / (px.size() / 4 * 3 * 255.0));
    }
    std::string dir;
};

TEST_F(WeatherPixelsTest, TheFlashLightsTheWholeScene) {
    std::string error;
    ASSERT_TRUE(engine::SceneManager::loadSceneNow("mission_test", &error)) << error;
    engine::World::get().step(30);
    auto* flash = engine::GameObject::findPath("GameManager/Weather/ThunderLight");
    ASSERT_NE(flash, nullptr);
    ASSERT_FALSE(flash->activeSelf());
    float before = brightness();
    flash->setActive(true);
    float lit = brightness();
    flash->setActive(false);
    float after = brightness();
    EXPECT_GT(lit, before + 0.12f) << "before " << before << ", during " << lit;
    EXPECT_NEAR(after, before, 0.02f) << "the scene's own light comes back";
}

}  // namespace
