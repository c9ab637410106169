// Frames of the sight tests as PNG files, for a person to judge each mode's look.
#include <filesystem>
#include <vector>

#include "vision/vision_fixture.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"  // the writer's formats we do not use
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace visiontest {

void SightTest::shot(const std::vector<unsigned char>& px, const std::string& name) {
    const char* dir = std::getenv("LONGSHOT_SIGHT_SHOTS");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    int w = display->width(), h = display->height();
    std::vector<unsigned char> flipped(px.size());
    for (int y = 0; y < h; y++)
        std::copy_n(&px[size_t(h - 1 - y) * w * 4], size_t(w) * 4, &flipped[size_t(y) * w * 4]);
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    stbi_write_png((std::string(dir) + "/" + name + ".png").c_str(), w, h, 4, flipped.data(), w * 4);
}

}  // namespace visiontest
