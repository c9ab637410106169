/*
 * Runs a soldier's death as one ordered chain started by OnDeath(): mark it dead, strip the
 * spine's tag, attach the marker, report the kill, fire the event, then decide on slow motion.
 * isAlive is cleared before the marker exists because EnemyVision ignores a marker whose soldier
 * still counts as alive.
 */
#include "enemies/enemy_script.h"

#include "engine/core/log.h"
#include "engine/core/project.h"
#include "engine/physics/collider.h"
#include "mission/game_manager.h"
#include "platform/fps/soldier_damage.h"

namespace game {

using engine::GameObject;

namespace {
// EnemyVision compares against this same text, so the two must change together.
const char* const DeadEnemyTag = "DeadEnemyObject";
const char* const DeadEnemyLayer = "DeadEnemyObject";
}  // namespace

void EnemyScript::start() {
    if (!gameManager) gameManager = engine::findObjectOfType<GameManager>();
}

void EnemyScript::OnDeath() {
    // A soldier dies once; a second report must not count the kill again.
    if (!isAlive) return;
    isAlive = false;

    // The figure's "Spine1" carries the tag the living soldier is found by.
    GameObject* model = gameObject().child(0);
    // Only the direct children of the first child's first child are searched; a figure built
    // otherwise keeps its tags.
    GameObject* hips = model ? model->child(0) : nullptr;
    GameObject* spine = nullptr;
    if (hips)
        for (auto& c : hips->children())
            if (c->name() == "Spine1") {
                spine = c.get();
                break;
            }
    if (spine) spine->setTag("Untagged");

    createDeadMarker();

    // A soldier killed before its first frame has not looked for the mission yet.
    if (!gameManager) gameManager = engine::findObjectOfType<GameManager>();
    if (incrementEnemiesKilled) {
        if (gameManager)
            gameManager->EnemyKilled();
        else
            engine::log::error("EnemyScript on ", gameObject().path(),
                               ": a counted kill with no GameManager");
    }
    onDeathEvent.invoke();
    EnableSlowBulletOnLastEnemy();
}

void EnemyScript::createDeadMarker() {
    // Built detached so that tag, layer and trigger are set before it joins the soldier.
    auto marker = GameObject::createDetached("DeadEnemyMarker");
    marker->setTag(DeadEnemyTag);
    int layer = engine::ProjectSettings::get().layerIndex(DeadEnemyLayer);
    if (layer < 0)
        engine::log::error("EnemyScript: the project has no layer \"", DeadEnemyLayer, "\"");
    else
        marker->setLayer(layer);
    // A unit cube on the soldier's own position and rotation.
    marker->addComponent<engine::BoxCollider>()->isTrigger = true;
    // Attached as a direct child because EnemyVision reaches the fallen soldier through the
    // marker's parent.
    marker_ = gameObject().addChild(std::move(marker));
}

GameObject* EnemyScript::deadMarker() const {
    return marker_.get();
}

void EnemyScript::EnableSlowBulletOnLastEnemy() {
    damageScript = gameObject().getComponent<platform::fps::SoldierDamage>();
    if (!damageScript || !gameManager) return;
    // Holds when the mission's count is one short of the total: with 5 enemies, at 4 killed. It
    // changes only this soldier's own damage component.
    if (gameManager->EnemiesTotal == gameManager->EnemiesKilled + 1) damageScript->sloMoDeathChance = 1.f;
}

ENGINE_REGISTER(EnemyScript)
void EnemyScript::describe(engine::Describe<EnemyScript>& d) {
    d.field("gameManager", &EnemyScript::gameManager)
        .field("damageScript", &EnemyScript::damageScript)
        .field("isAlive", &EnemyScript::isAlive)
        .field("incrementEnemiesKilled", &EnemyScript::incrementEnemiesKilled)
        .field("onDeathEvent", &EnemyScript::onDeathEvent)
        .method("OnDeath", &EnemyScript::OnDeath)
        .method("EnableSlowBulletOnLastEnemy", &EnemyScript::EnableSlowBulletOnLastEnemy);
}

}  // namespace game
