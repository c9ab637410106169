#include "engine/render/render_system.h"

#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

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
// The enabled image effects on a camera, in the order they run.
std::vector<ImageEffect*> imageEffectsOn(Camera& camera) {
    std::vector<ImageEffect*> effects;
    for (auto& c : camera.gameObject().components())
        if (auto* e = dynamic_cast<ImageEffect*>(c.get()); e && !c->destroyed() && e->isActiveAndEnabled())
            effects.push_back(e);
    return effects;
}
constexpr int kShadowUnit = 7;
constexpr int kSourceUnit = 6;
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
        unsigned vaos[] = {quadVao_, particleVao_};
        glDeleteVertexArrays(2, vaos);
        unsigned bufs[] = {quadVbo_, particleVbo_, particleEbo_};
        glDeleteBuffers(3, bufs);
        if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
        if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    }
    quadVao_ = quadVbo_ = particleVao_ = particleVbo_ = particleEbo_ = shadowFbo_ = shadowTex_ = 0;
    sceneTarget_.reset();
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

void RenderSystem::setCommonUniforms(Shader& s, const glm::mat4& model) {
    const RenderSettings& rs = RenderSettings::effective();
    setMat4(s, "u_model", model);
    setMat4(s, "u_viewProj", viewProj_);
    int nm = s.uniform("u_normalMatrix");
    if (nm >= 0) {
        glm::mat3 n = glm::inverseTranspose(glm::mat3(model));
        glUniformMatrix3fv(nm, 1, GL_FALSE, glm::value_ptr(n));
    }
    setVec3(s, "u_cameraPos", cameraPos_);
    Light* light = Light::main();
    glm::vec3 dir = light ? light->direction() : glm::normalize(glm::vec3(0.3f, -1.f, 0.4f));
    glm::vec3 col = light ? glm::vec3(light->color) * light->intensity : glm::vec3(0.f);
    setVec3(s, "u_lightDir", dir);
    setVec3(s, "u_lightColor", col);
    setVec3(s, "u_ambientSky", glm::vec3(rs.ambientLight));
    setVec3(s, "u_ambientGround", glm::vec3(rs.ambientGroundColor));
    setVec3(s, "u_fogParams", glm::vec3(rs.fogStartDistance, rs.fogEndDistance, rs.fog ? 1.f : 0.f));
    setVec3(s, "u_fogColor", glm::vec3(rs.fogColor));
    setMat4(s, "u_lightViewProj", lightViewProj_);
    setVec2(s, "u_shadowParams",
            glm::vec2(shadowsOn_ && light ? light->shadowStrength : 0.f, 1.f / float(shadowSize_)));
    int sm = s.uniform("u_shadowMap");
    if (sm >= 0) {
        glActiveTexture(GL_TEXTURE0 + kShadowUnit);
        glBindTexture(GL_TEXTURE_2D, shadowTex_ ? shadowTex_ : Texture2D::white()->glTexture());
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(sm, kShadowUnit);
    }
}

void RenderSystem::renderShadows() {
    shadowsOn_ = false;
    Light* light = Light::main();
    Camera* cam = Camera::main();
    if (!light || !light->shadows || !cam) return;
    if (!shadowShader_) shadowShader_ = Shader::find("Hidden/ShadowCaster");
    if (!shadowShader_ || !shadowShader_->program()) return;
    if (!shadowFbo_) {
        glGenTextures(1, &shadowTex_);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    // A square of the shadow distance in front of the main camera, seen along the light.
    float reach = std::max(5.f, light->shadowDistance);
    glm::vec3 centre = cam->transform().position() + cam->transform().forward() * reach * 0.4f;
    glm::vec3 dir = glm::normalize(light->direction());
    glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    float half = reach * 0.6f;
    // Snap to shadow-map texels so edges do not crawl as the camera turns.
    glm::mat4 view = glm::lookAt(centre - dir * reach * 2.f, centre, up);
    float texel = 2.f * half / float(shadowSize_);
    glm::vec4 origin = view * glm::vec4(0, 0, 0, 1);
    glm::vec2 snap = glm::vec2(origin) - glm::floor(glm::vec2(origin) / texel) * texel;
    view = glm::translate(glm::mat4(1), glm::vec3(-snap, 0)) * view;
    glm::mat4 proj = glm::ortho(-half, half, -half, half, 0.1f, reach * 4.f);
    lightViewProj_ = proj * view;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // both faces: thin boxes and open meshes still cast
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.f, 4.f);
    Shader& s = *shadowShader_;
    glUseProgram(s.program());
    setMat4(s, "u_lightViewProj", lightViewProj_);
    for (auto* r : findObjectsOfType<MeshRenderer>()) {
        if (!r->isActiveAndEnabled() || !r->castShadows) continue;
        auto* f = r->getComponent<MeshFilter>();
        if (!f || !f->mesh) continue;
        setMat4(s, "u_model", r->transform().localToWorld());
        for (size_t i = 0; i < f->mesh->submeshes.size(); i++) f->mesh->draw(i);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowsOn_ = true;
}

void RenderSystem::drawSky(Camera& camera) {
    if (!skyMaterial_) skyMaterial_ = Material::create("Hidden/Sky");
    if (!skyMaterial_->shader() || !skyMaterial_->shader()->program()) return;
    const RenderSettings& rs = RenderSettings::effective();
    skyMaterial_->bind();
    Shader& s = *skyMaterial_->shader();
    setMat4(s, "u_invViewProj", glm::inverse(viewProj_));
    setVec3(s, "u_cameraPos", cameraPos_);
    setVec3(s, "u_skyTop", glm::vec3(rs.skyTopColor));
    setVec3(s, "u_skyHorizon", glm::vec3(rs.skyHorizonColor));
    setVec3(s, "u_skyGround", glm::vec3(rs.skyGroundColor));
    setVec3(s, "u_fogColor", glm::vec3(rs.fogColor));
    Light* sun = rs.sun ? rs.sun.get() : Light::main();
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

void RenderSystem::drawScene(Camera& camera, unsigned fbo, glm::ivec4 vp, glm::ivec2 size) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(vp.x, vp.y, vp.z, vp.w);
    glScissor(vp.x, vp.y, vp.z, vp.w);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glm::mat4 view = camera.viewMatrix();
    viewProj_ = camera.projectionMatrix() * view;
    cameraPos_ = camera.transform().position();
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

    for (auto* r : findObjectsOfType<MeshRenderer>()) {
        if (!r->isActiveAndEnabled() || !camera.seesLayer(r->gameObject().layer())) continue;
        auto* f = r->getComponent<MeshFilter>();
        if (!f || !f->mesh) continue;
        auto& mats = r->sharedMaterials();
        if (mats.empty()) continue;
        glm::mat4 model = r->transform().localToWorld();
        for (size_t i = 0; i < f->mesh->submeshes.size(); i++) {
            Material* m = mats[std::min(i, mats.size() - 1)].get();
            if (!m || !m->bind()) continue;
            setCommonUniforms(*m->shader(), model);
            int rs = m->shader()->uniform("u_receiveShadows");
            if (rs >= 0) glUniform1f(rs, r->receiveShadows ? 1.f : 0.f);
            f->mesh->draw(i);
        }
    }
    for (auto* t : findObjectsOfType<Terrain>()) {
        if (!t->isActiveAndEnabled() || !camera.seesLayer(t->gameObject().layer())) continue;
        Material* m = t->drawMaterial();
        Mesh* mesh = t->mesh();
        if (!m->bind()) continue;
        setCommonUniforms(*m->shader(), glm::translate(glm::mat4(1), t->transform().position()));
        int rs = m->shader()->uniform("u_receiveShadows");
        if (rs >= 0) glUniform1f(rs, 1.f);
        mesh->draw(0);
    }

    if (camera.clearFlags == CameraClearFlags::Skybox) {
        // At the far plane, behind everything: only pixels the scene left uncovered are shaded.
        glDepthRange(1.0, 1.0);
        drawSky(camera);
        glDepthRange(0.0, 1.0);
    }

    // Particles last: blended, depth-tested but not written.
    std::vector<float> verts;
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    for (auto* p : findObjectsOfType<ParticleSystem>()) {
        if (!p->isActiveAndEnabled() || p->particleCount() == 0 || !camera.seesLayer(p->gameObject().layer()))
            continue;
        verts.clear();
        p->buildQuads(camera, verts);
        size_t quads = verts.size() / 36;
        if (!quads) continue;
        Material* m = p->drawMaterial();
        if (!m->bind()) continue;
        setCommonUniforms(*m->shader(), glm::mat4(1));
        if (p->blend == ParticleBlend::Additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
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
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(3 * sizeof(float)));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(5 * sizeof(float)));
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleEbo_);
        }
        glBindVertexArray(particleVao_);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(float)), verts.data(), GL_STREAM_DRAW);
        if (particleIndexCount_ < quads * 6) {
            std::vector<uint32_t> idx;
            idx.reserve(quads * 6);
            for (uint32_t q = 0; q < quads; q++)
                idx.insert(idx.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleEbo_);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
            particleIndexCount_ = quads * 6;
        }
        glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

void RenderSystem::renderCamera(Camera& camera, unsigned target, glm::ivec2 size) {
    glm::vec4 r = glm::clamp(camera.rect, glm::vec4(0), glm::vec4(1));
    glm::ivec4 vp(int(r.x * size.x), int(r.y * size.y), std::max(1, int(r.z * size.x)),
                  std::max(1, int(r.w * size.y)));
    std::vector<ImageEffect*> effects = imageEffectsOn(camera);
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
    for (auto* e : effects) {
        auto dst = RenderTexture::getTemporary(size.x, size.y);
        e->onRenderImage(*src, *dst);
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
    glm::ivec2 size = renderSize();
    const auto& cameras = Camera::allCameras();
    // The view drawn at the screen's own size with no effect to feed needs no image of its
    // own: the cameras draw straight into the screen, saving a full-screen copy per frame.
    bool direct =
        size.x == Screen::width() && size.y == Screen::height() &&
        std::none_of(cameras.begin(), cameras.end(), [](Camera* c) { return !imageEffectsOn(*c).empty(); }) &&
        screenHasDepth();
    directToScreen_ = direct;
    if (direct) {
        sceneTarget_.reset();
    } else if (!sceneTarget_ || sceneTarget_->width() != size.x || sceneTarget_->height() != size.y) {
        sceneTarget_ = std::make_shared<RenderTexture>(size.x, size.y);
    }
    unsigned target = direct ? 0 : sceneTarget_->framebuffer();
    renderShadows();
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (Camera* cam : cameras) renderCamera(*cam, target, size);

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
