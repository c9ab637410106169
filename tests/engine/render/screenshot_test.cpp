// Screenshots: the PNG holds the frame at the asked scale, in-process and through the
// driver's "screenshot" command, which a headless run refuses.
#include "engine/app/screenshot.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "render_fixture.h"
#include "support/offscreen_display.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"  // the reader's parts this test does not use
#include <stb_image.h>
#pragma GCC diagnostic pop

using namespace engine;

namespace {

// One folder for this test process, removed when it ends.
std::filesystem::path tempDir() {
    struct Folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("longshot-shot-" + std::to_string(getpid()));
        Folder() {
            std::filesystem::remove_all(path);
            std::filesystem::create_directories(path);
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static Folder folder;
    return folder.path;
}

struct Png {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    glm::vec3 at(int x, int y) const {  // y from the top, as the file stores rows
        size_t i = (size_t(y) * w + x) * 4;
        return glm::vec3(px[i], px[i + 1], px[i + 2]) / 255.f;
    }
    // Mean colour of a box, corners included and excluded (y from the top).
    glm::vec3 mean(int x0, int y0, int x1, int y1) const {
        glm::vec3 sum(0.f);
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) sum += at(x, y);
        return sum / float((x1 - x0) * (y1 - y0));
    }
};

Png readPng(const std::string& file) {
    Png p;
    int n = 0;
    unsigned char* data = stbi_load(file.c_str(), &p.w, &p.h, &n, 4);
    if (data) p.px.assign(data, data + size_t(p.w) * p.h * 4);
    stbi_image_free(data);
    return p;
}

// Runs the game binary with these options and driver commands; returns its replies.
std::string runGame(const std::string& options, const std::string& commands) {
    auto dir = tempDir();
    std::ofstream(dir / "commands.jsonl") << commands << "{\"cmd\":\"quit\"}\n";
    std::string cmd = std::string(LONGSHOT_BINARY) + " --automation " + options + " --data-dir " +
                      dir.string() + " < " + (dir / "commands.jsonl").string() + " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    return out;
}

class Screenshot : public rendertest::GlTest {};

TEST_F(Screenshot, PngHoldsTheFrameAtTheScale) {
    auto* cam = GameObject::create("Camera")->addComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0.9f, 0.1f, 0.3f, 1};
    cam->rect = {0, 0.5f, 1, 0.5f};  // only the upper half: the lower half stays black
    World::get().step(1);
    display->present();
    auto file = (tempDir() / "frame.png").string();
    std::string error;
    ASSERT_TRUE(display->screenshot(file, 2, error)) << error;
    Png png = readPng(file);
    ASSERT_EQ(png.w, display->width() * 2);
    ASSERT_EQ(png.h, display->height() * 2);
    EXPECT_TRUE(rendertest::near(png.at(10, 10), {0.9f, 0.1f, 0.3f}))
        << "top of the image is the top of the screen: " << png.at(10, 10).r << "," << png.at(10, 10).g
        << " bottom " << png.at(10, png.h - 10).r;
    EXPECT_TRUE(rendertest::near(png.at(10, png.h - 10), {0, 0, 0}));

    EXPECT_FALSE(display->screenshot((tempDir() / "no/such/folder/x.png").string(), 1, error));
    EXPECT_FALSE(error.empty());
}

// Screenshots land only on screenshot names inside the folder: never through "..", an
// absolute path or a link, never over a file that is not an earlier screenshot, never larger
// than the PNG writer and the GL driver can make.
TEST_F(Screenshot, OnlyScreenshotNamesInsideTheFolderAreWritten) {
    World::get().step(1);
    display->present();
    const auto dir = tempDir() / "data";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto outside = tempDir() / "outside.txt";
    std::ofstream(outside) << "keep me";
    std::filesystem::create_symlink(outside, dir / "link.png");
    std::ofstream(dir / "notes.png") << "not a picture";
    const std::string folder = dir.string();
    std::string error;
    for (const std::string& name :
         std::vector<std::string>{"../x.png", outside.string(), "/tmp/x.png", "link.png", "notes.png",
                                  "prefs.db", ".hidden.png", "a/b.png", "screenshots/../x.png", ""}) {
        EXPECT_FALSE(saveScreenshot(folder, name, 1, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(tempDir() / "x.png"));
    std::ifstream kept(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep me");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.png"));

    // A linked screenshots/ folder is not followed either.
    std::filesystem::create_symlink(tempDir(), dir / "screenshots");
    EXPECT_FALSE(saveScreenshot(folder, "screenshots/y.png", 1, error));
    std::filesystem::remove(dir / "screenshots");

    // Good names: the data folder, its screenshots/ folder, and an earlier screenshot replaced.
    ASSERT_TRUE(saveScreenshot(folder, "shot.png", 1, error)) << error;
    ASSERT_TRUE(saveScreenshot(folder, "shot.png", 1, error)) << error;
    ASSERT_TRUE(saveScreenshot(folder, "screenshots/shot.png", 1, error)) << error;
    EXPECT_EQ(readPng((dir / "screenshots" / "shot.png").string()).w, display->width());
    for (auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos)
            << "left behind: " << e.path();

    // Beyond the bounds: refused with the reason, nothing written.
    std::vector<unsigned char> none;
    EXPECT_FALSE(writeScreenshotFile(folder, "huge.png", 32768, 32768, none, error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir / "huge.png"));
}

// A full disk is a failure, not an acknowledged, truncated picture: a file-size limit makes
// the writes fail as a full disk does.
TEST(ScreenshotFile, AWriteThatFailsIsReportedAndLeavesNothing) {
    const auto dir = tempDir() / "full";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::vector<unsigned char> noise(64 * 64 * 4);
    for (size_t i = 0; i < noise.size(); i++) noise[i] = (unsigned char)(i * 2654435761u >> 13);
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string error;
    bool written = writeScreenshotFile(dir.string(), "x.png", 64, 64, noise, error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "no truncated picture and no temporary file";
}

TEST(ScreenshotCommand, WritesThePngOffscreenAndRefusesHeadless) {
    // The driver takes a file name and writes it into the data folder (runGame's --data-dir).
    auto file = (tempDir() / "driver.png").string();
    std::string out =
        runGame("--offscreen --screen 200x100",
                "{\"cmd\":\"step\",\"frames\":2}\n{\"cmd\":\"screenshot\",\"file\":\"driver.png\","
                "\"scale\":2}\n{\"cmd\":\"screenshot\",\"file\":\"x.png\",\"scale\":0}\n");
    if (out.find("cannot open the display") != std::string::npos || out.empty())
        LONGSHOT_SKIP_WITHOUT_GL("the game binary cannot open its offscreen display");
    EXPECT_NE(out.find("\"width\":400"), std::string::npos) << out;
    EXPECT_NE(out.find("must be an integer from 1 to 8"), std::string::npos) << out;
    Png png = readPng(file);
    EXPECT_EQ(png.w, 400);
    EXPECT_EQ(png.h, 200);

    std::string headless = runGame("--headless", "{\"cmd\":\"screenshot\",\"file\":\"driver.png\"}\n");
    EXPECT_NE(headless.find("{\"ok\":false,\"error\":\"screenshot is not available in headless runs\"}"),
              std::string::npos)
        << headless;
}

TEST(ScreenshotCommand, ShowcaseShowsTheLandscapeWithItsWidgetsOnTop) {
    auto file = (tempDir() / "screenshots" / "showcase.png").string();
    std::string out =
        runGame("--offscreen --screen 1280x720 --seed 1 --scene showcase",
                "{\"cmd\":\"step\",\"frames\":3}\n{\"cmd\":\"screenshot\",\"file\":\"screenshots/"
                "showcase.png\"}\n");
    if (out.find("cannot open the display") != std::string::npos || out.empty())
        LONGSHOT_SKIP_WITHOUT_GL("the game binary cannot open its offscreen display");
    Png png = readPng(file);
    ASSERT_EQ(png.w, 1280) << out;
    ASSERT_EQ(png.h, 720);

    glm::vec3 sky = png.mean(160, 30, 320, 90);  // open sky left of the title
    glm::vec3 ground = png.mean(560, 440, 720, 520);
    EXPECT_GT(sky.b, sky.r) << "the sky is blue";
    EXPECT_GT(ground.g, ground.b) << "the ground is grass";
    EXPECT_GT(ground.g, ground.r);

    // The title's dark panel at the same height as that sky, the red fire button in the
    // lower left, the green share of the bar: widgets drawn over the 3D view.
    glm::vec3 title = png.mean(380, 30, 480, 90);
    EXPECT_GT(glm::length(title - sky), 0.3f)
        << "title panel " << title.r << "," << title.g << "," << title.b;
    glm::vec3 button = png.mean(80, 560, 100, 580);
    EXPECT_GT(button.r, button.g + 0.3f) << "fire button";
    glm::vec3 filled = png.mean(450, 655, 600, 670), empty = png.mean(720, 655, 830, 670);
    EXPECT_GT(filled.g, empty.g + 0.3f) << "the bar is filled to 65%";
}

}  // namespace
