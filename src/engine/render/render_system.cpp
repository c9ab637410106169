#include "engine/render/render_system.h"

#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/image_effect.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/shadow_fit.h"
#include "engine/render/static_batch.h"
#include "engine/render/terrain.h"

namespace engine::render {
namespace {
struct Registration {
    Registration() { World::get().addSystem(&RenderSystem::get()); }
} registration;

void setMat4(Shader& s, const char* name, const glm::mat4& m) {
    int loc = s.uniform(name);
    if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m));
}
void setVec3(Shader& s, const char* name, const glm::vec3& v) {
    int loc = s.uniform(name);
    if (loc >= 0) glUniform3fv(loc, 1, glm::value_ptr(v));
}
void setVec2(Shader& s, const char* name, const glm::vec2& v) {
    int loc = s.uniform(name);
    if (loc >= 0) glUniform2fv(loc, 1, glm::value_ptr(v));
}
// The enabled image effects on a camera, in the order they run (into a list kept by the
// caller, so the frame allocates nothing).
void imageEffectsOn(Camera& camera, std::vector<ImageEffect*>& effects) {
    effects.clear();
    for (auto& c : camera.gameObject().components())
        if (auto* e = dynamic_cast<ImageEffect*>(c.get()); e && !c->destroyed() && e->isActiveAndEnabled())
            effects.push_back(e);
}
bool hasImageEffects(Camera& camera) {
    for (auto& c : camera.gameObject().components())
        if (auto* e = dynamic_cast<ImageEffect*>(c.get()); e && !c->destroyed() && e->isActiveAndEnabled())
            return true;
    return false;
}
constexpr int kShadowUnit = 7;
constexpr int kSourceUnit = 6;
constexpr int kLatticeUnit = 5;
// Texels to spare on each side of a shadow map drawn anew, so the view can sway that far
// before the scenery's shadows must be drawn again.
constexpr int kShadowSpare = 8;
// The warm-up's share of a frame spent behind a splash or a loading screen: enough to be done
// long before a splash ends, little enough that its fade still moves.
constexpr double kHiddenWarmupMs = 25.0;
}  // namespace

RenderSystem& RenderSystem::get() {
    // Never destroyed: a display closed at process exit still releases its GL objects here.
    static auto* s = new RenderSystem;
    return *s;
}

glm::ivec2 RenderSystem::renderSize() {
    int sw = Screen::width(), sh = Screen::height();
    int rh = std::clamp(Screen::renderHeight(), 1, sh);
    int rw = std::max(1, int(std::lround(double(rh) * sw / sh)));
    return {std::min(rw, sw), rh};
}

void RenderSystem::releaseGl() {
    if (hasContext()) {
        unsigned vaos[] = {quadVao_, particleVao_, occluderVao_};
        glDeleteVertexArrays(3, vaos);
        unsigned bufs[] = {quadVbo_, particleVbo_, particleEbo_, occluderVbo_};
        glDeleteBuffers(4, bufs);
        if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
        if (shadowTex_) glDeleteTextures(1, &shadowTex_);
        if (sceneryShadows_.framebuffer) glDeleteFramebuffers(1, &sceneryShadows_.framebuffer);
        if (sceneryShadows_.texture) glDeleteTextures(1, &sceneryShadows_.texture);
    }
    quadVao_ = quadVbo_ = particleVao_ = particleVbo_ = particleEbo_ = shadowFbo_ = shadowTex_ = 0;
    sceneryShadows_ = SceneryShadows{};
    sampledShadowTex_ = 0;
    occluderVao_ = occluderVbo_ = 0;
    shading_.releaseGl(hasContext());
    sceneTarget_.reset();
    cloudLattice_.release();
    warmTarget_.reset();
    warmEffectTarget_.reset();
    Warmup::forgetDrawn();
    RenderTexture::releaseAll();
}

void RenderSystem::fullScreenQuad() {
    if (!quadVao_) {
        const float v[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
        glGenVertexArrays(1, &quadVao_);
        glGenBuffers(1, &quadVbo_);
        glBindVertexArray(quadVao_);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
        glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    glBindVertexArray(quadVao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void RenderSystem::blit(Texture* source, RenderTexture* destination, Material* material) {
    if (!hasContext()) return;
    if (!material) {
        if (!copyMaterial_) copyMaterial_ = Material::create("Hidden/BlitCopy");
        material = copyMaterial_.get();
    }
    if (destination) {
        glBindFramebuffer(GL_FRAMEBUFFER, destination->framebuffer());
        glViewport(0, 0, destination->width(), destination->height());
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, Screen::width(), Screen::height());
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    if (!material->bind()) {
        log::error("Graphics::blit: material \"", material->name, "\" cannot draw");
        glDepthMask(GL_TRUE);
        return;
    }
    Shader& s = *material->shader();
    if (source) {
        glActiveTexture(GL_TEXTURE0 + kSourceUnit);
        glBindTexture(GL_TEXTURE_2D, source->glTexture());
        glActiveTexture(GL_TEXTURE0);
        int loc = s.uniform("_MainTex");
        if (loc >= 0) glUniform1i(loc, kSourceUnit);
        int ts = s.uniform("_MainTex_TexelSize");
        if (ts >= 0)
            glUniform4f(ts, 1.f / float(source->width()), 1.f / float(source->height()),
                        float(source->width()), float(source->height()));
    }
    int time = s.uniform("u_time");  // grain and flicker of the screen effects
    if (time >= 0) glUniform1f(time, float(Time::realTime()));
    fullScreenQuad();
    glDepthMask(GL_TRUE);
}

namespace {
// The six planes of a view-projection's frustum (Gribb and Hartmann), normals pointing in.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
    }
    // False only when the box lies wholly outside one plane (a box may pass near corners).
    bool overlaps(const glm::vec3& lo, const glm::vec3& hi) const {
        for (const glm::vec4& p : planes) {
            glm::vec3 far(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
            if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0) return false;
        }
        return true;
    }
};

float distanceToBox(const glm::vec3& p, const glm::vec3& lo, const glm::vec3& hi) {
    return glm::length(glm::max(glm::max(lo - p, p - hi), glm::vec3(0.f)));
}

// Each run of neighbouring spans whose parts are visible, as (first index, index count, the
// nearest of its parts' distances where `distance` gives them, else 0).
template <class Emit>
void forEachRun(const std::vector<StaticBatches::Batch::Span>& spans, const std::vector<char>& visible,
                const float* distance, Emit emit) {
    uint32_t first = 0, count = 0;
    float nearest = 0.f;
    for (const auto& span : spans) {
        if (!visible[span.part]) continue;
        float d = distance ? distance[span.part] : 0.f;
        if (count && first + count == span.first) {
            count += span.count;
            nearest = std::min(nearest, d);
            continue;
        }
        if (count) emit(first, count, nearest);
        first = span.first;
        count = span.count;
        nearest = d;
    }
    if (count) emit(first, count, nearest);
}

template <class Emit>
void forEachRun(const std::vector<StaticBatches::Batch::Span>& spans, const std::vector<char>& visible,
                Emit emit) {
    forEachRun(spans, visible, nullptr, [&](uint32_t first, uint32_t count, float) { emit(first, count); });
}

// Coarse bands of distance from the eye, each twice as deep as the one before (from 1/16 m:
// the rifle in hand spans a few of them). Near surfaces are drawn first so that what they hide
// fails the depth test and is never shaded; within a band draws still group by shader and
// material.
uint32_t distanceBand(float d) {
    return d < 0.0625f ? 0u : uint32_t(std::ilogb(d * 16.f)) + 1u;
}
}  // namespace

void RenderSystem::gatherFrame() {
    light_ = Light::main();
    settings_ = &RenderSettings::effective();
    frameObjects_.clear();
    for (const StaticBatches::Batch& b : StaticBatches::get().update())
        frameObjects_.push_back({&b.materials, b.mesh.get(), glm::mat4(1.f), b.boxMin, b.boxMax, b.layer,
                                 b.shadowSubmesh >= 0, b.receiveShadows, b.shadowSubmesh, &b});
    for (MeshRenderer* r : MeshRenderer::enabledRenderers()) {
        if (r->destroyed() || r->sharedMaterials().empty() || r->staticBatched()) continue;
        auto* f = r->getComponent<MeshFilter>();
        if (!f || !f->mesh) continue;
        FrameObject o{&r->sharedMaterials(),
                      f->mesh.get(),
                      r->transform().localToWorld(),
                      {},
                      {},
                      r->gameObject().layer(),
                      r->castShadows,
                      r->receiveShadows,
                      -1,
                      nullptr};
        o.mesh->worldBounds(o.model, o.boxMin, o.boxMax);
        frameObjects_.push_back(o);
    }
    Terrain::enabledList().inSceneOrder(frameTerrains_);
    ParticleSystem::enabledList().inSceneOrder(frameParticles_);
    // Where the surfaces that can take a shadow lie: the shadow pass fits to them.
    receivers_.clear();
    for (const FrameObject& o : frameObjects_) {
        if (!o.batch) {
            receivers_.add(o.boxMin, o.boxMax);
            continue;
        }
        // A merged cell's surfaces are where its parts are, not all over its box.
        for (size_t k = 0; k < o.batch->parts.size(); k++)
            receivers_.add(o.batch->partMin[k], o.batch->partMax[k]);
    }
    for (Terrain* t : frameTerrains_) {
        glm::vec3 origin = t->transform().position();
        for (const auto& [lo, hi] : t->tileBounds()) receivers_.add(lo + origin, hi + origin);
    }
    receivers_.finish();
}

// What stays the same for every draw of a camera pass, set once per program and pass.
void RenderSystem::setPassUniforms(Shader& s) {
    if (s.passStamp == passStamp_) return;
    s.passStamp = passStamp_;
    const EngineUniforms& u = s.engineUniforms();
    const RenderSettings& rs = *settings_;
    Light* light = light_;
    glm::vec3 dir = light ? light->direction() : glm::normalize(glm::vec3(0.3f, -1.f, 0.4f));
    glm::vec3 col = light ? glm::vec3(light->color) * light->intensity : glm::vec3(0.f);
    auto vec3 = [](int loc, const glm::vec3& v) {
        if (loc >= 0) glUniform3fv(loc, 1, glm::value_ptr(v));
    };
    if (u.viewProj >= 0) glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj_));
    vec3(u.cameraPos, cameraPos_);
    vec3(u.lightDir, dir);
    vec3(u.lightColor, col);
    vec3(u.ambientSky, glm::vec3(rs.ambientLight));
    vec3(u.ambientGround, glm::vec3(rs.ambientGroundColor));
    vec3(u.fogParams, glm::vec3(rs.fogStartDistance, rs.fogEndDistance, rs.fog ? 1.f : 0.f));
    vec3(u.fogColor, glm::vec3(rs.fogColor));
    if (u.lightViewProj >= 0)
        glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    if (u.shadowParams >= 0)
        glUniform2f(u.shadowParams, shadowsOn_ && light ? light->shadowStrength : 0.f,
                    1.f / float(shadowSize_));
    if (u.shadowMap >= 0) glUniform1i(u.shadowMap, kShadowUnit);
}

void RenderSystem::setObjectUniforms(Shader& s, const glm::mat4& model, bool receiveShadows) {
    const EngineUniforms& u = s.engineUniforms();
    if (u.model >= 0) glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(model));
    if (u.normalMatrix >= 0) {
        glm::mat3 n = glm::inverseTranspose(glm::mat3(model));
        glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, glm::value_ptr(n));
    }
    if (u.receiveShadows >= 0) glUniform1f(u.receiveShadows, receiveShadows ? 1.f : 0.f);
}

void RenderSystem::makeDepthMap(int size, unsigned& framebuffer, unsigned& texture) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // Read through a shadow sampler: each lookup compares the four texels round the point with
    // its depth and blends the answers bilinearly (the lit shaders' soft shadow edge).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
}

void RenderSystem::ensureShadowMap() {
    if (!shadowFbo_) makeDepthMap(shadowSize_, shadowFbo_, shadowTex_);
}

// The shadow map is drawn in two layers. The merged scenery never moves, so its casters go into
// a map of their own that is drawn again only when the light's view, the map's window or the
// cells change; every other caster (soldiers, anything a script can move) is drawn each frame
// over a copy of it. A depth map keeps the nearest depth whatever the order its casters come
// in, so the two layers give the map one pass over every caster would. With no other caster in
// view the cameras read the scenery's map itself, and nothing is drawn or copied at all.
void RenderSystem::renderShadows() {
    shadowsOn_ = false;
    sampledShadowTex_ = shadowTex_;
    Light* light = light_;
    Camera* cam = Camera::main();
    if (!light || !light->shadows || !cam) return;
    if (!shadowShader_) shadowShader_ = Shader::find("Hidden/ShadowCaster");
    if (!shadowShader_ || !shadowShader_->program()) return;
    ensureShadowMap();
    sampledShadowTex_ = shadowTex_;
    // The shadowed square: the shadow distance in front of the main camera, seen along the
    // light (see shadow_fit.h for what of it the map covers this frame, and how finely). The
    // light's view turns the world to look along the light and moves it only along the light,
    // by whole texels: so it stays the same, to the bit, while the camera stays put or sways,
    // and a map drawn for it can be used again.
    float reach = std::max(5.f, light->shadowDistance);
    glm::vec3 centre = cam->transform().position() + cam->transform().forward() * reach * 0.4f;
    glm::vec3 dir = glm::normalize(light->direction());
    glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 turn = glm::lookAt(glm::vec3(0.f), dir, up);
    glm::dvec3 seenFrom(turn * glm::vec4(centre, 1.f));  // the square's centre in the turned world
    float half = reach * 0.6f;
    double texel = 2.0 * half / shadowSize_;
    // The eye: twice the reach back along the light from the centre, or up to a texel further
    // (the far plane a texel further too, so the map reaches as far as ever).
    float eyeDepth = float(std::ceil((seenFrom.z + 2.0 * reach) / texel) * texel);
    glm::mat4 view = glm::translate(glm::mat4(1.f), glm::vec3(0.f, 0.f, -eyeDepth)) * turn;
    float zNear = 0.1f, zFar = reach * 4.f + float(texel);
    // The grid's anchor is the world's origin, at (0, 0) in the light's view.
    glm::ivec2 square(int(std::floor(-half / texel + std::ceil(seenFrom.x / texel) + 0.5)),
                      int(std::floor(-half / texel + std::ceil(seenFrom.y / texel) + 0.5)));
    glm::vec3 boxLo(glm::dvec2(square) * texel, -zFar);
    glm::vec3 boxHi(glm::vec2(boxLo) + float(texel * shadowSize_), -zNear);
    const RenderSettings& rs = *settings_;
    float fogEnd = rs.fog ? std::max(rs.fogEndDistance, rs.fogStartDistance) : -1.f;
    shadowViews_.clear();
    glm::vec2 seenLo(std::numeric_limits<float>::max()), seenHi(-std::numeric_limits<float>::max());
    bool seen = false;
    for (Camera* c : cameras_) {
        shadowViews_.push_back(ViewVolume::of(*c, fogEnd, receivers_.lo(), receivers_.hi()));
        seen |= shadowViews_.back().addOverlap(view, boxLo, boxHi, seenLo, seenHi);
    }
    ShadowWindow w;
    if (seen) w = shadowFit_.fit(glm::vec2(0.f), texel, square, shadowSize_, seenLo, seenHi);
    // The scenery's map stands while it covers this frame's window with the same texels; one
    // drawn anew gets a few texels to spare, so a swaying view does not redraw it every frame.
    SceneryShadows& scenery = sceneryShadows_;
    uint64_t generation = StaticBatches::get().generation();
    bool keep = sceneryShadowsKept_ && scenery.drawn && scenery.generation == generation &&
                scenery.view == view && scenery.window.serves(w);
    if (keep)
        w = scenery.window;
    else if (w.used.x > 0 && w.used.y > 0)
        w = w.widened(kShadowSpare, shadowSize_, glm::vec2(0.f));
    glm::mat4 proj = glm::ortho(float(w.corner.x), float(w.corner.x + w.step.x * shadowSize_),
                                float(w.corner.y), float(w.corner.y + w.step.y * shadowSize_), zNear, zFar);
    lightViewProj_ = proj * view;
    shadowsOn_ = true;
    auto clearMap = [&](unsigned framebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
    };
    if (w.used.x <= 0 || w.used.y <= 0) {  // no camera sees any of the square
        clearMap(shadowFbo_);
        return;
    }
    // Only what lies in the part of the light's box in use can write to the map, and only
    // what throws its shadow into some camera's view is worth writing.
    glm::mat4 usedProj = glm::ortho(float(w.corner.x), float(w.corner.x + w.step.x * w.used.x),
                                    float(w.corner.y), float(w.corner.y + w.step.y * w.used.y), zNear, zFar);
    Frustum box(usedProj * view);
    auto throwsShadowInView = [&](const glm::vec3& lo, const glm::vec3& hi) {
        float travel = receivers_.travel(lo, hi, dir);
        return std::any_of(shadowViews_.begin(), shadowViews_.end(),
                           [&](const ViewVolume& v) { return v.catchesShadow(lo, hi, dir, travel); });
    };
    shadowMovers_.clear();
    for (uint32_t i = 0; i < frameObjects_.size(); i++) {
        const FrameObject& o = frameObjects_[i];
        if (o.batch || !o.castShadows || !box.overlaps(o.boxMin, o.boxMax)) continue;
        if (throwsShadowInView(o.boxMin, o.boxMax))
            shadowMovers_.push_back(i);
        else
            stats_.shadowCulled++;
    }

    // The texels past what is seen stay clear: lit, as beyond the square.
    auto beginCasters = [&](unsigned framebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, shadowSize_, shadowSize_);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, w.used.x, w.used.y);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDisable(GL_CULL_FACE);  // both faces: thin boxes and open meshes still cast
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.f, 4.f);
        glUseProgram(shadowShader_->program());
        setMat4(*shadowShader_, "u_lightViewProj", lightViewProj_);
    };
    int modelLoc = shadowShader_->engineUniforms().model;
    auto drawSceneryRuns = [&] {
        for (const SceneryRun& run : sceneryRuns_) {
            const FrameObject& o = frameObjects_[run.object];
            glUniformMatrix4fv(modelLoc, 1, GL_FALSE, glm::value_ptr(o.model));
            o.mesh->draw(size_t(o.shadowSubmesh), run.first, run.count);
            stats_.shadowDrawCalls++;
            stats_.triangles += long(run.count / 3);
        }
    };
    if (keep) {
        stats_.shadowKept = 1;
    } else {
        // The scenery's casters in the window, whatever the cameras see of their shadows now:
        // the map must also serve the frames after this one.
        sceneryRuns_.clear();
        long triangles = 0;
        for (uint32_t i = 0; i < frameObjects_.size(); i++) {
            const FrameObject& o = frameObjects_[i];
            if (!o.batch || !o.castShadows || !box.overlaps(o.boxMin, o.boxMax)) continue;
            stats_.shadowCulled += cullParts(
                *o.batch, [&](const glm::vec3& lo, const glm::vec3& hi) { return box.overlaps(lo, hi); });
            forEachRun(o.batch->spans[size_t(o.shadowSubmesh)], partVisible_,
                       [&](uint32_t first, uint32_t count) {
                           sceneryRuns_.push_back({i, first, count});
                           triangles += long(count / 3);
                       });
        }
        // A few triangles draw for less than the copy of a map: they go with the moving casters.
        bool layered = !sceneryRuns_.empty() && triangles >= fewestKeptTriangles_;
        scenery = SceneryShadows{scenery.framebuffer, scenery.texture, layered, 0, generation, view, w};
        if (layered) {
            if (!scenery.framebuffer) makeDepthMap(shadowSize_, scenery.framebuffer, scenery.texture);
            clearMap(scenery.framebuffer);
            beginCasters(scenery.framebuffer);
            drawSceneryRuns();
            scenery.draws = int(sceneryRuns_.size());
        }
    }
    if (shadowMovers_.empty() && scenery.draws > 0) {
        sampledShadowTex_ = scenery.texture;
    } else {
        // The moving casters over the scenery's shadows.
        if (scenery.draws > 0) {
            glDisable(GL_SCISSOR_TEST);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, scenery.framebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
            glBlitFramebuffer(0, 0, shadowSize_, shadowSize_, 0, 0, shadowSize_, shadowSize_,
                              GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        } else {
            clearMap(shadowFbo_);
        }
        beginCasters(shadowFbo_);
        if (!scenery.drawn) drawSceneryRuns();
        for (uint32_t i : shadowMovers_) {
            const FrameObject& o = frameObjects_[i];
            glUniformMatrix4fv(modelLoc, 1, GL_FALSE, glm::value_ptr(o.model));
            for (size_t k = 0; k < o.mesh->submeshes.size(); k++) {
                o.mesh->draw(k);
                stats_.shadowDrawCalls++;
                stats_.triangles += long(o.mesh->submeshes[k].size() / 3);
            }
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
}

const std::shared_ptr<Material>& RenderSystem::skyMaterial() {
    if (!skyMaterial_) skyMaterial_ = Material::create("Hidden/Sky");
    return skyMaterial_;
}

void RenderSystem::drawSky(Camera& camera) {
    if (!skyMaterial()->shader() || !skyMaterial_->shader()->program()) return;
    const RenderSettings& rs = *settings_;
    if (rs.cloudCover > 0.f && !cloudLattice_.covers(cameraPos_)) {
        // The clouds' lattice, baked the first time (and when the camera has gone far): the
        // bake draws into a target of its own, so the pass's target and state come back after.
        GLint fbo = 0, viewport[4], scissor[4];
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        cloudLattice_.bake(cameraPos_);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(fbo));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
        glEnable(GL_SCISSOR_TEST);
    }
    skyMaterial_->bind();
    Shader& s = *skyMaterial_->shader();
    glActiveTexture(GL_TEXTURE0 + kLatticeUnit);
    glBindTexture(GL_TEXTURE_2D, cloudLattice_.texture());
    glActiveTexture(GL_TEXTURE0);
    if (int u = s.uniform("u_cloudLattice"); u >= 0) glUniform1i(u, kLatticeUnit);
    if (int u = s.uniform("u_cloudLatticeRect"); u >= 0)
        glUniform4fv(u, 1, glm::value_ptr(cloudLattice_.rect()));
    setMat4(s, "u_invViewProj", glm::inverse(viewProj_));
    setVec3(s, "u_cameraPos", cameraPos_);
    setVec3(s, "u_skyTop", glm::vec3(rs.skyTopColor));
    setVec3(s, "u_skyHorizon", glm::vec3(rs.skyHorizonColor));
    setVec3(s, "u_skyGround", glm::vec3(rs.skyGroundColor));
    setVec3(s, "u_fogColor", glm::vec3(rs.fogColor));
    Light* sun = rs.sun ? rs.sun.get() : light_;
    glm::vec3 toSun = sun ? -sun->direction() : glm::normalize(glm::vec3(-0.3f, 0.6f, 0.7f));
    setVec3(s, "u_toSun", toSun);
    setVec3(s, "u_sunColor", sun ? glm::vec3(sun->color) * std::max(1.f, sun->intensity) : glm::vec3(1.f));
    setVec2(s, "u_sunSizeFog", glm::vec2(rs.sunSize, rs.fog ? 1.f : 0.f));
    if (int u = s.uniform("u_cloudCover"); u >= 0) glUniform1f(u, rs.cloudCover);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    fullScreenQuad();
    glDepthMask(GL_TRUE);
}

// The variant of a lit shader that leaves out what this draw cannot show, so no pixel pays
// for it (the software rasteriser runs both sides of a branch): the shadow lookups where no
// shadow falls, the terrain's sand and snow where the ground has none, its close-up grain on
// tiles beyond its reach and its rock on ground nowhere steep enough (`steepest`: the draw's
// steepest slope, 1 - the normal's least upward part). Each variant gives the very colours the
// full shader gives for that draw.
Shader* RenderSystem::litVariant(Shader& shader, const Material& material, bool receiveShadows, bool closeUp,
                                 float steepest) {
    enum {
        kNoShadows = 1,
        kNoSand = 2,
        kNoSnow = 4,
        kNoGrain = 8,
        kNoDetail = 16,
        kNoMeshDetail = 32,
        kNoWorldDetail = 64,
        kNoRock = 128,
        kNoPixelBroad = 256,
        kSwitches = 9
    };
    static const char* const kNames[kSwitches] = {"NO_SHADOWS",      "NO_SAND",   "NO_SNOW",
                                                  "NO_NEAR_GRAIN",   "NO_DETAIL", "NO_MESH_DETAIL",
                                                  "NO_WORLD_DETAIL", "NO_ROCK",   "NO_PIXEL_BROAD"};
    if (shader.renderSwitches < 0) {
        shader.renderSwitches = 0;
        for (int b = 0; b < kSwitches; b++)
            if (shader.source().find(kNames[b]) != std::string::npos) shader.renderSwitches |= 1 << b;
    }
    if (!shader.renderSwitches) return &shader;
    unsigned bits = 0;
    bool shadowed = receiveShadows && shadowsOn_ && light_ && light_->shadowStrength > 0.f;
    if (!shadowed) bits |= kNoShadows;
    if (!closeUp) bits |= kNoGrain;
    // Near the eye, at the size a pixel has in play, the ground's broad tone is magnified:
    // read at the vertices it is the same.
    if (closeUp && finePixels_) bits |= kNoPixelBroad;
    if (shader.renderSwitches & (kNoSand | kNoSnow)) {
        // _Layers: sand amount, snow cover, snow line (share of the height range). The snow
        // line's edge reaches 0.03 above a point's height at most, and heights stop at 1.
        glm::vec4 layers = material.getVector("_Layers");
        if (layers.x <= 0.f) bits |= kNoSand;
        if (layers.y <= 0.f && layers.z >= 1.04f) bits |= kNoSnow;
    }
    // Rock starts at a slope of 0.32, which the noise shifts by 0.05 at most: below 0.27 (less
    // a margin for the interpolation's rounding) none shows.
    if (steepest < 0.269f) bits |= kNoRock;
    if (shader.renderSwitches & kNoDetail) {
        // _Detail: x the size of one repeat (0: no detail), w 1 for the mesh's uv, else the world.
        glm::vec4 detail = material.getVector("_Detail");
        if (detail.x <= 0.f)
            bits |= kNoDetail;
        else
            bits |= detail.w > 0.5f ? kNoWorldDetail : kNoMeshDetail;
    }
    bits &= unsigned(shader.renderSwitches);
    if (!bits) return &shader;
    for (const auto& [made, v] : shader.renderVariants)
        if (made == bits) return v;
    std::string defines;
    for (int b = 0; b < kSwitches; b++)
        if (bits & (1u << b)) defines += std::string(defines.empty() ? "" : " ") + kNames[b];
    Shader* v = shader.variant(defines);
    shader.renderVariants.emplace_back(bits, v);
    return v;
}

template <class Visible>
int RenderSystem::cullParts(const StaticBatches::Batch& batch, Visible visible) {
    partVisible_.assign(batch.parts.size(), 0);
    int culled = 0;
    for (size_t k = 0; k < batch.parts.size(); k++) {
        partVisible_[k] = visible(batch.partMin[k], batch.partMax[k]);
        culled += !partVisible_[k];
    }
    return culled;
}

void RenderSystem::DrawItem::draw() const {
    if (count)
        mesh->draw(submesh, first, count);
    else
        mesh->draw(submesh);
}

long RenderSystem::DrawItem::triangles() const {
    return long((count ? count : mesh->submeshes[submesh].size()) / 3);
}

// What a camera sees of the frame's renderers, culled by its frustum (its far plane
// included) and by fog: past the fog's end a surface is the fog colour and nothing else, so it
// need not be drawn. Sorted near to far in coarse bands, and in a band by shader and material
// so state changes stay few (see drawsBefore).
void RenderSystem::collectDraws(Camera& camera, const glm::mat4& viewProj, std::vector<DrawItem>& out,
                                bool countCulled) {
    Frustum frustum(viewProj);
    const RenderSettings& rs = *settings_;
    float fogEnd = rs.fog ? std::max(rs.fogEndDistance, rs.fogStartDistance) : -1.f;
    glm::vec3 eye = camera.transform().position();
    out.clear();
    for (uint32_t i = 0; i < frameObjects_.size(); i++) {
        const FrameObject& o = frameObjects_[i];
        if (!camera.seesLayer(o.layer)) continue;
        if (!frustum.overlaps(o.boxMin, o.boxMax) ||
            (fogEnd > 0.f && distanceToBox(eye, o.boxMin, o.boxMax) > fogEnd)) {
            if (countCulled) stats_.culled++;
            continue;
        }
        auto& mats = *o.materials;
        if (o.batch) {
            // A merged cell culls part by part, as its parts did on their own, and draws each
            // run of visible parts at once.
            int culled = cullParts(*o.batch, [&](const glm::vec3& lo, const glm::vec3& hi) {
                return frustum.overlaps(lo, hi) && !(fogEnd > 0.f && distanceToBox(eye, lo, hi) > fogEnd);
            });
            if (countCulled) stats_.culled += culled;
            partDistance_.assign(o.batch->parts.size(), 0.f);
            for (size_t k = 0; k < o.batch->parts.size() && nearFirst_; k++)
                if (partVisible_[k])
                    partDistance_[k] = distanceToBox(eye, o.batch->partMin[k], o.batch->partMax[k]);
            for (size_t sm = 0; sm < mats.size(); sm++) {
                Material* m = mats[sm].get();
                if (!m || !m->shader()) continue;
                Shader* shader = litVariant(*m->shader(), *m, o.receiveShadows);
                forEachRun(o.batch->spans[sm], partVisible_, partDistance_.data(),
                           [&](uint32_t first, uint32_t count, float nearest) {
                               out.push_back({shader, m, o.mesh, uint32_t(sm), i, first, count,
                                              nearFirst_ ? distanceBand(nearest) : 0u});
                           });
            }
            continue;
        }
        uint32_t band = nearFirst_ ? distanceBand(distanceToBox(eye, o.boxMin, o.boxMax)) : 0u;
        for (size_t sm = 0; sm < o.mesh->submeshes.size(); sm++) {
            Material* m = mats[std::min(sm, mats.size() - 1)].get();
            if (!m || !m->shader() || o.mesh->submeshes[sm].empty()) continue;
            out.push_back(
                {litVariant(*m->shader(), *m, o.receiveShadows), m, o.mesh, uint32_t(sm), i, 0, 0, band});
        }
    }
    std::sort(out.begin(), out.end(), drawsBefore);
}

// The draw order: band of distance, then shader and material by when they were made (never
// by address, which differs from run to run, and with it which of two surfaces in one plane
// wins), then the frame's object order and the place in its mesh. The same frame is drawn in
// the same order on every run.
bool RenderSystem::drawsBefore(const DrawItem& a, const DrawItem& b) {
    if (a.band != b.band) return a.band < b.band;
    if (a.shader != b.shader) return a.shader->madeOrder() < b.shader->madeOrder();
    if (a.material != b.material) return a.material->madeOrder() < b.material->madeOrder();
    if (a.object != b.object) return a.object < b.object;
    if (a.submesh != b.submesh) return a.submesh < b.submesh;
    return a.first < b.first;
}

// Depth-only drawing at the nearest depth: what is laid down this way hides everything the
// camera draws after it. Null (and nothing changed) where the shader cannot be had.
Shader* RenderSystem::beginDepthMask() {
    if (!maskShader_) maskShader_ = Shader::find("Hidden/DepthMask");
    if (!maskShader_ || !maskShader_->program()) return nullptr;
    glUseProgram(maskShader_->program());
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthRange(0.0, 0.0);
    return maskShader_.get();
}

void RenderSystem::endDepthMask() {
    glDepthRange(0.0, 1.0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// The cameras drawn over this one (the rifle's camera over the world's) paint every pixel
// their meshes cover, and meshes draw opaque. So before this camera shades anything, those
// meshes are laid into its depth buffer at the nearest depth, seen through their own camera:
// the world's terrain, sky and scenery are then never shaded under the rifle. Only for a
// camera whose picture goes nowhere but the screen (no image effect reads the hidden pixels).
void RenderSystem::layOverlayDepth(Camera& camera) {
    if (overlayCameras_.empty()) return;
    Shader* mask = beginDepthMask();
    if (!mask) return;
    const EngineUniforms& u = mask->engineUniforms();
    for (Camera* over : overlayCameras_) {
        glm::mat4 overViewProj = over->projectionMatrix() * over->viewMatrix();
        collectDraws(*over, overViewProj, overlayItems_, false);
        if (u.viewProj >= 0) glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(overViewProj));
        for (const DrawItem& d : overlayItems_) {
            glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(frameObjects_[d.object].model));
            d.draw();
            stats_.maskDrawCalls++;
        }
    }
    endDepthMask();
}

// The cameras after `index` that will paint over its meshes' pixels: same viewport and
// target, clearing depth only, no image effects; the run stops at the first that differs.
void RenderSystem::findOverlayCameras(const std::vector<Camera*>& cameras, size_t index) {
    overlayCameras_.clear();
    Camera& base = *cameras[index];
    cameraFeedsEffects_ = hasImageEffects(base);
    if (cameraFeedsEffects_) return;
    for (size_t j = index + 1; j < cameras.size(); j++) {
        Camera& c = *cameras[j];
        if (c.clearFlags != CameraClearFlags::Depth || c.rect != base.rect || hasImageEffects(c)) break;
        overlayCameras_.push_back(&c);
    }
}

// Widgets that hide the view completely (the scope's black surround) are laid into the depth
// buffer at the nearest depth, so nothing under them is shaded: whatever is left there, the
// widget covers. Only for cameras whose picture no image effect reads.
void RenderSystem::layScreenOccluders(glm::ivec4 vp) {
    if (occluderTriangles_.empty()) return;
    Shader* mask = beginDepthMask();
    if (!mask) return;
    const EngineUniforms& u = mask->engineUniforms();
    glm::mat4 toClip =
        glm::ortho(float(vp.x), float(vp.x + vp.z), float(vp.y), float(vp.y + vp.w), -1.f, 1.f);
    if (u.viewProj >= 0) glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(toClip));
    if (u.model >= 0) glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(glm::mat4(1.f)));
    if (!occluderVao_) {
        glGenVertexArrays(1, &occluderVao_);
        glGenBuffers(1, &occluderVbo_);
        glBindVertexArray(occluderVao_);
        glBindBuffer(GL_ARRAY_BUFFER, occluderVbo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    occluderVerts_.clear();
    for (glm::vec2 p : occluderTriangles_) occluderVerts_.emplace_back(p, 0.f);
    glBindVertexArray(occluderVao_);
    glBindBuffer(GL_ARRAY_BUFFER, occluderVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(occluderVerts_.size() * sizeof(glm::vec3)),
                 occluderVerts_.data(), GL_STREAM_DRAW);
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(occluderVerts_.size()));
    stats_.maskDrawCalls++;
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
    endDepthMask();
}

// The particles' quads: position, uv and colour, nine floats a corner.
void RenderSystem::bindParticleBuffers() {
    if (!particleVao_) {
        glGenVertexArrays(1, &particleVao_);
        glGenBuffers(1, &particleVbo_);
        glGenBuffers(1, &particleEbo_);
        glBindVertexArray(particleVao_);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
        const GLsizei stride = 9 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleEbo_);
    }
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
}

// A pixel no wider than on a screen of 720 lines at 60 degrees (and a quarter to spare).
bool RenderSystem::pixelsFine(float fieldOfView, int lines) {
    return glm::radians(fieldOfView) / float(std::max(lines, 1)) <= 1.25f * glm::radians(60.f) / 720.f;
}

void RenderSystem::drawScene(Camera& camera, unsigned fbo, glm::ivec4 vp, glm::ivec2 size) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(vp.x, vp.y, vp.z, vp.w);
    glScissor(vp.x, vp.y, vp.z, vp.w);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glm::mat4 view = camera.viewMatrix();
    viewProj_ = camera.projectionMatrix() * view;
    cameraPos_ = camera.transform().position();
    finePixels_ = pixelsFine(camera.fieldOfView, vp.w);
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
            glClear(GL_DEPTH_BUFFER_BIT);  // the sky fills what the scene leaves, after it
            break;
        case CameraClearFlags::SolidColor:
            glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                         camera.backgroundColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // our meshes wind outwards in a left-handed world
    glDisable(GL_BLEND);

    passStamp_++;
    shading_.nextPass();
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, sampledShadowTex_ ? sampledShadowTex_ : Texture2D::white()->glTexture());
    glActiveTexture(GL_TEXTURE0);

    collectDraws(camera, viewProj_, drawItems_, true);
    layOverlayDepth(camera);
    if (!cameraFeedsEffects_) layScreenOccluders(vp);
    Material* bound = nullptr;
    bool usable = false;
    shading_.begin(Shaded::Scenery);
    for (const DrawItem& d : drawItems_) {
        if (d.material != bound) {
            bound = d.material;
            usable = d.material->bind(*d.shader);
            stats_.materialBinds++;
            if (usable) setPassUniforms(*d.shader);
        }
        if (!usable) continue;
        const FrameObject& o = frameObjects_[d.object];
        setObjectUniforms(*d.shader, o.model, o.receiveShadows);
        d.draw();
        stats_.drawCalls++;
        stats_.triangles += d.triangles();
    }
    shading_.end();
    // The ground after the scenery (what stands on it hides it) and tile by tile: only the
    // tiles in view, nearest first, the far ones without the close-up grain (it fades out by
    // kGrainReach, so beyond that the variant gives the same colour).
    constexpr float kGrainReach = 40.5f;
    Frustum frustum(viewProj_);
    shading_.begin(Shaded::Ground);
    for (auto* t : frameTerrains_) {
        if (!camera.seesLayer(t->gameObject().layer())) continue;
        Material* m = t->drawMaterial();
        Mesh* mesh = t->mesh();
        glm::vec3 origin = t->transform().position();
        const auto& boxes = t->tileBounds();
        const auto& slopes = t->tileSlopes();
        terrainTiles_.clear();
        for (size_t k = 0; k < boxes.size() && k < mesh->submeshes.size(); k++) {
            glm::vec3 lo = boxes[k].first + origin, hi = boxes[k].second + origin;
            if (mesh->submeshes[k].empty() || !frustum.overlaps(lo, hi)) continue;
            terrainTiles_.push_back({distanceToBox(cameraPos_, lo, hi), uint32_t(k)});
        }
        std::sort(terrainTiles_.begin(), terrainTiles_.end());
        Shader* bound = nullptr;
        for (const auto& [distance, k] : terrainTiles_) {
            Shader* shader = litVariant(*m->shader(), *m, true, distance < kGrainReach, slopes[k]);
            if (shader != bound) {
                bound = m->bind(*shader) ? shader : nullptr;
                if (!bound) break;
                setPassUniforms(*shader);
                setObjectUniforms(*shader, glm::translate(glm::mat4(1), origin), true);
            }
            mesh->draw(k);
            stats_.drawCalls++;
            stats_.triangles += long(mesh->submeshes[k].size() / 3);
        }
    }

    shading_.end();

    if (camera.clearFlags == CameraClearFlags::Skybox) {
        // At the far plane, behind everything: only pixels the scene left uncovered are shaded.
        shading_.begin(Shaded::Sky);
        glDepthRange(1.0, 1.0);
        drawSky(camera);
        glDepthRange(0.0, 1.0);
        shading_.end();
    }

    // Particles last: blended, depth-tested but not written.
    std::vector<float>& verts = particleVerts_;
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    shading_.begin(Shaded::Particles);
    for (auto* p : frameParticles_) {
        if (p->particleCount() == 0 || !camera.seesLayer(p->gameObject().layer())) continue;
        verts.clear();
        p->buildQuads(camera, verts);
        size_t quads = verts.size() / 36;
        if (!quads) continue;
        Material* m = p->drawMaterial();
        if (!m->bind()) continue;
        setPassUniforms(*m->shader());
        setObjectUniforms(*m->shader(), glm::mat4(1), true);
        if (p->blend == ParticleBlend::Additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        bindParticleBuffers();
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(float)), verts.data(), GL_STREAM_DRAW);
        if (particleIndexCount_ < quads * 6) {
            std::vector<uint32_t>& idx = particleIndices_;
            idx.clear();
            idx.reserve(quads * 6);
            for (uint32_t q = 0; q < quads; q++)
                idx.insert(idx.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleEbo_);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
            particleIndexCount_ = quads * 6;
        }
        glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, nullptr);
        stats_.drawCalls++;
        stats_.triangles += long(quads * 2);
    }
    shading_.end();
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

void RenderSystem::renderCamera(Camera& camera, unsigned target, glm::ivec2 size) {
    glm::vec4 r = glm::clamp(camera.rect, glm::vec4(0), glm::vec4(1));
    glm::ivec4 vp(int(r.x * size.x), int(r.y * size.y), std::max(1, int(r.z * size.x)),
                  std::max(1, int(r.w * size.y)));
    std::vector<ImageEffect*>& effects = effects_;
    imageEffectsOn(camera, effects);
    if (effects.empty()) {
        drawScene(camera, target, vp, size);
        return;
    }
    auto src = RenderTexture::getTemporary(size.x, size.y);
    if (camera.clearFlags == CameraClearFlags::Depth || camera.clearFlags == CameraClearFlags::Nothing) {
        // The camera draws over what is already there: bring that along into its image.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, src->framebuffer());
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    drawScene(camera, src->framebuffer(), vp, size);
    // The last effect of a camera that covers the whole view writes straight into the view (the
    // screen, or the scene image): no image for its result and no copy of it.
    RenderTexture* view =
        sceneTarget_ && sceneTarget_->framebuffer() == target ? sceneTarget_.get() : nullptr;
    bool intoView = vp == glm::ivec4(0, 0, size.x, size.y) && (target == 0 || view);
    for (size_t k = 0; k < effects.size(); k++) {
        if (k + 1 == effects.size() && intoView) {
            effects[k]->onRenderImage(*src, view);
            RenderTexture::releaseTemporary(src);
            return;
        }
        // An effect writes colour only: its target needs no depth buffer.
        auto dst = RenderTexture::getTemporary(size.x, size.y, false);
        effects[k]->onRenderImage(*src, dst.get());
        RenderTexture::releaseTemporary(src);
        src = dst;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, src->framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(vp.x, vp.y, vp.x + vp.z, vp.y + vp.w, vp.x, vp.y, vp.x + vp.z, vp.y + vp.w,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    RenderTexture::releaseTemporary(src);
}

bool RenderSystem::screenHasDepth() {
    GLint bits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                          &bits);
    return bits > 0;
}

void RenderSystem::render() {
    if (!hasContext()) return;
    // Behind a splash or a loading screen nothing of the cameras would show: they are left
    // out, and the time goes to the warm-up instead (never on a scene's first frame).
    viewHidden_ = coverTest_ && coverTest_();
    if (warmupEnabled_) warmUp(viewHidden_, viewHidden_ ? kHiddenWarmupMs : -1.0);
    glm::ivec2 size = renderSize();
    Camera::allCameras(cameras_);
    const auto& cameras = cameras_;
    // The view drawn at the screen's own size needs no scene image: the cameras draw straight
    // into the screen, saving a full-screen copy per frame and the image's memory. A camera
    // with effects still draws into an image of its own and copies its result in.
    bool direct = size.x == Screen::width() && size.y == Screen::height() && screenHasDepth();
    directToScreen_ =
        direct && std::none_of(cameras.begin(), cameras.end(), [](Camera* c) { return hasImageEffects(*c); });
    if (direct) {
        sceneTarget_.reset();
    } else if (!sceneTarget_ || sceneTarget_->width() != size.x || sceneTarget_->height() != size.y) {
        sceneTarget_ = std::make_shared<RenderTexture>(size.x, size.y);
    }
    unsigned target = direct ? 0 : sceneTarget_->framebuffer();
    stats_ = Stats{};
    if (!viewHidden_) {
        gatherFrame();
        renderShadows();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Widgets hiding the view, in this frame's target pixels.
    occluderTriangles_.clear();
    if (occluderSource_) occluderSource_(occluderTriangles_);
    glm::vec2 toTarget =
        glm::vec2(size) / glm::vec2(std::max(1, Screen::width()), std::max(1, Screen::height()));
    for (glm::vec2& p : occluderTriangles_) p *= toTarget;
    for (size_t i = 0; i < cameras.size() && !viewHidden_; i++) {
        findOverlayCameras(cameras, i);
        renderCamera(*cameras[i], target, size);
    }
    overlayCameras_.clear();
    if (shading_.enabled()) stats_.shaded = shading_.collect();

    if (!direct) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget_->framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, Screen::width(), Screen::height(), GL_COLOR_BUFFER_BIT,
                          size.x == Screen::width() && size.y == Screen::height() ? GL_NEAREST : GL_LINEAR);
    }
    // Leave a plain state for the widgets drawn next.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Screen::width(), Screen::height());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(0);
}

}  // namespace engine::render
