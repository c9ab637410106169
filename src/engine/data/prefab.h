#pragma once
// Prefabs at run time: objects made from data/prefabs/<name>.json (parsed files are kept),
// and copies of live objects. Both hand back an active object whose awake and onEnable
// have already run.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/data/codec.h"

namespace engine {

void setPrefabDirectory(const std::string& dir);
const std::string& prefabDirectory();
void clearPrefabCache();
// The parsed prefab file, read once. Throws DataError (unknown prefab, malformed file).
std::shared_ptr<const json> prefabDocument(const std::string& name);
std::string prefabPath(const std::string& name);

// A detached, inactive instance of the prefab with its own references resolved (relative
// to its root). Throws DataError.
std::unique_ptr<GameObject> buildPrefab(const std::string& name);

// nullptr (and an error in the log) when the prefab is unknown or refused.
GameObject* instantiate(const std::string& prefabName, glm::vec3 position, glm::quat rotation,
                        GameObject* parent = nullptr);
// Copies `original` and its subtree through the registry's fields. References pointing
// inside the copied subtree are pointed at the copies; others are kept.
GameObject* instantiate(GameObject* original, glm::vec3 position, glm::quat rotation,
                        GameObject* parent = nullptr);

}  // namespace engine
