#include "platform/fps/physics_access.h"

// Stand-in until the physics module lands: flat ground at y = 0 and no ray hits.
namespace platform::fps::phys {

unsigned defaultMask() { return ~0u; }
unsigned layerBit(const char*) { return 0u; }
bool raycast(const engine::Ray&, float, unsigned, Hit&, const engine::GameObject*, const engine::GameObject*) {
    return false;
}
bool clearLine(glm::vec3, glm::vec3, unsigned, const engine::GameObject*, const engine::GameObject*) {
    return true;
}
bool moveCharacter(engine::GameObject& go, glm::vec3 delta) {
    glm::vec3 p = go.transform().position() + delta;
    bool grounded = p.y <= 0.f;
    if (grounded) p.y = 0.f;
    go.transform().setPosition(p);
    return grounded;
}
void setCharacterHeight(engine::GameObject&, float) {}
float characterHeight(engine::GameObject&) { return 1.8f; }
void disableCharacter(engine::GameObject&) {}

}  // namespace platform::fps::phys
