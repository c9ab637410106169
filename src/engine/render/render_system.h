#pragma once
// The render pass of the frame: shadow map, then every enabled camera in depth order into the
// scene target at the render resolution (its image effects chained through render
// textures), then the scene target scaled onto the screen. At full resolution with no image
// effect the cameras draw straight into the screen instead. The widgets draw after this
// (their System has a higher order) into the default framebuffer.
#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/cloud_lattice.h"
#include "engine/render/material.h"
#include "engine/render/shading_count.h"
#include "engine/render/shadow_fit.h"
#include "engine/render/static_batch.h"
#include "engine/render/texture.h"
#include "engine/render/warmup.h"

namespace engine {
class Camera;
class ImageEffect;
class Light;
class Mesh;
class MeshRenderer;
class RenderSettings;
class Terrain;
class ParticleSystem;
}  // namespace engine

namespace engine::render {

class RenderSystem : public System {
public:
    static RenderSystem& get();
    int order() const override { return 100; }
    void render() override;

    // The size the 3D view is drawn at: the render resolution's height with the screen's
    // aspect ratio (never larger than the screen).
    static glm::ivec2 renderSize();
    // Whether the last frame's cameras drew straight into the screen (render size equal to
    // the screen's and no image effect on) instead of through an image of their own.
    bool drewDirectToScreen() const { return directToScreen_; }

    // What the last frame submitted: draw calls (shadow pass included), triangles, and the
    // renderers left out by culling (per camera pass).
    struct Stats {
        int drawCalls = 0, shadowDrawCalls = 0, culled = 0, materialBinds = 0;
        int maskDrawCalls = 0;  // depth-only draws of overlaying cameras' meshes
        int shadowCulled = 0;   // casters in the light's box whose shadow no camera can show
        int shadowKept = 0;     // 1: the merged scenery's shadows were not drawn again
        long triangles = 0;
        // Fragments the camera passes shaded, by kind (Shaded), while setCountShading is on.
        std::array<long, size_t(Shaded::Count)> shaded{};
    };
    const Stats& stats() const { return stats_; }
    // Counts the fragments each frame shades, by kind of surface (a measuring run: it waits
    // for every frame to finish).
    void setCountShading(bool on) { shading_.setEnabled(on); }
    // The same counts by camera pass, in drawing order (all kinds together).
    const std::vector<long>& shadedByPass() const { return shading_.passes(); }
    // Opaque draws near to far in coarse bands (on), or by shader and material alone: the
    // same picture, with less painted over. Off only to weigh the two.
    void setNearFirst(bool on) { nearFirst_ = on; }

    // Where widgets drawn over the view hide it completely (triangles in screen pixels), asked
    // once a frame; the cameras leave those pixels unshaded. Set by the widget module.
    using OccluderSource = void (*)(std::vector<glm::vec2>& trianglesInScreenPixels);
    void setScreenOccluders(OccluderSource source) { occluderSource_ = source; }

    // World to the shadow map's clip space, as the last frame drew it.
    const glm::mat4& shadowMatrix() const { return lightViewProj_; }
    // Whether opaque widgets hide the whole screen this frame (a splash, a loading screen):
    // then no camera is drawn, since nothing of it would show. Set by the widget module.
    using CoverTest = bool (*)();
    void setScreenCover(CoverTest test) { coverTest_ = test; }
    // Whether the last frame left the cameras out because the screen was hidden.
    bool viewWasHidden() const { return viewHidden_; }

    // The warm-up of warmup.h (on unless switched off, as a test does to compare frames).
    void setWarmupEnabled(bool on) { warmupEnabled_ = on; }
    // Whether the merged scenery's shadows are kept from frame to frame while nothing in them
    // changes (on; off draws them every frame, as tests and the benchmark do to compare), and
    // from how many triangles: fewer draw for less than the copy of the kept map each frame.
    static constexpr long kFewestKeptShadowTriangles = 8000;
    void setSceneryShadowsKept(bool on, long fewestTriangles = kFewestKeptShadowTriangles) {
        sceneryShadowsKept_ = on;
        fewestKeptTriangles_ = fewestTriangles;
    }
    // True once the active scene's warm-up has drawn everything on its list.
    bool warmupDone() const;
    // Draws what is left of the active scene's warm-up now (tests, tools).
    void finishWarmup();

    void blit(Texture* source, RenderTexture* destination, Material* material);
    // The material the sky is drawn with, made on first use (a test may give it another shader).
    const std::shared_ptr<Material>& skyMaterial();
    // Drops every GL object (before the context goes away).
    void releaseGl();

private:
    // One renderer as this frame sees it: its world matrix and world box, worked out once
    // a frame for the shadow pass and every camera.
    struct FrameObject {
        const std::vector<std::shared_ptr<Material>>* materials;  // per submesh (the last repeats)
        Mesh* mesh;
        glm::mat4 model;
        glm::vec3 boxMin, boxMax;
        int layer;
        bool castShadows, receiveShadows;
        // -1: every submesh casts (a renderer); else the one that does (a merged cell's list
        // of its casting triangles, which no camera draws).
        int shadowSubmesh;
        const StaticBatches::Batch* batch;  // a merged cell (culled part by part), or null
    };
    // One submesh to draw, sorted near to far in coarse bands, then by shader and material.
    struct DrawItem {
        Shader* shader;
        Material* material;
        Mesh* mesh;
        uint32_t submesh;
        uint32_t object;  // index into frameObjects_
        // A run of a merged cell's list (indices from `first`); count 0: the whole submesh.
        uint32_t first = 0, count = 0;
        uint32_t band = 0;  // of distance from the eye (near first), 0 for all with nearFirst off
        void draw() const;
        long triangles() const;
    };
    void gatherFrame();
    void setPassUniforms(Shader& shader);
    void setObjectUniforms(Shader& shader, const glm::mat4& model, bool receiveShadows);
    void renderShadows();
    void renderCamera(Camera& camera, unsigned targetFramebuffer, glm::ivec2 targetSize);
    static bool screenHasDepth();
    Shader* litVariant(Shader& shader, const Material& material, bool receiveShadows, bool closeUp = true,
                       float steepest = 1.f);
    // Which parts of a merged cell pass `visible` (into partVisible_), and the culled count.
    template <class Visible>
    int cullParts(const StaticBatches::Batch& batch, Visible visible);
    void collectDraws(Camera& camera, const glm::mat4& viewProj, std::vector<DrawItem>& out,
                      bool countCulled);
    static bool drawsBefore(const DrawItem& a, const DrawItem& b);
    void findOverlayCameras(const std::vector<Camera*>& cameras, size_t index);
    Shader* beginDepthMask();
    void endDepthMask();
    void layOverlayDepth(Camera& camera);
    void layScreenOccluders(glm::ivec4 viewport);
    void drawScene(Camera& camera, unsigned framebuffer, glm::ivec4 viewport, glm::ivec2 targetSize);
    void drawSky(Camera& camera);
    void fullScreenQuad();
    void ensureShadowMap();
    static void makeDepthMap(int size, unsigned& framebuffer, unsigned& texture);
    void bindParticleBuffers();
    // warmup.cpp
    void warmUp(bool viewHidden, double budgetMs);
    void warmDraw(const Warmup::Item& item);
    void warmTargets(const std::function<void()>& draw);

    std::shared_ptr<RenderTexture> sceneTarget_;
    unsigned quadVao_ = 0, quadVbo_ = 0;
    unsigned particleVao_ = 0, particleVbo_ = 0, particleEbo_ = 0;
    size_t particleIndexCount_ = 0;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 1024;
    // The merged scenery's casters in a map of their own, kept from frame to frame while the
    // light's view, the window and the cells stay as they were (see renderShadows).
    struct SceneryShadows {
        unsigned framebuffer = 0, texture = 0;
        bool drawn = false;  // false: the scenery's casters go into the sampled map each frame
        int draws = 0;       // casting runs in it
        uint64_t generation = 0;
        glm::mat4 view{0.f};
        ShadowWindow window;
    } sceneryShadows_;
    unsigned sampledShadowTex_ = 0;       // the map this frame's cameras read
    std::vector<uint32_t> shadowMovers_;  // this frame's other casters, by frame object
    struct SceneryRun {
        uint32_t object, first, count;  // a frame object's casting indices
    };
    std::vector<SceneryRun> sceneryRuns_;  // the scenery's casters last drawn, when drawn anew
    ShadowFit shadowFit_;
    std::vector<ViewVolume> shadowViews_;  // this frame's cameras', for the shadow pass
    ShadowReceivers receivers_;            // what can take a shadow this frame
    bool shadowsOn_ = false;
    bool directToScreen_ = false;
    glm::mat4 lightViewProj_{1.f};
    glm::mat4 viewProj_{1.f};
    glm::vec3 cameraPos_{0.f};
    bool finePixels_ = true;  // the camera drawn has pixels no coarser than in play (litVariant)
    static bool pixelsFine(float fieldOfView, int lines);
    // Per-frame state, found once a frame rather than once a draw.
    Light* light_ = nullptr;
    const RenderSettings* settings_ = nullptr;
    uint64_t passStamp_ = 0;
    Stats stats_;
    // Reused every frame, so the frame loop allocates nothing once they have grown.
    std::vector<FrameObject> frameObjects_;
    ShadingCount shading_;
    std::vector<float> partDistance_;  // its visible parts' distances from the eye
    bool nearFirst_ = true;
    std::vector<char> partVisible_;  // the merged cell being culled, part by part
    std::vector<DrawItem> drawItems_, overlayItems_;
    std::vector<Camera*> cameras_;         // this frame's, in drawing order
    std::vector<ImageEffect*> effects_;    // the camera being drawn's
    std::vector<Camera*> overlayCameras_;  // drawn over the camera being drawn (see layOverlayDepth)
    bool cameraFeedsEffects_ = false;      // the camera being drawn has image effects
    OccluderSource occluderSource_ = nullptr;
    std::vector<glm::vec2> occluderTriangles_;  // this frame's, in target pixels
    std::vector<glm::vec3> occluderVerts_;
    unsigned occluderVao_ = 0, occluderVbo_ = 0;
    std::vector<Terrain*> frameTerrains_;
    std::vector<std::pair<float, uint32_t>> terrainTiles_;  // distance, tile: this camera's
    std::vector<ParticleSystem*> frameParticles_;
    std::vector<float> particleVerts_;
    std::vector<uint32_t> particleIndices_;
    std::shared_ptr<Material> copyMaterial_, skyMaterial_;
    std::shared_ptr<Shader> shadowShader_, maskShader_;
    CloudLattice cloudLattice_;
    CoverTest coverTest_ = nullptr;
    bool viewHidden_ = false;
    bool warmupEnabled_ = true;
    bool sceneryShadowsKept_ = true;
    long fewestKeptTriangles_ = kFewestKeptShadowTriangles;
    std::shared_ptr<Warmup> warmup_;
    std::shared_ptr<RenderTexture> warmTarget_, warmEffectTarget_;
};

}  // namespace engine::render
