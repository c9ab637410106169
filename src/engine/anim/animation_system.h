#pragma once
// Samples every enabled animated object once per frame, after late update (and so after
// the behaviours' update and the timed sequences), in scaled time.
#include <vector>

#include "engine/core/world.h"

namespace engine {

class Animation;
class Animator;

class AnimationSystem : public System {
public:
    static AnimationSystem& get();  // installs itself into the world on first use

    int order() const override { return 100; }
    void lateFrame() override;
    void worldReset() override {
        animations_.clear();
        animators_.clear();
    }

    void add(Animation* a);
    void remove(Animation* a);
    void add(Animator* a);
    void remove(Animator* a);

private:
    std::vector<Animation*> animations_;
    std::vector<Animator*> animators_;
};

}  // namespace engine
