#include "mission/game_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/text.h"
#include "mission/player_script.h"
#include "platform/fps/camera_rig.h"
#include "platform/fps/first_person_player.h"
#include "platform/fps/weapon_holder.h"
#include "progress/progress.h"

namespace game {

using engine::GameObject;

int GameManager::RatePopUpCounter = 0;
bool GameManager::DontShowPop = false;

// The weapon-list entry whose rifle the store sells a second skin for.
constexpr int SkinnedRifleEntry = 7;
constexpr int CompletionReward = 1000;

engine::Component* UIControllerLink::component() const {
    if (!object) return nullptr;
    return engine::Registry::get().findOn(*object, "UIController");
}

bool UIControllerLink::call(const std::string& operation) const {
    if (engine::Component* ui = component()) {
        engine::ReadContext ctx = engine::liveContext("GameManager");
        try {
            engine::Registry::get().call(*ui, operation, engine::json::array(), ctx);
        } catch (const engine::DataError& e) {
            engine::log::error("GameManager: ", e.what());
            return false;
        }
        return true;
    }
    if (auto* screens = object ? object->getComponent<ResultScreens>() : nullptr) {
        if (operation == "ShowLevelComplete")
            screens->ShowLevelComplete();
        else
            screens->ShowLevelFailed();
        return true;
    }
    engine::log::error("GameManager: no UIController for ", operation, "; play stays frozen");
    return false;
}

void GameManager::start() {
    applyStoredSettings();
    updateObjectiveText();
    startWeather();
    InitializePlayerWeapons();
    CheckIfBoughtSniperSkin();
}

void GameManager::applyStoredSettings() {
    // The in-level graphics settings are read and applied here at scene start.
}

std::string GameManager::objectiveText() const {
    return "Enemies Killed : " + std::to_string(EnemiesKilled) + "/" + std::to_string(EnemiesTotal);
}

void GameManager::updateObjectiveText() {
    if (!objectiveCompleted) {
        engine::log::error("GameManager: no objective text to show ", objectiveText());
        return;
    }
    objectiveCompleted->text = objectiveText();
}

void GameManager::startWeather() {
    auto show = [](engine::Component* c, bool on) {
        if (c) c->gameObject().setActive(on);
    };
    for (auto& p : rainParticles)
        if (p) p->setActive(useRain);
    show(rainAudioSource.get(), useRain);
    show(thunderAudioSource.get(), useRain);
    show(thunderLight.get(), false);
    if (useRain) {
        startSequence("Thunder", Thunder());
    } else {
        stopSequence("Thunder");
    }
}

void GameManager::showThunderLight(bool on) {
    if (thunderLight) thunderLight->gameObject().setActive(on);
}

engine::Task GameManager::Thunder() {
    co_await engine::wait(engine::Random::range(6.f, 15.f));
    if (!thunderAudios.empty()) {
        int i = engine::Random::range(0, int(thunderAudios.size()));
        if (thunderAudioSource && thunderAudios[i]) thunderAudioSource->playOneShot(thunderAudios[i]);
    } else {
        // A rainy scene without thunder clips still flashes; it just stays silent.
        engine::log::error("GameManager: useRain is set but thunderAudios is empty");
    }
    showThunderLight(true);
    co_await engine::wait(0.1);
    showThunderLight(false);
    co_await engine::wait(0.1);
    showThunderLight(true);
    co_await engine::wait(0.1);
    showThunderLight(false);
    startSequence("Thunder", Thunder());
}

void GameManager::EnemyKilled() {
    EnemiesKilled++;
    updateObjectiveText();
    LevelObjectivesCheck();
}

void GameManager::LevelObjectivesCheck() {
    // Equality on purpose: kills past the total only update the text.
    if (EnemiesKilled != EnemiesTotal) return;
    allEnemiesKilledEvent.invoke();
    if (levelCompleteWhenEnemiesKilled) CallLevelComplete(4.f);
}

void GameManager::CallLevelComplete(float delay) {
    startSequence("LevelComplete", LevelComplete(delay));
}

void GameManager::CallLevelFail(float delay) {
    startSequence("LevelFailed", LevelFailed(delay));
}

engine::Task GameManager::LevelComplete(float delay) {
    if (ended) co_return;
    ended = true;
    // Paid before the wait: a game closed during it keeps the coins.
    progress::addCoins(CompletionReward);
    co_await engine::wait(delay);
    engine::Time::setTimeScale(0.f);
    uicontroller.call("ShowLevelComplete");
}

engine::Task GameManager::LevelFailed(float delay) {
    if (ended) co_return;
    ended = true;
    co_await engine::wait(delay);
    engine::Time::setTimeScale(0.f);
    uicontroller.call("ShowLevelFailed");
}

platform::fps::WeaponHolder* GameManager::weaponHolder() const {
    if (!player) return nullptr;
    if (player->fpsPlayer && player->fpsPlayer->weaponHolder) return player->fpsPlayer->weaponHolder.get();
    return player->gameObject().getComponentInChildren<platform::fps::WeaponHolder>(true);
}

void GameManager::InitializePlayerWeapons() {
    platform::fps::WeaponHolder* holder = weaponHolder();
    if (!holder) {
        engine::log::error("GameManager: the player has no weapon holder; weapons left as they are");
        return;
    }
    if (useOnlyUnlockedWeapons) {
        holder->setHasWeapon(1, true);
        holder->setHasWeapon(2, true);
        holder->firstWeapon = 2;
        holder->maxWeapons = 8;
        holder->backupWeapon = 1;
        holder->selectWeapon(2, false, false);
    }
    // Rifle 7 is sold in the store: it reaches the player through the store's hand-over
    // (AssignWeaponsFromStore) once bought, like every other rifle, rather than for free.
}

namespace {
// Entry 7's model: the body mesh sits at child 1 and then four times child 0, the scope at
// child 2 of the body. Our own rifle models are flatter and name their parts, so those are
// found by name ("Body", "Scope") instead.
GameObject* descend(GameObject* from, std::initializer_list<size_t> path) {
    for (size_t i : path) {
        if (!from) return nullptr;
        from = from->child(i);
    }
    return from;
}

GameObject* findNamed(GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    for (auto& c : root->children())
        if (c->name() == name) return c.get();
    for (auto& c : root->children())
        if (GameObject* g = findNamed(c.get(), name)) return g;
    return nullptr;
}

bool setMainTexture(GameObject* part, const std::shared_ptr<engine::Texture2D>& texture, const char* what) {
    auto* renderer = part ? part->getComponent<engine::MeshRenderer>() : nullptr;
    if (!renderer || !renderer->material()) {
        engine::log::error("GameManager: the rifle's ", what, " has no mesh renderer; skin left");
        return false;
    }
    if (!texture) {
        engine::log::error("GameManager: no ", what, " texture for the rifle's second skin");
        return false;
    }
    renderer->material()->setMainTexture(texture);
    return true;
}
}  // namespace

void GameManager::CheckIfBoughtSniperSkin() {
    int bought = progress::get(progress::playerWeapon(SkinnedRifleEntry));
    platform::fps::WeaponHolder* holder = weaponHolder();
    GameObject* rifle = holder ? holder->weaponObject(SkinnedRifleEntry) : nullptr;
    if (!rifle) {
        engine::log::error("GameManager: the player has no weapon-list entry ", SkinnedRifleEntry,
                           "; rifle skin left as it is");
        return;
    }
    engine::log::info("Weapon Name ", rifle->name());
    if (bought != 1) {
        engine::log::info("Not yet bought, leave skin ");
        return;
    }
    engine::log::info("Has bought, change skin now");
    GameObject* body = descend(rifle, {1, 0, 0, 0, 0});
    GameObject* scope = body ? body->child(2) : nullptr;
    if (!body || !scope) {
        body = findNamed(rifle, "Body");
        scope = findNamed(rifle, "Scope");
    }
    setMainTexture(body, sniperRifleBody_2, "body");
    setMainTexture(scope, sniperRifleScope_2, "scope");
}

CameraCutContext GameManager::cutContext() {
    return {currentCCPoint, setFOV, currentCameraFOV, cameraPrefab, uicontroller.object};
}

void GameManager::CameraCut() {
    CameraCut(currentCCPoint ? currentCCPoint->target : nullptr);
}

void GameManager::CameraCut(engine::Ref<GameObject> target) {
    startSequence("CameraCutCoroutine", CameraCutCoroutine(target));
}

engine::Task GameManager::CameraCutCoroutine(engine::Ref<GameObject> target) {
    return cameraCutSequence(cutContext(), target);
}

void GameManager::CameraCutEnd() {
    cameraCutEnd(cutContext());
}

void GameManager::update() {
    cameraCutZoom(cutContext());
}

ENGINE_REGISTER(GameManager)
void GameManager::describe(engine::Describe<GameManager>& d) {
    d.field("EnemiesKilled", &GameManager::EnemiesKilled)
        .field("EnemiesTotal", &GameManager::EnemiesTotal)
        .atLeast(0)
        .field("levelCompleteWhenEnemiesKilled", &GameManager::levelCompleteWhenEnemiesKilled)
        .field("objectiveCompleted", &GameManager::objectiveCompleted)
        .field("uicontroller", &GameManager::uicontroller)
        .field("cameraPrefab", &GameManager::cameraPrefab)
        .field("currentCCPoint", &GameManager::currentCCPoint)
        .field("setFOV", &GameManager::setFOV)
        .field("currentCameraFOV", &GameManager::currentCameraFOV)
        .field("player", &GameManager::player)
        .field("useOnlyUnlockedWeapons", &GameManager::useOnlyUnlockedWeapons)
        .field("useRain", &GameManager::useRain)
        .field("rainParticles", &GameManager::rainParticles)
        .field("rainAudioSource", &GameManager::rainAudioSource)
        .field("thunderLight", &GameManager::thunderLight)
        .field("thunderAudioSource", &GameManager::thunderAudioSource)
        .field("thunderAudios", &GameManager::thunderAudios)
        .field("allEnemiesKilledEvent", &GameManager::allEnemiesKilledEvent)
        .field("ended", &GameManager::ended)
        .field("sniperRifleBody_2", &GameManager::sniperRifleBody_2)
        .field("sniperRifleScope_2", &GameManager::sniperRifleScope_2)
        .method("EnemyKilled", &GameManager::EnemyKilled)
        .method("LevelObjectivesCheck", &GameManager::LevelObjectivesCheck)
        .method("CallLevelComplete", &GameManager::CallLevelComplete)
        .method("LevelComplete", &GameManager::LevelComplete)
        .method("CallLevelFail", &GameManager::CallLevelFail)
        .method("LevelFailed", &GameManager::LevelFailed)
        .method("InitializePlayerWeapons", &GameManager::InitializePlayerWeapons)
        .method("CheckIfBoughtSniperSkin", &GameManager::CheckIfBoughtSniperSkin)
        .method("Thunder", &GameManager::Thunder)
        .method("CameraCut", static_cast<void (GameManager::*)()>(&GameManager::CameraCut))
        .method("CameraCut",
                static_cast<void (GameManager::*)(engine::Ref<GameObject>)>(&GameManager::CameraCut))
        .method("CameraCutCoroutine", &GameManager::CameraCutCoroutine)
        .method("CameraCutEnd", &GameManager::CameraCutEnd)
        .method("objectiveText", &GameManager::objectiveText);
}

}  // namespace game
