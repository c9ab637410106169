/*
 * Runs a soldier frame by frame: find the player, test sight, choose a state, then move, turn or
 * shoot. The hunt flag decides the state and is not cleared here, so noticing the player once is
 * lasting. Movement and standing still both go through the character controller with a fall speed
 * kept between frames. Shots are paced by a reaction timer, a shot timer and a burst counter,
 * which start over when the player leaves the soldier's sights. Enabled soldiers also sit in a
 * shared list that others can walk.
 */
#include "platform/fps/soldier_ai.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "platform/fps/anim_access.h"
#include "platform/fps/bullet.h"
#include "platform/fps/camera_rig.h"
#include "platform/fps/first_person_player.h"
#include "platform/fps/physics_access.h"
#include "platform/fps/soldier_clips.h"

namespace platform::fps {

namespace {
glm::vec3 flat(glm::vec3 v) {
    return {v.x, 0.f, v.z};
}

// Where a soldier aims and looks: the player's eyes, or its chest.
glm::vec3 eyesOf(const FirstPersonPlayer& p) {
    if (p.cameraRig) return p.cameraRig->transform().position();
    return p.transform().position() + glm::vec3(0.f, 1.6f, 0.f);
}
glm::vec3 chestOf(const FirstPersonPlayer& p) {
    return p.transform().position() + glm::vec3(0.f, 1.2f, 0.f);
}
}  // namespace

glm::vec3 SoldierAI::eyePosition() const {
    return transform().position() + glm::vec3(0.f, eyeHeight, 0.f);
}

// The tagged object may be a child of the player, so the component is looked for upwards from it.
// The result is kept, and the search repeats while there is none.
FirstPersonPlayer* SoldierAI::findPlayer() {
    if (player) return player.get();
    if (auto* go = engine::GameObject::findWithTag("Player"))
        player = go->getComponentInParent<FirstPersonPlayer>();
    return player.get();
}

// The cheap distance and angle tests come first, so the ray is cast only for a player already in
// range and in view.
bool SoldierAI::canSee(const FirstPersonPlayer& target) const {
    glm::vec3 eye = eyePosition();
    glm::vec3 to = eyesOf(target) - eye;
    float dist = glm::length(to);
    if (dist > sightDistance) return false;
    if (dist > 1e-3f) {
        glm::vec3 fwd = flat(transform().forward());
        glm::vec3 dir = flat(to);
        // A direction straight up or down has no flat part to normalize, so the angle test is
        // skipped.
        if (glm::length(fwd) > 1e-4f && glm::length(dir) > 1e-4f) {
            float cosAngle = glm::dot(glm::normalize(fwd), glm::normalize(dir));
            // Cosine falls as the angle grows: a 120 degree field allows 60 to each side, so
            // anything below 0.5 is outside.
            if (cosAngle < std::cos(glm::radians(fieldOfView * 0.5f))) return false;
        }
    }
    return phys::clearLine(eye, eyesOf(target), phys::defaultMask(), &gameObject(), &target.gameObject());
}

void SoldierAI::start() {
    findPlayer();
    if (auto* model = gameObject().child(0))
        if (auto* a = model->getComponent<engine::Animation>()) addSoldierClips(*a);
    state = huntPlayer ? Hunt : waypoints.empty() ? Guard : Patrol;
}

namespace {
std::vector<SoldierAI*>& enabledSoldiers() {
    static std::vector<SoldierAI*> list;
    return list;
}
}  // namespace

const std::vector<SoldierAI*>& SoldierAI::active() {
    return enabledSoldiers();
}

// The list holds raw pointers, so each enable must be paired with the removal in onDisable.
void SoldierAI::onEnable() {
    enabledSoldiers().push_back(this);
}

void SoldierAI::onDisable() {
    burstLeft_ = 0;
    auto& list = enabledSoldiers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void SoldierAI::setClip(const char* clip) {
    // Compares pointers, not text, and keeps the pointer, so pass string literals. Repeating the
    // same clip each frame then does not restart the fade.
    if (clip_ == clip) return;
    clip_ = clip;
    if (auto* model = gameObject().child(0)) anim::crossFade(*model, clip, 0.25f);
}

void SoldierAI::turnToward(glm::vec3 point, float dt) {
    glm::vec3 d = flat(point - transform().position());
    if (glm::length(d) < 1e-3f) return;
    float want = glm::degrees(std::atan2(d.x, d.z));
    float have = transform().eulerAngles().y;
    // Brings the difference into -180..180 so the turn takes the short way: from 350 to 10 gives
    // 20, not -340. At 240 degrees per second and a 0.02 s frame, at most 4.8 of it is turned.
    float diff = std::remainder(want - have, 360.f);
    float stepDeg = std::clamp(diff, -turnSpeed * dt, turnSpeed * dt);
    transform().setEulerAngles({0.f, have + stepDeg, 0.f});
}

void SoldierAI::moveToward(glm::vec3 point, float speed, float dt) {
    turnToward(point, dt);
    glm::vec3 d = flat(point - transform().position());
    float dist = glm::length(d);
    // The step is capped at the remaining distance so the soldier does not overshoot and jitter
    // around the point.
    glm::vec3 step = dist > 1e-3f ? d / dist * std::min(speed * dt, dist) : glm::vec3(0.f);
    vy_ -= gravity * dt;
    step.y = vy_ * dt;
    // Fall speed builds up until the controller reports ground. Gravity is added again next frame,
    // so a standing soldier is still pressed down and stays in contact.
    if (phys::moveCharacter(gameObject(), step)) vy_ = 0.f;
}

void SoldierAI::fallOnly(float dt) {
    vy_ -= gravity * dt;
    if (phys::moveCharacter(gameObject(), {0.f, vy_ * dt, 0.f})) vy_ = 0.f;
}

void SoldierAI::fireAt(const FirstPersonPlayer& target) {
    glm::vec3 from =
        muzzle ? muzzle->transform().position() : eyePosition() + flat(transform().forward()) * 0.6f;
    glm::vec3 aim = chestOf(target) - from;
    float dist = glm::length(aim);
    if (dist < 1e-3f) return;
    glm::vec3 dir = aim / dist;
    // The farther the player, the wider the cone the round leaves in.
    float spread = spreadDegrees * (1.f + dist / std::max(1.f, accuracyFalloff));
    // The tiny offset keeps normalize from dividing by zero when the shot goes straight up or
    // down.
    glm::vec3 side = glm::normalize(glm::cross(dir, glm::vec3(0, 1, 0)) + glm::vec3(1e-5f, 0, 0));
    glm::vec3 up = glm::cross(side, dir);
    float a = glm::radians(engine::Random::range(-spread, spread));
    float b = glm::radians(engine::Random::range(-spread, spread));
    dir = glm::normalize(dir + side * std::tan(a) + up * std::tan(b));
    auto* bullet = Bullet::spawn(from, dir, bulletSpeed, bulletDamage, false, &gameObject());
    bullet->impactPrefab = "impact_puff";
    // Rounds that hit nothing are removed after three seconds instead of piling up in the scene.
    engine::destroy(&bullet->gameObject(), 3.f);
    shotsFired++;
    if (auto* model = gameObject().child(0)) {
        anim::crossFade(*model, "fire", 0.04f);
        clip_ = "fire";  // back to the aim pose at the next frame's clip choice
    }
}

void SoldierAI::update() {
    const float dt = engine::Time::deltaTime();
    // Nothing moves or counts down while the game is frozen.
    if (dt <= 0.f) return;
    FirstPersonPlayer* target = findPlayer();
    bool targetAlive = target && !target->dead && target->gameObject().activeInHierarchy();

    if (!huntPlayer && targetAlive && canSee(*target)) {
        engine::log::info("soldier ", gameObject().name(), " noticed the player");
        huntPlayer = true;
    }
    // Worked out anew each frame, so alert() takes effect at the next update and a state written
    // from outside does not last.
    state = huntPlayer ? Hunt : waypoints.empty() ? Guard : Patrol;

    if (state == Hunt && targetAlive) {
        glm::vec3 to = target->transform().position() - transform().position();
        float dist = glm::length(flat(to));
        bool sees = dist <= firingRange && canSee(*target);
        // Out of range or out of sight: run closer, which also turns the soldier to face the
        // player. Clearing inSights_ makes the reaction delay apply again at the next sighting.
        if (!sees) {
            inSights_ = false;
            burstLeft_ = 0;
            setClip("run");
            moveToward(target->transform().position(), runSpeed, dt);
            return;
        }
        fallOnly(dt);
        turnToward(target->transform().position(), dt);
        setClip("aim");
        // The player has just come into its sights: a moment passes before the first shot.
        if (!inSights_) {
            inSights_ = true;
            reaction_ = reactionDelay;
            nextShot_ = 0.f;
        }
        reaction_ -= dt;
        if (reaction_ > 0.f) return;
        // With the defaults, shots fall about 0.6, 0.75 and 0.9 s after sighting, then 1.6 s pass
        // before the next burst. At most one round leaves per frame.
        nextShot_ -= dt;
        if (nextShot_ > 0.f) return;
        if (burstLeft_ <= 0) burstLeft_ = std::max(1, burstCount);
        fireAt(*target);
        burstLeft_--;
        nextShot_ = burstLeft_ > 0 ? burstInterval : burstPause;
        return;
    }

    // A hunting soldier also gets here when the player is dead or missing; it then stands idle,
    // even if it has waypoints.
    inSights_ = false;
    if (state == Patrol) {
        // Patrol implies at least one waypoint, so the clamp has a valid range and catches an
        // index set out of bounds from outside.
        auto& wp = waypoints[std::clamp(waypointIndex, 0, int(waypoints.size()) - 1)];
        // An empty waypoint is skipped, at the cost of one frame standing still.
        if (!wp) {
            waypointIndex = (waypointIndex + 1) % int(waypoints.size());
            fallOnly(dt);
            return;
        }
        glm::vec3 p = wp->transform().position();
        // Height is ignored, so a waypoint above or below the ground still counts as reached. This
        // frame still walks toward the old point, since p was already read.
        if (glm::length(flat(p - transform().position())) < 0.5f)
            waypointIndex = (waypointIndex + 1) % int(waypoints.size());
        setClip("walk");
        moveToward(p, patrolSpeed, dt);
        return;
    }
    setClip("idle");
    fallOnly(dt);
}

ENGINE_REGISTER(SoldierAI)
void SoldierAI::describe(engine::Describe<SoldierAI>& d) {
    d.field("huntPlayer", &SoldierAI::huntPlayer)
        .field("sightDistance", &SoldierAI::sightDistance)
        .field("fieldOfView", &SoldierAI::fieldOfView)
        .field("eyeHeight", &SoldierAI::eyeHeight)
        .field("waypoints", &SoldierAI::waypoints)
        .field("patrolSpeed", &SoldierAI::patrolSpeed)
        .field("runSpeed", &SoldierAI::runSpeed)
        .field("turnSpeed", &SoldierAI::turnSpeed)
        .field("firingRange", &SoldierAI::firingRange)
        .field("reactionDelay", &SoldierAI::reactionDelay)
        .field("burstCount", &SoldierAI::burstCount)
        .field("burstInterval", &SoldierAI::burstInterval)
        .field("burstPause", &SoldierAI::burstPause)
        .field("spreadDegrees", &SoldierAI::spreadDegrees)
        .field("accuracyFalloff", &SoldierAI::accuracyFalloff)
        .field("bulletDamage", &SoldierAI::bulletDamage)
        .field("bulletSpeed", &SoldierAI::bulletSpeed)
        .field("gravity", &SoldierAI::gravity)
        .field("muzzle", &SoldierAI::muzzle)
        .field("player", &SoldierAI::player)
        .field("state", &SoldierAI::state)
        .field("waypointIndex", &SoldierAI::waypointIndex)
        .field("shotsFired", &SoldierAI::shotsFired)
        .method("alert", &SoldierAI::alert);
}

}  // namespace platform::fps
