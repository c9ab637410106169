#pragma once
// Scene files: parsed, checked and built into detached, inactive objects (fields set,
// references resolved) before anything of the running scene is touched; then handed to a
// scene in one go. See docs/architecture.md for the file format.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/data/codec.h"

namespace engine {

struct PreparedScene {
    std::string name;
    std::string file;
    std::vector<std::unique_ptr<GameObject>> roots;  // emptied once handed to a scene
    bool used = false;
};

// Reads and parses a JSON data file. Throws DataError (unreadable file; malformed JSON with
// line and column).
json readDataFile(const std::string& path);
// Scene and prefab names are file stems: letters, digits, '_', '-', '.', ' ', not starting
// with '.', so a name can never point outside the data folders.
bool validAssetName(const std::string& name);
// JSON pointer escaping of one key ("Model/Spine1" -> "Model~1Spine1").
std::string jsonPointerKey(const std::string& key);

// Builds a scene document; throws DataError with the file, JSON path and reason.
std::unique_ptr<PreparedScene> prepareScene(const json& doc, const std::string& file);
std::unique_ptr<PreparedScene> prepareSceneFile(const std::string& path);
// Hands the prepared roots to the scene, which activates them (awake, onEnable).
void adoptPrepared(PreparedScene& prepared, Scene& scene);

// Builds one object (and its subtree) from the object format. References are collected
// in `ctx` (deferRefs) and resolved by the caller; prefab instances inside are complete.
std::unique_ptr<GameObject> buildObject(const json& j, ReadContext& ctx);

// Loads data/project.json, points prefab loading at data/prefabs and installs the
// SceneManager's loader reading data/scenes/<name>.json. Called once by the app shell.
void installSceneLoader(const std::string& dataDir);

}  // namespace engine
