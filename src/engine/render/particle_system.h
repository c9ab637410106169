#pragma once
// Simple particles: rain streaks that follow the camera, additive muzzle-flash bursts, soft
// dust puffs. Simulated on the frame's scaled time (headless too); drawn as camera-facing
// quads (Billboard) or velocity-stretched streaks (Stretch).
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/enabled_list.h"
#include "engine/data/registry.h"
#include "engine/render/material.h"

namespace engine {

class Camera;

enum class ParticleShape { Box, Cone, Sphere };
enum class ParticleRenderMode { Billboard, Stretch };
enum class ParticleBlend { Alpha, Additive };

class ParticleSystem : public ListedWhenEnabled<ParticleSystem> {
public:
    float emissionRate = 10.f;  // particles per second while playing
    int burst = 0;              // particles emitted at once when play starts (muzzle flash)
    float lifetime = 2.f;
    float startSpeed = 5.f;
    float startSize = 0.5f;
    float endSize = 1.f;  // size multiplier reached at the end of a particle's life
    glm::vec4 startColor{1.f};
    bool fadeOut = true;          // alpha falls to 0 over the life
    float gravityModifier = 0.f;  // times 9.81 m/s² downwards
    ParticleShape shape = ParticleShape::Cone;
    glm::vec3 shapeSize{1.f};   // box extents; sphere and cone radius in x
    float coneAngle = 25.f;     // degrees around the emitter's forward
    bool worldSpace = true;     // particles stay where they were emitted as the emitter moves
    bool followCamera = false;  // keep the emitter on the main camera (rain around the player)
    glm::vec3 followOffset{0.f, 12.f, 0.f};
    bool loop = true;
    float duration = 5.f;  // one cycle; a non-looping system stops emitting after it
    bool playOnAwake = true;
    int maxParticles = 1000;
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    ParticleBlend blend = ParticleBlend::Alpha;
    float lengthScale = 0.05f;  // streak length per unit of speed

    void play();
    void stop();  // stops emitting; living particles finish their lives
    void clear();
    void emit(int count);
    bool isPlaying() const { return playing_; }
    int particleCount() const { return int(particles_.size()); }
    // Advances the simulation (update() calls it with the frame's scaled time).
    void simulate(float dt);

    struct Particle {
        glm::vec3 position, velocity;
        float age, life;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    void awake() override;
    void update() override;
    // Fills the quad vertices for `camera`: position, uv, colour per vertex (4 per particle).
    void buildQuads(const Camera& camera, std::vector<float>& out) const;
    Material* drawMaterial();

    static void describe(Describe<ParticleSystem>& d);

private:
    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0.f, emitDebt_ = 0.f;
    std::minstd_rand rng_{12345};
    std::shared_ptr<Material> material_;
    void followTheCamera();
};

template <>
struct Codec<ParticleShape> {
    static json write(ParticleShape v);
    static void read(const json& j, ParticleShape& v, ReadContext& c);
};
template <>
struct Codec<ParticleRenderMode> {
    static json write(ParticleRenderMode v);
    static void read(const json& j, ParticleRenderMode& v, ReadContext& c);
};
template <>
struct Codec<ParticleBlend> {
    static json write(ParticleBlend v);
    static void read(const json& j, ParticleBlend& v, ReadContext& c);
};

}  // namespace engine
