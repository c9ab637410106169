#pragma once
// Full-screen image effects on a camera: every enabled ImageEffect on the camera's object
// runs in component order, each reading the previous one's output, after the camera has
// drawn. Graphics::blit copies a texture into a target through a material.
#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace engine {

class ImageEffect : public Behaviour {
public:
    // Writes the effect of `source` into `destination`, or, where it is null, straight into
    // the frame being presented (the last effect of a camera that covers the whole view: no
    // image of its own and no copy). The default copies.
    virtual void onRenderImage(RenderTexture& source, RenderTexture* destination);
    // Draws once as onRenderImage would, with a material of its own and without changing the
    // effect, whether it is switched on or not: the warm-up behind a loading screen, so the
    // first switch to this effect does not stutter. Called for an image and for the frame
    // (null). Effects that draw nothing skip it.
    virtual void warmUp(RenderTexture& source, RenderTexture* destination) {}
    static void describe(Describe<ImageEffect>& d) {}
};

namespace Graphics {
// Draws `source` over all of `destination` (nullptr: the frame being presented) through
// `material`'s shader, with the source bound as "_MainTex"; a plain copy without material.
// `pass` is kept for effects written with several passes; our shaders have one.
void blit(Texture* source, RenderTexture* destination, Material* material = nullptr, int pass = -1);
inline void blit(Texture& source, RenderTexture& destination, Material* material = nullptr, int pass = -1) {
    blit(&source, &destination, material, pass);
}
// Copies what has been drawn into the frame being presented so far into `destination`, pixel
// for pixel from the bottom left (an effect that keeps what it wrote, as a blur's history).
void copyFrame(RenderTexture& destination);
}  // namespace Graphics

namespace SystemInfo {
// Full-screen effects need render textures and shaders: true wherever we run (headless
// too, so that game logic behaves the same without a display).
bool supportsImageEffects();
}  // namespace SystemInfo

}  // namespace engine
