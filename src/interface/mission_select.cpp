/*
 * Opens the mission buttons according to stored progress when the menu appears, and turns a press
 * into a scene load. Mission numbers double as scene build indices, with 0 left for the menu.
 */
#include "interface/mission_select.h"

#include "ads/metrics_custom_callings.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "mission/level_container.h"
#include "progress/progress.h"

namespace game {

void MissionSelect::start() {
    engine::Time::setTimeScale(1.f);
    int unlocked = progress::get(progress::keys::LevelsUnlocked, progress::LevelsUnlockedInMenu);
    // Entry i stands for mission i + 1, so with 3 missions unlocked the entries 0 to 2 can be
    // pressed.
    for (size_t i = 0; i < missionButtons.size(); i++)
        if (missionButtons[i]) missionButtons[i]->interactable = int(i) + 1 <= unlocked;
    if (coinsText) coinsText->text = std::to_string(progress::coins());
}

void MissionSelect::StartMission(int level) {
    // Scene 0 is the menu, so it is refused along with indices past the build list.
    if (level < 1 || level >= engine::SceneManager::sceneCountInBuildSettings()) {
        engine::log::error("MissionSelect: no mission ", level);
        return;
    }
    if (LevelContainer::instance) LevelContainer::instance->currentLevel = level;
    engine::SceneManager::loadScene(level);
    metrics::logLevelProgression("Started", level);
}

ENGINE_REGISTER(MissionSelect)
void MissionSelect::describe(engine::Describe<MissionSelect>& d) {
    d.field("missionButtons", &MissionSelect::missionButtons)
        .field("coinsText", &MissionSelect::coinsText)
        .method("StartMission", &MissionSelect::StartMission);
}

}  // namespace game
