/*
 * Draws two full-screen passes over the camera image, each with a fragment shader held here as
 * text and handed to the engine when its material is first asked for. Both effects keep a material
 * between frames, push their current settings into it and blit source to destination. The blur
 * also keeps a history texture, refilled with its own output after the blit, so earlier frames
 * feed into later ones. Warming up uses separate materials.
 */
#include "platform/fps/night_vision_filter.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/render/shader.h"

namespace platform::fps {

namespace {
// The rim is measured in uv units, so a corner lies 0.707 from the centre; with vignette at 0.6 it
// keeps about 0.41 of its light.
const char* kNightVision = R"(// Night vision: intensified, green, grainy, dark at the rim.
in vec2 uv;
uniform sampler2D _MainTex;
uniform float _Brightness;
uniform vec4 _Tint;
uniform float _Grain;
uniform float _Vignette;
uniform float _Frame;
layout(location = 0) out vec4 fragColor;
float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
void main() {
    vec3 c = texture(_MainTex, uv).rgb;
    float lum = dot(c, vec3(0.299, 0.587, 0.114)) * _Brightness;
    float n = (hash(uv * 731.0 + _Frame) - 0.5) * _Grain;
    vec2 d = uv - 0.5;
    float rim = 1.0 - _Vignette * smoothstep(0.2, 0.75, length(d));
    fragColor = vec4(clamp((lum + n) * _Tint.rgb * rim, 0.0, 1.0), 1.0);
}
)";

// Because _History holds the last blended output, old frames fade geometrically: at 0.6 a frame
// weighs 0.4, then 0.24, then 0.144.
const char* kMotionBlur = R"(// Motion blur: this frame mixed with the frames before it.
in vec2 uv;
uniform sampler2D _MainTex;
uniform sampler2D _History;
uniform float _Amount;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 now = texture(_MainTex, uv).rgb;
    vec3 before = texture(_History, uv).rgb;
    fragColor = vec4(mix(now, before, _Amount), 1.0);
}
)";

// The effects' shaders are part of the package, so they are added from here once.
std::shared_ptr<engine::Material> effectMaterial(const char* name, const char* source) {
    // Shared by both effects: a source is added once per name, while each call still asks for a
    // material.
    static std::set<std::string> added;
    if (added.insert(name).second) engine::Shader::addSource(name, source);
    return engine::Material::create(name);
}
}  // namespace

void NightVisionFilter::onRenderImage(engine::RenderTexture& source, engine::RenderTexture* destination) {
    if (!material_) material_ = effectMaterial("Hidden/FpsNightVision", kNightVision);
    // Wraps to 0 after 1001, which keeps the hash input small enough for float precision to still
    // vary the grain.
    frame_ = frame_ > 1000.f ? 0.f : frame_ + 1.f;
    material_->setFloat("_Brightness", brightness);
    material_->setColor("_Tint", glm::vec4(tint, 1.f));
    material_->setFloat("_Grain", grain);
    material_->setFloat("_Vignette", vignette);
    material_->setFloat("_Frame", frame_);
    engine::Graphics::blit(&source, destination, material_.get());
}

// Materials of the moment: the filter's grain frame and the blur's history stay as they are.
void NightVisionFilter::warmUp(engine::RenderTexture& source, engine::RenderTexture* destination) {
    engine::Graphics::blit(&source, destination, effectMaterial("Hidden/FpsNightVision", kNightVision).get());
}

void NightVisionFilter::onDisable() {
    material_.reset();
}

ENGINE_REGISTER(NightVisionFilter)
void NightVisionFilter::describe(engine::Describe<NightVisionFilter>& d) {
    d.field("brightness", &NightVisionFilter::brightness)
        .field("tint", &NightVisionFilter::tint)
        .field("grain", &NightVisionFilter::grain)
        .field("vignette", &NightVisionFilter::vignette);
}

void MotionBlur::onRenderImage(engine::RenderTexture& source, engine::RenderTexture* destination) {
    if (!material_) material_ = effectMaterial("Hidden/FpsMotionBlur", kMotionBlur);
    // A new or resized history starts as the current image, so the first blend mixes the picture
    // with itself.
    if (!history_ || history_->width() != source.width() || history_->height() != source.height()) {
        history_ = std::make_shared<engine::RenderTexture>(source.width(), source.height(), false);
        engine::Graphics::blit(&source, history_.get());
    }
    material_->setTexture("_History", history_);
    // At 1 the new image would have no weight and the picture would freeze.
    material_->setFloat("_Amount", std::clamp(blurAmount, 0.f, 0.95f));
    engine::Graphics::blit(&source, destination, material_.get());
    // What was written is the next frame's history: from the image, or from the frame itself
    // where the blur wrote straight into it.
    if (destination)
        engine::Graphics::blit(destination, history_.get());
    else
        engine::Graphics::copyFrame(*history_);
}

void MotionBlur::warmUp(engine::RenderTexture& source, engine::RenderTexture* destination) {
    // Kept local because its _History will not own source, so it must not outlive this call.
    auto m = effectMaterial("Hidden/FpsMotionBlur", kMotionBlur);
    // The source stands in for the history: the same kind of image, sampled the same way.
    m->setTexture("_History", std::shared_ptr<engine::Texture>(&source, [](engine::Texture*) {}));
    engine::Graphics::blit(&source, destination, m.get());
}

// Without the old history, the next enable starts from its own first image, not a stale one.
void MotionBlur::onDisable() {
    material_.reset();
    history_.reset();
}

ENGINE_REGISTER(MotionBlur)
void MotionBlur::describe(engine::Describe<MotionBlur>& d) {
    d.field("blurAmount", &MotionBlur::blurAmount);
}

}  // namespace platform::fps
