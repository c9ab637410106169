#include "vision/vision_textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace game::vision {

namespace {

constexpr int kNoiseSize = 128;
constexpr int kMaskSize = 256;

std::shared_ptr<engine::Texture2D> makeNoise() {
    auto t = std::make_shared<engine::Texture2D>(kNoiseSize, kNoiseSize);
    t->name = "NightVisionNoise";
    std::vector<uint8_t> px(size_t(kNoiseSize) * kNoiseSize * 4);
    // A fixed generator of its own: the grain looks the same every run and never draws
    // from the game's seeded random source.
    uint32_t state = 0x9e3779b9u;
    for (size_t i = 0; i < px.size(); i += 4) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        uint8_t v = uint8_t(state >> 24);
        px[i] = px[i + 1] = px[i + 2] = v;
        px[i + 3] = 255;
    }
    t->setPixels(std::move(px));
    t->wrapMode = engine::TextureWrap::Repeat;
    t->filterMode = engine::FilterMode::Point;
    return t;
}

std::shared_ptr<engine::Texture2D> makeMask() {
    auto t = std::make_shared<engine::Texture2D>(kMaskSize, kMaskSize);
    t->name = "ScopeMask";
    std::vector<uint8_t> px(size_t(kMaskSize) * kMaskSize * 4);
    const float half = kMaskSize * 0.5f;
    for (int y = 0; y < kMaskSize; y++)
        for (int x = 0; x < kMaskSize; x++) {
            float dx = (x + 0.5f - half) / half, dy = (y + 0.5f - half) / half;
            float r = std::sqrt(dx * dx + dy * dy);
            // Clear glass to 0.88 of the radius, a dark rim out to 0.97, black beyond.
            float v = std::clamp((0.97f - r) / 0.09f, 0.f, 1.f);
            v = v * v * (3.f - 2.f * v);
            size_t i = (size_t(y) * kMaskSize + x) * 4;
            px[i] = px[i + 1] = px[i + 2] = uint8_t(std::lround(v * 255.f));
            px[i + 3] = 255;
        }
    t->setPixels(std::move(px));
    t->wrapMode = engine::TextureWrap::Clamp;  // beyond the square stays black
    return t;
}

// Registered before any scene is read, so scene files can name them.
[[maybe_unused]] const bool registered = [] {
    engine::Texture2D::add("NightVisionNoise", makeNoise());
    engine::Texture2D::add("ScopeMask", makeMask());
    return true;
}();

}  // namespace

std::shared_ptr<engine::Texture2D> noiseTexture() {
    return engine::Texture2D::find("NightVisionNoise");
}
std::shared_ptr<engine::Texture2D> scopeMaskTexture() {
    return engine::Texture2D::find("ScopeMask");
}

}  // namespace game::vision
