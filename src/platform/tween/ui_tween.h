#pragma once
// The open/close animation of a panel: opening moves, scales, turns and fades it from its
// closed pose ("from") to its open pose ("to"); closing plays the way back. Toggling opens
// a closed panel and closes an open one. The menus toggle their fade panel, dialogs and
// decorations this way. It runs on real time by default, so dialogs that freeze the game
// (the exit dialog, the result screens) still animate.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/event.h"
#include "engine/data/registry.h"
#include "platform/tween/easing.h"

namespace platform::tween {

template <class V>
struct TweenChannel {
    bool enabled = false;
    V from{};
    V to{};
    float duration = 0.5f;
    float delay = 0;
    Ease ease = Ease::OutQuad;
};

class UITween : public engine::Behaviour {
public:
    TweenChannel<glm::vec2> move;      // anchored position (local x, y without a RectTransform)
    TweenChannel<glm::vec3> scale;     // local scale
    TweenChannel<glm::vec3> rotation;  // local Euler angles, degrees
    TweenChannel<float> fade;          // CanvasGroup alpha (a group is added when missing)
    bool openOnStart = false;
    bool hideWhenClosed = false;  // deactivate the object once it has closed
    bool ignoreTimeScale = true;
    engine::Event onOpened;
    engine::Event onClosed;

    void open();
    void close();
    void toggle();
    bool isOpen() const { return open_; }
    bool isAnimating() const { return pending_ > 0; }
    // Puts the panel in its open or closed pose at once.
    void snap(bool open);

    void awake() override;
    void start() override;

    static void describe(engine::Describe<UITween>& d);

private:
    void run(bool opening);
    void finished(int generation, bool opening);
    void applyPose(bool open);

    bool open_ = false;
    bool commanded_ = false;  // open, close or snap has run: awake leaves the pose alone
    int pending_ = 0;
    int generation_ = 0;
    std::vector<int> tweens_;
};

}  // namespace platform::tween

template <class V>
struct engine::Codec<platform::tween::TweenChannel<V>> {
    using C = platform::tween::TweenChannel<V>;
    static json write(const C& c) {
        return {{"enabled", c.enabled},
                {"from", Codec<V>::write(c.from)},
                {"to", Codec<V>::write(c.to)},
                {"duration", c.duration},
                {"delay", c.delay},
                {"ease", Codec<platform::tween::Ease>::write(c.ease)}};
    }
    // A channel written in a scene is on unless it says "enabled": false.
    static void read(const json& j, C& c, ReadContext& ctx) {
        if (j.is_null()) {
            c = C{};
            return;
        }
        if (!j.is_object()) ctx.fail("expected a tween setting object, got " + j.dump());
        for (auto& [key, v] : j.items())
            if (key != "enabled" && key != "from" && key != "to" && key != "duration" && key != "delay" &&
                key != "ease")
                ctx.fail("unknown tween setting \"" + key + "\"");
        c.enabled = true;
        auto get = [&](const char* key, auto& out) {
            if (!j.contains(key)) return;
            ReadContext::Scope s(ctx, key);
            Codec<std::decay_t<decltype(out)>>::read(j[key], out, ctx);
        };
        get("enabled", c.enabled);
        get("from", c.from);
        get("to", c.to);
        get("duration", c.duration);
        get("delay", c.delay);
        get("ease", c.ease);
        if (c.duration < 0 || c.delay < 0) ctx.fail("duration and delay must not be negative");
    }
};
