#pragma once
// The state-machine animator: layers of named states, each playing a clip (or nothing),
// with transitions chosen by conditions on parameters. The scope of "GunView" opens and
// closes through its states "ScopeOpen" and "ScopeClose"; menu characters pick one of two
// variants through an integer parameter set when they are shown.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/pose_buffer.h"
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorCondition {
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    std::string parameter;
    Mode mode = Mode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    std::string from;  // a state name; "Any" for any state; "Entry" when the layer starts
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;     // normalised time of the source state
    float duration = 0.1f;  // normalised time of the target state, or seconds if fixedDuration
    bool fixedDuration = false;
    bool canTransitionToSelf = false;  // for "Any" transitions
};

struct AnimatorStateDef {
    std::string name;
    ClipPtr clip;  // none: an empty state that animates nothing
    float speed = 1;
};

struct AnimatorLayerDef {
    std::string name;
    float weight = 1;  // the first layer always counts fully
    std::string defaultState;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorParameterDef {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Int;
    float defaultValue = 0;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimatorLayerDef> layers;
    std::string source;  // file name under data/animations, "" when inline or built in code
};
using ControllerPtr = std::shared_ptr<const AnimatorController>;

AnimatorController readController(const json& j, ReadContext& ctx);
json writeController(const AnimatorController& c);
ControllerPtr loadControllerFile(const std::string& name);

template <>
struct Codec<ControllerPtr> {
    static json write(const ControllerPtr& c);
    static void read(const json& j, ControllerPtr& c, ReadContext& ctx);
};

struct AnimatorStateInfo {
    std::string name;  // "" when the layer has no state
    float normalizedTime = 0;
    float length = 0;
    float speed = 1;
    bool loop = false;
    bool isName(std::string_view n) const { return name == n; }
};

class Animator : public Behaviour {
public:
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    // Runs on real time, for characters on screens shown while the game is frozen.
    bool unscaledTime = false;

    const AnimatorController* controller() const { return controller_.get(); }
    void setController(ControllerPtr c);

    // layer -1: the first layer that has the state. normalizedTime kKeepTime: from the start
    // when switching state, unchanged when it is already the current one.
    void play(const std::string& state, int layer = -1, float normalizedTime = kKeepTime);
    // Blends into the state over `normalizedDuration` of the target state's length.
    void crossFade(const std::string& state, float normalizedDuration, int layer = -1,
                   float normalizedTime = kKeepTime);
    void crossFadeInFixedTime(const std::string& state, float seconds, int layer = -1,
                              float normalizedTime = kKeepTime);

    void setInteger(const std::string& name, int value);
    int getInteger(const std::string& name) const;
    void setFloat(const std::string& name, float value);
    float getFloat(const std::string& name) const;
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);

    int layerCount() const { return int(layers_.size()); }
    float getLayerWeight(int layer) const;
    void setLayerWeight(int layer, float weight);
    bool hasState(int layer, std::string_view state) const;
    AnimatorStateInfo getCurrentState(int layer) const;
    AnimatorStateInfo getNextState(int layer) const;  // the target of a running transition
    bool isInTransition(int layer) const;

    // Frame step of the animation system.
    void advance(float dt);

    void onEnable() override;
    void onDisable() override;

    static void describe(Describe<Animator>& d);

private:
    struct Layer {
        int current = -1, next = -1;
        float time = 0, nextTime = 0;
        float transitionElapsed = 0, transitionDuration = 0;
        float weight = 1;
        bool needsEntry = true;
        long freshFrame = -1;  // set this frame by play/crossFade: not advanced until the next
    };
    struct Param {
        std::string name;
        AnimatorParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;
    };

    const AnimatorStateDef* stateDef(int layer, int index) const;
    int stateIndex(int layer, std::string_view name) const;
    int layerOf(const std::string& state, int layer, const char* what) const;
    float stateLength(int layer, int index) const;
    Param* param(const std::string& name, AnimatorParameterType type, const char* what);
    const Param* param(const std::string& name, AnimatorParameterType type, const char* what) const;
    bool conditionsHold(const AnimatorTransition& t) const;
    void consumeTriggers(const AnimatorTransition& t);
    void enterLayer(int layer);
    void beginTransition(int layer, int target, float seconds, float normalizedTime);
    void checkTransitions(int layer);
    void resetLayers();
    void samplePose();
    void playQuiet(const std::string& state) { play(state); }
    void crossFadeQuiet(const std::string& state, float d) { crossFade(state, d); }

    ControllerPtr controller_;
    std::vector<Layer> layers_;
    std::vector<Param> params_;
    PoseBuffer pose_;
};

}  // namespace engine
