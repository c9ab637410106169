#pragma once
// The sky's clouds are value noise on the integer lattice, one hashed value per lattice point
// (data/shaders/cloud_lattice.glsl). Hashed in place, that was 32 sines for every sky pixel, a
// large share of a mission frame on a software rasteriser. CloudLattice bakes, once, the values
// of every lattice point the clouds can read from where the camera stands into an RGBA8
// texture, each texel a cell's four corners, and the sky reads one texel per noise sample
// instead of hashing four points. The bake runs on the GPU with the very expression the sky
// used (a CPU sine would not give the GPU's numbers). Values are kept in 256ths, which the
// hash's own steps mostly are: the finished sky comes out within a level of 255 of the one
// hashed in place (tests/engine/render/sky_test.cpp).
#include <glm/glm.hpp>
#include <memory>

#include "engine/render/texture.h"

namespace engine {
class Material;
}

namespace engine::render {

class CloudLattice {
public:
    // The lattice points the clouds read, from the sky's numbers, for a camera whose ground
    // position puts the noise at `cameraTerm` (camera xz * 0.002) and may move `margin` from
    // it: min and max point, both included.
    static void reach(glm::vec2 cameraTerm, float margin, glm::ivec2& lo, glm::ivec2& hi);

    // Whether the baked lattice covers what the clouds read from this camera position.
    bool covers(const glm::vec3& cameraPos) const;
    // Bakes the lattice for this camera position (it then covers the camera moving 1000 m
    // in any direction). Changes the bound framebuffer, viewport and draw state. False when
    // it cannot be made.
    bool bake(const glm::vec3& cameraPos);
    unsigned texture() const;  // 0 before the first bake
    // xy: the lattice point of texel 0; zw: 1 / the texture's size.
    glm::vec4 rect() const { return rect_; }
    // Drops the GL texture (the context goes away); the next prepare bakes again.
    void release();

private:
    std::unique_ptr<RenderTexture> target_;
    glm::vec4 rect_{0.f};
    glm::vec2 bakedFor_{0.f};
    std::shared_ptr<Material> bakeMaterial_;
};

}  // namespace engine::render
