/*
 * Steps a fresh world three frames with one counting behaviour and expects three updates, read
 * both from the member and by name through the registry, which relies on describe listing the
 * field.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/data/registry.h"

namespace {
class Counter : public engine::Behaviour {
public:
    int value = 0;
    void update() override { value++; }
    static void describe(engine::Describe<Counter>& d) { d.field("value", &Counter::value); }
};
ENGINE_REGISTER(Counter)
}  // namespace

TEST(Smoke, UpdatesRun) {
    auto& w = engine::World::get();
    w.reset();
    auto* go = engine::GameObject::create("A");
    auto* c = go->addComponent<Counter>();
    w.step(3);
    EXPECT_EQ(c->value, 3);
    EXPECT_EQ(engine::Registry::get().getField(*c, "value"), 3);
}
