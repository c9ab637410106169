#pragma once
// The warm-up: on a software rasteriser the first draw of a program in a new state (blend,
// depth, target format, the kind of texture it samples) compiles that state's code at the
// draw, for tens of milliseconds. So that the first shot, the first scope, the first sight
// and the first kill camera do not stutter, every program the scene can draw is drawn once
// ahead of time in each state it can be drawn in, into small targets nobody sees: the
// scene's own renderers, terrains, particles and sky, its image effects (switched on or not),
// and the prefabs its behaviours name (rounds, muzzle flashes, spent cases), built aside and
// dropped again. Materials are bound too, which paints their textures.
//
// The render system runs it (warmup.cpp holds its drawing): a frame whose view is wholly
// hidden behind opaque widgets (a splash, a loading screen) does a share of it and draws no
// camera, except the scene's first frame, which is never held back; the first frame whose
// view shows finishes what is left before it draws.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/image_effect.h"
#include "engine/render/terrain.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace engine::render {

class Warmup {
public:
    // One draw to make ahead of time.
    // Held by shared pointer or reference: the list is worked through over several frames,
    // and scripts may destroy objects meanwhile.
    struct Item {
        enum class Kind { Lit, Terrain, Particles, Sky, DepthMask, ShadowCaster, Effect, Blits } kind;
        std::shared_ptr<Material> material;
        std::shared_ptr<Mesh> mesh;
        size_t submesh = 0;
        bool receiveShadows = true;
        bool additive = false;  // particles: added to what is there, or blended over it
        Ref<Terrain> terrain;
        Ref<ImageEffect> effect;
        // What its draws depend on; once drawn, the same is not drawn again in this process.
        std::vector<const void*> key;
    };

    // True when the list belongs to another scene than the active one (or none was made).
    bool stale() const;
    // Whether a list was made for some scene before.
    bool listed() const { return listed_; }
    // Lists what the active scene can draw; prefabs named by its behaviours are built aside.
    void build();
    bool done() const { return next_ >= items_.size(); }
    const Item& next() const { return items_[next_]; }
    void advance();
    size_t size() const { return items_.size(); }
    // Forgets what was drawn (the GL context went, and the code with it).
    static void forgetDrawn();
    // Whether the current list drew anything yet.
    bool started() const { return next_ > 0; }

private:
    void addObject(GameObject& go);
    void addPrefabsNamedBy(GameObject& go, int depth);
    void addLit(const std::shared_ptr<Material>& m, const std::shared_ptr<Mesh>& mesh, size_t submesh,
                bool receiveShadows);
    // Adds the item unless an item of that key is listed or was drawn before.
    void add(Item item, std::vector<const void*> key);

    const Scene* scene_ = nullptr;
    Ref<GameObject> firstRoot_;
    bool listed_ = false;
    std::vector<Item> items_;
    size_t next_ = 0;
    // What a lit draw's code depends on besides its program: its textures (format, size and
    // sampling) and whether it takes shadows.
    std::set<std::vector<const void*>> keys_;
    std::set<std::string> prefabsSeen_;
    std::vector<std::unique_ptr<GameObject>> prefabs_;  // built aside, dropped when done
};

}  // namespace engine::render
