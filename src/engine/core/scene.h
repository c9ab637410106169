#pragma once
// A loaded scene: its name, build index and root objects.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    // Takes ownership of a root object.
    GameObject* adoptRoot(std::unique_ptr<GameObject> object);
    // Takes several roots at once: all of them are in the scene before the first one is
    // activated, so a loaded scene's awake finds its sibling roots by path.
    void adoptRoots(std::vector<std::unique_ptr<GameObject>> objects);
    std::unique_ptr<GameObject> releaseRoot(GameObject* object);
    // Destroys every root (disable and destroy hooks run).
    void clear();

private:
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
