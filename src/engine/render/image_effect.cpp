/*
 * Supplies the default effect, a plain copy, and passes full-screen blits on to RenderSystem. Both
 * Graphics functions return without drawing when there is no GL context, so headless callers need
 * no check.
 */
#include "engine/render/image_effect.h"

#include "engine/core/log.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_system.h"

namespace engine {

void ImageEffect::onRenderImage(RenderTexture& source, RenderTexture* destination) {
    Graphics::blit(&source, destination);
}

namespace Graphics {
void blit(Texture* source, RenderTexture* destination, Material* material, int pass) {
    if (!render::hasContext()) return;
    render::RenderSystem::get().blit(source, destination, material);
}

void copyFrame(RenderTexture& destination) {
    if (!render::hasContext()) return;
    int w = destination.width(), h = destination.height();
    // Leaves framebuffer 0 bound for reading and drawing, whatever was bound before.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination.framebuffer());
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
}  // namespace Graphics

bool SystemInfo::supportsImageEffects() {
    return true;
}

ENGINE_REGISTER(ImageEffect)

}  // namespace engine
