#pragma once
// Scene loading as the app shell and the driver reach it. Declared weak so that the shell
// still links (and runs with an empty scene) in a build without the scene loader.
#include <memory>
#include <string>

#include "engine/core/scene_manager.h"

namespace engine {
void installSceneLoader(const std::string& dataDir) __attribute__((weak));
namespace SceneManager {
bool loadSceneNow(const std::string& name, std::string* error) __attribute__((weak));
bool loadSceneNow(int buildIndex, std::string* error) __attribute__((weak));
std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex) __attribute__((weak));
int sceneCountInBuildSettings() __attribute__((weak));
}  // namespace SceneManager

inline bool sceneLoadingBuilt() {
    bool (*byName)(const std::string&, std::string*) = &SceneManager::loadSceneNow;
    bool (*byIndex)(int, std::string*) = &SceneManager::loadSceneNow;
    std::shared_ptr<AsyncOperation> (*async)(int) = &SceneManager::loadSceneAsync;
    return byName && byIndex && async;
}
}  // namespace engine
