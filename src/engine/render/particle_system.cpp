/*
 * Simulates particles on the CPU and turns them into camera-facing quads. Each update() ages,
 * moves and removes particles, then emits new ones at the configured rate while playing; play()
 * restarts the cycle and fires the burst. Particles are stored in world space or in the object's
 * own space according to worldSpace, and emission, gravity and quad building each convert
 * accordingly. buildQuads() only reads the state, and drawMaterial() carries the render mode and
 * blend to the shader.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <glm/gtc/constants.hpp>

#include "engine/core/time.h"
#include "engine/render/camera.h"

namespace engine {
namespace {
// Takes either the index or the name: for shapes, 1 and "Cone" give the same value. A number out
// of range, such as 3, falls through to the error, which lists the names gathered on the way.
template <class E, size_t N>
void readName(const json& j, E& v, ReadContext& c, const char* const (&names)[N]) {
    if (int i = -1; wholeNumber(j, i) && i >= 0 && i < int(N)) {
        v = E(i);
        return;
    }
    std::string all;
    for (size_t i = 0; i < N; i++) {
        if (j.is_string() && j.get<std::string>() == names[i]) {
            v = E(i);
            return;
        }
        all += (i ? ", \"" : "\"") + std::string(names[i]) + "\"";
    }
    c.fail("expected one of " + all + ", got " + j.dump());
}
// Entries in these tables must stand in the order of their enum's values, as they are indexed and
// cast by number.
const char* const kShapes[] = {"Box", "Cone", "Sphere"};
const char* const kModes[] = {"Billboard", "Stretch"};
const char* const kBlends[] = {"Alpha", "Additive"};
}  // namespace

json Codec<ParticleShape>::write(ParticleShape v) {
    return kShapes[int(v)];
}
void Codec<ParticleShape>::read(const json& j, ParticleShape& v, ReadContext& c) {
    readName(j, v, c, kShapes);
}
json Codec<ParticleRenderMode>::write(ParticleRenderMode v) {
    return kModes[int(v)];
}
void Codec<ParticleRenderMode>::read(const json& j, ParticleRenderMode& v, ReadContext& c) {
    readName(j, v, c, kModes);
}
json Codec<ParticleBlend>::write(ParticleBlend v) {
    return kBlends[int(v)];
}
void Codec<ParticleBlend>::read(const json& j, ParticleBlend& v, ReadContext& c) {
    readName(j, v, c, kBlends);
}

void ParticleSystem::awake() {
    if (playOnAwake) play();
}

void ParticleSystem::update() {
    simulate(Time::deltaTime());
}

// Particles still alive are kept. The camera is followed before the burst, so the burst appears at
// the new place.
void ParticleSystem::play() {
    playing_ = true;
    cycleTime_ = 0.f;
    emitDebt_ = 0.f;
    if (followCamera) followTheCamera();
    if (burst > 0) emit(burst);
}

void ParticleSystem::stop() {
    // Ends emission only; living particles go on moving and ageing in simulate().
    playing_ = false;
}

void ParticleSystem::clear() {
    particles_.clear();
}

void ParticleSystem::followTheCamera() {
    if (Camera* cam = Camera::main()) transform().setPosition(cam->transform().position() + followOffset);
}

void ParticleSystem::emit(int count) {
    std::uniform_real_distribution<float> u(-1.f, 1.f);
    const Transform& t = transform();
    // Particles beyond maxParticles are dropped, not owed for later; a negative limit counts as 0.
    for (int i = 0; i < count && int(particles_.size()) < std::max(0, maxParticles); i++) {
        glm::vec3 p(0.f), dir(0, 0, 1);
        switch (shape) {
            case ParticleShape::Box:
                p = glm::vec3(u(rng_), u(rng_), u(rng_)) * shapeSize * 0.5f;
                break;
            case ParticleShape::Sphere: {
                glm::vec3 d;
                // Draws again until the point lies in the unit ball, which fills it evenly. Points
                // very near the centre are refused too, as they give no reliable direction.
                do d = {u(rng_), u(rng_), u(rng_)};
                while (glm::dot(d, d) > 1.f || glm::dot(d, d) < 1e-4f);
                p = d * shapeSize.x;
                dir = glm::normalize(d);
                break;
            }
            case ParticleShape::Cone: {
                float a = (u(rng_) * 0.5f + 0.5f) * glm::two_pi<float>();
                // coneAngle is measured from the axis, in degrees. The square root keeps
                // directions from crowding the axis: with an angle of 30, a draw of 0.25 gives 15
                // degrees, not 7.5.
                float spread = std::sqrt(u(rng_) * 0.5f + 0.5f) * glm::radians(coneAngle);
                dir = glm::vec3(std::cos(a) * std::sin(spread), std::sin(a) * std::sin(spread),
                                std::cos(spread));
                // Uses the same angle as the direction, so particles start on the side they fly
                // towards.
                p = glm::vec3(std::cos(a), std::sin(a), 0) * shapeSize.x * (u(rng_) * 0.5f + 0.5f) * 0.2f;
                break;
            }
        }
        // Life varies from 0.7 to 1 times lifetime, so 2 seconds becomes 1.4 to 2. The floor of
        // 0.01 keeps the later division by life valid.
        Particle q{p, dir * startSpeed, 0.f, std::max(0.01f, lifetime * (0.85f + 0.15f * u(rng_)))};
        // Converted once at birth, so moving the object later leaves these particles behind.
        // Velocity is only rotated, so the object's scale does not change its speed.
        if (worldSpace) {
            q.position = t.transformPoint(q.position);
            q.velocity = t.rotation() * q.velocity;
        }
        particles_.push_back(q);
    }
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0.f) return;
    if (followCamera) followTheCamera();
    glm::vec3 g(0, -9.81f * gravityModifier, 0);
    // Particles in the object's space need gravity turned into it, or a tilted object would pull
    // them sideways.
    if (!worldSpace) g = transform().inverseTransformDirection(g);
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    // Done before emitting, so the places freed count towards maxParticles in the same step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    if (!playing_) return;
    cycleTime_ += dt;
    // duration matters only without loop; the step that reaches it emits nothing.
    if (!loop && cycleTime_ >= duration) {
        playing_ = false;
        return;
    }
    // Carries the fraction over between frames: at 50 a second and steps of 0.016, the first adds
    // 0.8 and emits none, the second reaches 1.6, emits one and keeps 0.6.
    emitDebt_ += emissionRate * dt;
    int n = int(emitDebt_);
    emitDebt_ -= float(n);
    emit(n);
}

// Appends to out without clearing it: four corners of nine floats (position, uv, colour) per
// particle, in storage order and not sorted by depth.
void ParticleSystem::buildQuads(const Camera& camera, std::vector<float>& out) const {
    const Transform& ct = camera.transform();
    glm::vec3 right = ct.right(), up = ct.up(), eye = ct.position();
    const Transform& t = transform();
    for (auto& p : particles_) {
        float life = std::clamp(p.age / p.life, 0.f, 1.f);
        // endSize is a factor on startSize: 0.2 with an endSize of 3 is 0.4 at half life and 0.6
        // at the end.
        float size = startSize * (1.f + (endSize - 1.f) * life);
        glm::vec4 c = startColor;
        if (fadeOut) c.a *= 1.f - life;
        glm::vec3 pos = worldSpace ? p.position : t.transformPoint(p.position);
        glm::vec3 vel = worldSpace ? p.velocity : t.transformDirection(p.velocity);
        glm::vec3 a, b;  // half extents across and along
        if (renderMode == ParticleRenderMode::Stretch && glm::length(vel) > 1e-3f) {
            glm::vec3 along = glm::normalize(vel);
            // Perpendicular to both the motion and the line to the eye, so the streak turns its
            // flat side to the viewer. A particle flying straight at the eye gives almost zero,
            // and the camera's right is used.
            glm::vec3 across = glm::cross(along, eye - pos);
            across = glm::length(across) > 1e-5f ? glm::normalize(across) : right;
            a = across * size * 0.5f;
            // Never shorter than it is wide: size 0.1, speed 20 and lengthScale 0.05 give a length
            // of 1, while a slow particle stays 0.1 long.
            b = along * std::max(size, glm::length(vel) * lengthScale) * 0.5f;
        } else {
            a = right * size * 0.5f;
            b = up * size * 0.5f;
        }
        const glm::vec3 corners[4] = {pos - a - b, pos + a - b, pos + a + b, pos - a + b};
        const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; k++)
            out.insert(out.end(),
                       {corners[k].x, corners[k].y, corners[k].z, uvs[k].x, uvs[k].y, c.r, c.g, c.b, c.a});
    }
}

Material* ParticleSystem::drawMaterial() {
    if (!material_) material_ = Material::create("Particles");
    // Set on every call, so a change of mode or blend shows at the next draw.
    material_->setFloat("_Streak", renderMode == ParticleRenderMode::Stretch ? 1.f : 0.f);
    material_->setFloat("_Additive", blend == ParticleBlend::Additive ? 1.f : 0.f);
    return material_.get();
}

ENGINE_REGISTER(ParticleSystem)
void ParticleSystem::describe(Describe<ParticleSystem>& d) {
    d.field("emissionRate", &ParticleSystem::emissionRate)
        .field("burst", &ParticleSystem::burst)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("endSize", &ParticleSystem::endSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("fadeOut", &ParticleSystem::fadeOut)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("shape", &ParticleSystem::shape)
        .field("shapeSize", &ParticleSystem::shapeSize)
        .field("coneAngle", &ParticleSystem::coneAngle)
        .field("worldSpace", &ParticleSystem::worldSpace)
        .field("followCamera", &ParticleSystem::followCamera)
        .field("followOffset", &ParticleSystem::followOffset)
        .field("loop", &ParticleSystem::loop)
        .field("duration", &ParticleSystem::duration)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("renderMode", &ParticleSystem::renderMode)
        .field("blend", &ParticleSystem::blend)
        .field("lengthScale", &ParticleSystem::lengthScale)
        .method("Play", &ParticleSystem::play)
        .method("Stop", &ParticleSystem::stop)
        .method("Clear", &ParticleSystem::clear)
        .method("Emit", &ParticleSystem::emit)
        .method("isPlaying", &ParticleSystem::isPlaying);
}

}  // namespace engine
