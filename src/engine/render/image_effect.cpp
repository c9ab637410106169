#include "engine/render/image_effect.h"

#include "engine/core/log.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_system.h"

namespace engine {

void ImageEffect::onRenderImage(RenderTexture& source, RenderTexture& destination) {
    Graphics::blit(source, destination);
}

namespace Graphics {
void blit(Texture* source, RenderTexture* destination, Material* material, int pass) {
    if (!render::hasContext()) return;
    render::RenderSystem::get().blit(source, destination, material);
}
}  // namespace Graphics

bool SystemInfo::supportsImageEffects() {
    return true;
}

ENGINE_REGISTER(ImageEffect)

}  // namespace engine
