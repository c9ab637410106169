#pragma once
// Project settings from data/project.json: the scene build list (index 0 the menu, 1 to 15
// the missions), tags, layers and which layers collide.
#include <array>
#include <string>
#include <vector>

namespace engine {

struct ProjectSettings {
    std::vector<std::string> buildList;   // scene names, by build index
    std::vector<std::string> tags;        // "Untagged", "Player", "DeadEnemyObject", ...
    std::array<std::string, 32> layers;   // layer names by number; "" unused
    // collides[a] has bit b set when layer a collides with layer b (symmetric).
    std::array<unsigned, 32> collides{};

    static ProjectSettings& get();
    int layerIndex(const std::string& name) const;  // -1 when unknown
    unsigned layerMask(const std::vector<std::string>& names) const;
    bool layersCollide(int a, int b) const { return (collides[a] >> b) & 1u; }
    int buildIndexOf(const std::string& sceneName) const;  // -1 when not in the list
};

// Reads data/project.json into ProjectSettings::get(). Returns "" on success, else what is
// wrong and where; the settings stay as they were on failure.
std::string loadProjectSettings(const std::string& path);

}  // namespace engine
