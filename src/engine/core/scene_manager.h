#pragma once
// Scene loading by build index or by name. A plain load switches at the end of the frame;
// an asynchronous load reports progress, stops at 0.9 while activation is held and switches
// at the end of the frame in which activation is allowed. Scene contents come from the data
// layer through the loader set below.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Scene;

struct AsyncOperation {
    float progress = 0.f;
    bool isDone = false;
    bool allowSceneActivation = true;
    bool failed = false;  // the scene data was refused; the current scene runs on
};

namespace SceneManager {

// Prepares a scene's contents (parsing and checking its file) and later builds them into an
// empty scene. Set by the data layer at start.
struct Loader {
    // Returns an opaque prepared scene, or nullptr with `error` filled.
    std::function<std::shared_ptr<void>(const std::string& name, std::string& error)> prepare;
    // Builds the prepared scene into `scene`; false with `error` on failure.
    std::function<bool(const std::shared_ptr<void>& prepared, Scene& scene, std::string& error)> build;
};
void setLoader(Loader loader);

int sceneCountInBuildSettings();
int activeSceneIndex();               // -1 for a scene outside the build list
std::string activeSceneName();

// Switches at the end of this frame. A refused scene is logged and the current scene stays.
void loadScene(int buildIndex);
void loadScene(const std::string& name);
std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);
std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);
// Loads and switches at once (start-up, tests). False with `error` when refused.
bool loadSceneNow(const std::string& name, std::string* error = nullptr);
bool loadSceneNow(int buildIndex, std::string* error = nullptr);
// True while a plain or asynchronous load is waiting to switch.
bool loadPending();

}  // namespace SceneManager
}  // namespace engine
