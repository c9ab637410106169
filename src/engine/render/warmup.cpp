#include "engine/render/warmup.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/data/prefab.h"
#include "engine/data/registry.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"

namespace engine::render {

// --- The list -------------------------------------------------------------------------------

namespace {
// Keys of what this process has drawn: a scene loaded later skips them (the code is made).
// Pointers stand for programs and textures that live as long as the process's GL objects.
std::set<std::vector<const void*>>& drawnKeys() {
    static auto* keys = new std::set<std::vector<const void*>>;
    return *keys;
}
// Names looked at (prefabs built aside and drawn, texts that name none) in this process: a
// later scene naming them skips the build.
std::set<std::string>& drawnPrefabs() {
    static auto* names = new std::set<std::string>;
    return *names;
}
// Tags that keep the keys of different kinds of draw apart.
char kLit, kTerrain, kAdditive, kAlpha, kSky, kMask, kCaster, kEffect, kCopies;
}  // namespace

void Warmup::forgetDrawn() {
    drawnKeys().clear();
    drawnPrefabs().clear();
}

void Warmup::add(Item item, std::vector<const void*> key) {
    if (drawnKeys().count(key) || !keys_.insert(key).second) return;
    item.key = std::move(key);
    items_.push_back(std::move(item));
}

bool Warmup::stale() const {
    Scene& active = World::get().activeScene();
    if (!listed_ || scene_ != &active) return true;
    // The same address can be a later scene: the first root tells them apart.
    return active.roots().empty() ? bool(firstRoot_) : firstRoot_.get() != active.roots().front().get();
}

void Warmup::build() {
    Scene& active = World::get().activeScene();
    *this = Warmup();
    listed_ = true;
    scene_ = &active;
    if (!active.roots().empty()) firstRoot_ = active.roots().front().get();
    for (Scene* s : World::get().loadedScenes())
        for (auto& root : s->roots()) {
            addObject(*root);
            addPrefabsNamedBy(*root, 0);
        }
    // Built aside: awake never ran on these, and they are dropped once drawn.
    for (size_t i = 0; i < prefabs_.size(); i++) addObject(*prefabs_[i]);
    // Particles in both blends, whether the scene has any or not: a rifle's tracer and flash
    // are made in code when it fires. Alpha and additive quads blend differently, and each
    // blend is its own code.
    for (bool additive : {false, true}) {
        Item item{Item::Kind::Particles};
        item.additive = additive;
        add(std::move(item), {additive ? &kAdditive : &kAlpha});
    }
    add({Item::Kind::DepthMask}, {&kMask});
    add({Item::Kind::Blits}, {&kCopies});
}

void Warmup::advance() {
    if (next_ < items_.size()) drawnKeys().insert(items_[next_++].key);
    if (done()) {
        items_.clear();
        next_ = 0;
        items_.shrink_to_fit();
        prefabs_.clear();
        drawnPrefabs().insert(prefabsSeen_.begin(), prefabsSeen_.end());
    }
}

void Warmup::addLit(const std::shared_ptr<Material>& m, const std::shared_ptr<Mesh>& mesh, size_t submesh,
                    bool receiveShadows) {
    if (!m || !m->shader()) return;
    // The program's code is made for the kind of textures it samples, so two materials with
    // the same textures (or none) draw with the same code; one of them is enough.
    std::vector<const void*> key{&kLit, m->shader().get(), receiveShadows ? &kLit : nullptr};
    for (auto& [name, type] : m->shader()->properties())
        if (type == ShaderPropertyType::Texture) key.push_back(m->getTexture(name).get());
    Item item{Item::Kind::Lit};
    item.material = m;
    item.mesh = mesh;
    item.submesh = submesh;
    item.receiveShadows = receiveShadows;
    add(std::move(item), std::move(key));
}

void Warmup::addObject(GameObject& go) {
    if (auto* r = go.getComponent<MeshRenderer>()) {
        auto* f = go.getComponent<MeshFilter>();
        auto& mats = r->sharedMaterials();
        if (f && f->mesh && !mats.empty()) {
            for (size_t sm = 0; sm < f->mesh->submeshes.size(); sm++)
                if (!f->mesh->submeshes[sm].empty())
                    addLit(mats[std::min(sm, mats.size() - 1)], f->mesh, sm, r->receiveShadows);
            if (r->castShadows) {
                Item item{Item::Kind::ShadowCaster};
                item.mesh = f->mesh;
                add(std::move(item), {&kCaster});
            }
        }
    }
    if (auto* t = go.getComponent<Terrain>()) {
        Item item{Item::Kind::Terrain};
        item.terrain = t;
        std::vector<const void*> key{&kTerrain};
        if (Material* m = t->drawMaterial(); m && m->shader()) {
            key.push_back(m->shader().get());
            for (auto& [name, type] : m->shader()->properties())
                if (type == ShaderPropertyType::Texture) key.push_back(m->getTexture(name).get());
        }
        add(std::move(item), std::move(key));
    }
    for (auto& c : go.components())
        if (auto* e = dynamic_cast<ImageEffect*>(c.get())) {
            Item item{Item::Kind::Effect};
            item.effect = e;
            add(std::move(item), {&kEffect, typeid(*e).name()});
        }
    if (auto* cam = go.getComponent<Camera>(); cam && cam->clearFlags == CameraClearFlags::Skybox)
        add({Item::Kind::Sky}, {&kSky});
    for (auto& child : go.children()) addObject(*child);
}

// Rounds, muzzle flashes, spent cases and puffs are made from prefabs while the mission runs;
// their names are texts in the behaviours' fields. Any such text that names a prefab file is
// taken as one the scene may make, and so is any prefab such a prefab names in turn.
void Warmup::addPrefabsNamedBy(GameObject& go, int depth) {
    namespace fs = std::filesystem;
    for (auto& c : go.components()) {
        if (dynamic_cast<MeshRenderer*>(c.get()) || dynamic_cast<MeshFilter*>(c.get())) continue;
        const TypeInfo* info = Registry::get().of(*c);
        if (!info) continue;
        for (const FieldInfo* field : info->allFields()) {
            json v = field->get(*c);
            if (!v.is_string()) continue;
            std::string name = v.get<std::string>();
            if (!validAssetPath(name) || drawnPrefabs().count(name) || !prefabsSeen_.insert(name).second)
                continue;
            std::error_code ec;
            if (!fs::is_regular_file(prefabPath(name), ec)) continue;
            try {
                prefabs_.push_back(buildPrefab(name));
            } catch (const std::exception& e) {
                log::error("Warm-up: prefab \"", name, "\" cannot be built: ", e.what());
                continue;
            }
            if (depth < 2) addPrefabsNamedBy(*prefabs_.back(), depth + 1);
        }
    }
    for (auto& child : go.children()) addPrefabsNamedBy(*child, depth);
}

// --- Drawing --------------------------------------------------------------------------------

namespace {
constexpr int kShadowUnit = 7;  // where the camera passes put the shadow map (render_system.cpp)
constexpr int kWarmSide = 8;    // the warm-up's targets: the size does not change the code

// Everything the warm-up touches, put back as it was when it ends.
struct SavedState {
    GLint drawFbo, readFbo, viewport[4], scissor[4], program, vao, arrayBuffer, activeTexture, texture0;
    GLint depthFunc, blendSrcRgb, blendDstRgb, blendSrcA, blendDstA, cullFace, frontFace;
    GLboolean depthTest, depthMask, blend, cull, scissorTest, polygonOffset, colorMask[4];
    GLfloat depthRange[2], offsetFactor, offsetUnits;
    GLint shadowUnitTexture;

    SavedState() {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0 + kShadowUnit);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &shadowUnitTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture0);
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcA);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstA);
        glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
        glGetIntegerv(GL_FRONT_FACE, &frontFace);
        depthTest = glIsEnabled(GL_DEPTH_TEST);
        blend = glIsEnabled(GL_BLEND);
        cull = glIsEnabled(GL_CULL_FACE);
        scissorTest = glIsEnabled(GL_SCISSOR_TEST);
        polygonOffset = glIsEnabled(GL_POLYGON_OFFSET_FILL);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
        glGetFloatv(GL_DEPTH_RANGE, depthRange);
        glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &offsetFactor);
        glGetFloatv(GL_POLYGON_OFFSET_UNITS, &offsetUnits);
    }
    ~SavedState() {
        auto set = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawFbo));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFbo));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
        glUseProgram(GLuint(program));
        glBindVertexArray(GLuint(vao));
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
        glActiveTexture(GL_TEXTURE0 + kShadowUnit);
        glBindTexture(GL_TEXTURE_2D, GLuint(shadowUnitTexture));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, GLuint(texture0));
        glActiveTexture(GLenum(activeTexture));
        glDepthFunc(GLenum(depthFunc));
        glBlendFuncSeparate(GLenum(blendSrcRgb), GLenum(blendDstRgb), GLenum(blendSrcA), GLenum(blendDstA));
        glCullFace(GLenum(cullFace));
        glFrontFace(GLenum(frontFace));
        set(GL_DEPTH_TEST, depthTest);
        set(GL_BLEND, blend);
        set(GL_CULL_FACE, cull);
        set(GL_SCISSOR_TEST, scissorTest);
        set(GL_POLYGON_OFFSET_FILL, polygonOffset);
        glDepthMask(depthMask);
        glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
        glDepthRange(depthRange[0], depthRange[1]);
        glPolygonOffset(offsetFactor, offsetUnits);
    }
};

// A lit program's vertices all put on one point: the draw makes the program's code for its
// state, and nothing is rasterised.
void collapse(Shader& s) {
    static const glm::mat4 zero(0.f);
    if (int model = s.engineUniforms().model; model >= 0) glUniformMatrix4fv(model, 1, GL_FALSE, &zero[0][0]);
}

// The state of a camera pass's opaque draws (RenderSystem::drawScene).
void opaqueState() {
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthRange(0.0, 1.0);
}
}  // namespace

bool RenderSystem::warmupDone() const {
    return warmup_ && !warmup_->stale() && warmup_->done();
}

void RenderSystem::finishWarmup() {
    if (hasContext()) warmUp(false, -1.0);
}

// Each draw goes into both kinds of target a camera draws into: the screen itself (when it
// has depth, the cameras draw straight into it) and an image of our own (a lower render
// resolution, a camera with image effects). Their formats differ, and so does the code.
void RenderSystem::warmTargets(const std::function<void()>& draw) {
    unsigned targets[] = {warmTarget_->framebuffer(), 0};
    for (unsigned fbo : targets) {
        if (fbo == 0 && !screenHasDepth()) break;
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, kWarmSide, kWarmSide);
        glScissor(0, 0, kWarmSide, kWarmSide);
        opaqueState();
        draw();
    }
}

void RenderSystem::warmDraw(const Warmup::Item& item) {
    using Kind = Warmup::Item::Kind;
    const bool sunShadows = light_ && light_->shadows && light_->shadowStrength > 0.f;
    switch (item.kind) {
        case Kind::Lit: {
            // Where the sun casts shadows every camera pass has the map, so a receiver only
            // ever draws shadowed; elsewhere nothing does.
            Material& m = *item.material;
            bool shadowed = sunShadows && item.receiveShadows;
            shadowsOn_ = shadowed;
            Shader* v = litVariant(*m.shader(), m, shadowed);
            shadowsOn_ = false;
            if (!m.bind(*v)) return;
            setPassUniforms(*v);
            collapse(*v);
            warmTargets([&] { item.mesh->draw(item.submesh); });
            break;
        }
        case Kind::Terrain: {
            Terrain* t = item.terrain.get();
            if (!t) return;
            Material* m = t->drawMaterial();
            Mesh* mesh = t->mesh();
            if (!m || !m->shader() || !mesh) return;
            size_t tile = 0;
            while (tile < mesh->submeshes.size() && mesh->submeshes[tile].empty()) tile++;
            // The gentlest and the steepest tile stand for every tile's variant with or without
            // rock. The ground takes shadows wherever the sun casts them: near tiles and far.
            const auto& slopes = t->tileSlopes();
            auto [gentlest, steepest] = std::minmax_element(slopes.begin(), slopes.end());
            // Near tiles draw another variant where a pixel is coarser than in play (a small
            // window or a low render resolution, before the scope narrows the view): the main
            // camera at the lines it is drawn at tells whether this scene has such frames.
            Camera* cam = Camera::main();
            if (!cam && !Camera::allCameras().empty()) cam = Camera::allCameras().front();
            std::vector<bool> pixelSizes{true};
            if (cam && !pixelsFine(cam->fieldOfView, renderSize().y)) pixelSizes.push_back(false);
            std::vector<Shader*> drawn;
            for (bool fine : pixelSizes) {
                finePixels_ = fine;
                for (bool closeUp : {true, false}) {
                    for (auto slope : {gentlest, steepest}) {
                        shadowsOn_ = sunShadows;
                        Shader* v =
                            litVariant(*m->shader(), *m, true, closeUp, slope != slopes.end() ? *slope : 1.f);
                        shadowsOn_ = false;
                        if (std::find(drawn.begin(), drawn.end(), v) != drawn.end()) continue;
                        drawn.push_back(v);
                        if (!m->bind(*v)) return;
                        setPassUniforms(*v);
                        collapse(*v);
                        warmTargets([&] { mesh->draw(tile); });
                    }
                }
            }
            break;
        }
        case Kind::Particles: {
            // A material of the moment, as every particle system's is (its switches are uniforms).
            auto m = Material::create("Particles");
            if (!m->bind()) return;
            setPassUniforms(*m->shader());
            // One quad, laid out as the pass lays its quads.
            const float quad[] = {0, 0, 0.5f, 0, 0, 1, 1, 1, 1, 1, 0, 0.5f, 1, 0, 1, 1, 1, 1,
                                  1, 1, 0.5f, 1, 1, 1, 1, 1, 1, 0, 1, 0.5f, 0, 1, 1, 1, 1, 1};
            const uint32_t idx[] = {0, 1, 2, 0, 2, 3};
            bindParticleBuffers();
            glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
            if (particleIndexCount_ < 6) {
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof idx, idx, GL_STATIC_DRAW);
                particleIndexCount_ = 6;
            }
            warmTargets([&] {
                glDepthMask(GL_FALSE);
                glDisable(GL_CULL_FACE);
                glEnable(GL_BLEND);
                if (item.additive)
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                else
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
            });
            glBindVertexArray(0);
            break;
        }
        case Kind::Sky: {
            Camera* cam = Camera::main();
            if (!cam && !Camera::allCameras().empty()) cam = Camera::allCameras().front();
            if (!cam) return;
            warmTargets([&] {
                glDepthRange(1.0, 1.0);
                drawSky(*cam);
                glDepthRange(0.0, 1.0);
            });
            break;
        }
        case Kind::DepthMask: {
            // Overlaying cameras' meshes (mesh layout, culled) and the widgets' shapes (their
            // own buffer, not culled).
            Mesh* mesh = nullptr;
            for (MeshRenderer* r : MeshRenderer::enabledRenderers())
                if (auto* f = r->getComponent<MeshFilter>(); f && f->mesh && !f->mesh->submeshes.empty()) {
                    mesh = f->mesh.get();
                    break;
                }
            std::vector<glm::vec2> saved = std::move(occluderTriangles_);
            occluderTriangles_ = {{0, 0}, {0, 4}, {4, 4}};
            warmTargets([&] {
                if (mesh && beginDepthMask()) {
                    mesh->draw(0);
                    endDepthMask();
                }
                layScreenOccluders({0, 0, kWarmSide, kWarmSide});
            });
            occluderTriangles_ = std::move(saved);
            break;
        }
        case Kind::ShadowCaster: {
            if (!sunShadows) return;
            if (!shadowShader_) shadowShader_ = Shader::find("Hidden/ShadowCaster");
            if (!shadowShader_ || !shadowShader_->program()) return;
            ensureShadowMap();
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
            glViewport(0, 0, kWarmSide, kWarmSide);
            glDisable(GL_SCISSOR_TEST);
            glEnable(GL_DEPTH_TEST);
            glDepthMask(GL_TRUE);
            glDisable(GL_CULL_FACE);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(2.f, 4.f);
            glUseProgram(shadowShader_->program());
            item.mesh->draw(0);
            glDisable(GL_POLYGON_OFFSET_FILL);
            break;
        }
        case Kind::Effect: {
            ImageEffect* e = item.effect.get();
            if (!e) return;
            // Into an image, and into the frame, as the last effect of a camera writes.
            e->warmUp(*warmTarget_, warmEffectTarget_.get());
            e->warmUp(*warmTarget_, nullptr);
            break;
        }
        case Kind::Blits: {
            // Copies between the screen and images, as the frame makes them: an effect's
            // result into the view, what is already there into a camera's image, and the
            // scene image scaled onto the screen.
            blit(warmTarget_.get(), warmEffectTarget_.get(), nullptr);
            unsigned image = warmTarget_->framebuffer(), plain = warmEffectTarget_->framebuffer();
            auto copy = [](unsigned from, unsigned to, GLenum filter, int scale) {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
                glBlitFramebuffer(0, 0, kWarmSide, kWarmSide, 0, 0, kWarmSide * scale, kWarmSide * scale,
                                  GL_COLOR_BUFFER_BIT, filter);
            };
            copy(plain, image, GL_NEAREST, 1);
            copy(image, plain, GL_NEAREST, 1);
            copy(image, 0, GL_NEAREST, 1);
            copy(0, image, GL_NEAREST, 1);
            copy(plain, 0, GL_NEAREST, 1);
            copy(image, 0, GL_LINEAR, 2);
            break;
        }
    }
}

void RenderSystem::warmUp(bool viewHidden, double budgetMs) {
    if (!warmup_) warmup_ = std::make_shared<Warmup>();
    Warmup& w = *warmup_;
    if (w.stale()) {
        // A new scene: the programs go, and with them the code the driver made for every state
        // the last scene drew them in (on the software rasteriser about a megabyte a program,
        // which would otherwise pile up scene after scene). What this scene draws is made
        // again by the list below, behind its loading screen.
        if (w.listed()) {
            Shader::deletePrograms();
            Warmup::forgetDrawn();
        }
        w.build();
        if (viewHidden) return;  // the scene's first frame is never held back
    }
    if (w.done()) return;
    auto start = std::chrono::steady_clock::now();
    SavedState saved;
    if (!warmTarget_) {
        warmTarget_ = std::make_shared<RenderTexture>(kWarmSide, kWarmSide);
        warmEffectTarget_ = std::make_shared<RenderTexture>(kWarmSide, kWarmSide, false);
    }
    light_ = Light::main();
    settings_ = &RenderSettings::effective();
    // The shadowed variants sample the shadow map, as in a camera pass.
    if (light_ && light_->shadows) ensureShadowMap();
    unsigned shadowMap = shadowTex_ ? shadowTex_ : Texture2D::white()->glTexture();
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glActiveTexture(GL_TEXTURE0);
    // The pass's uniforms go on every program drawn: they include which unit each sampler
    // reads (the shadow map's), and the code is made for the textures the samplers see.
    passStamp_++;
    while (!w.done()) {
        warmDraw(w.next());
        w.advance();
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (budgetMs >= 0 && ms >= budgetMs) break;
    }
    if (w.done()) warmTarget_.reset(), warmEffectTarget_.reset();
}

}  // namespace engine::render
