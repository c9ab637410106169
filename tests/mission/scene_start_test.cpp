// What the mission sets up when its scene starts: the weather with its thunder, the
// weapons the player carries, the bought rifle skin, and the level number kept across
// menu loads.
#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture.h"
#include "mission/level_container.h"
#include "mission/mission_fixture.h"
#include "mission/player_script.h"
#include "mission/thunder_flash.h"
#include "platform/fps/first_person_player.h"
#include "platform/fps/weapon_holder.h"
#include "platform/fps/weapon_item.h"
#include "progress/progress.h"

namespace missiontest {
namespace {

using engine::GameObject;
namespace progress = game::progress;

class SceneStartTest : public MissionTest {
protected:
    struct Weather {
        GameObject* rain[2] = {};
        engine::AudioSource* rainSound = nullptr;
        engine::AudioSource* thunderSound = nullptr;
        engine::Light* light = nullptr;
        engine::RenderSettings* settings = nullptr;
        glm::vec4 ambient{0.f};  // the scene's own light, before any flash
    };
    // The weather objects in the states a scene author might leave them in.
    Weather weather(game::GameManager& gm) {
        // Nothing here switches the manager on, so a test can still change its fields after this
        // returns.
        Weather w;
        w.settings = GameObject::create("Environment")->addComponent<engine::RenderSettings>();
        // Read before anything can flash, so it stays a true baseline even if a test later
        // switches the light on by hand.
        w.ambient = w.settings->ambientLight;
        for (int i = 0; i < 2; i++) {
            w.rain[i] = GameObject::create("Rain" + std::to_string(i));
            // One rain object starts on and the other off. A rainy start must therefore switch on
            // the second, and a dry start must switch off the first; a start that left them alone
            // would fail either test.
            w.rain[i]->setActive(i == 0);
            gm.rainParticles.push_back(w.rain[i]);
        }
        w.rainSound = GameObject::create("RainSound")->addComponent<engine::AudioSource>();
        w.thunderSound = GameObject::create("ThunderSound")->addComponent<engine::AudioSource>();
        auto* lightGo = GameObject::create("ThunderLight");
        w.light = lightGo->addComponent<engine::Light>();
        // ThunderFlash shares the light's object, so the tests read the flash from that object's
        // active state.
        lightGo->addComponent<game::ThunderFlash>();
        gm.rainAudioSource = w.rainSound;
        gm.thunderAudioSource = w.thunderSound;
        gm.thunderLight = w.light;
        gm.thunderAudios = {engine::AudioClip::find("Thunder1"), engine::AudioClip::find("Thunder2")};
        return w;
    }
};

TEST_F(SceneStartTest, RainBringsThunderFlashesThatLightTheScene) {
    Mission m = mission(3);
    // The manager is held inactive while its weather fields are filled in, so that its start-up
    // finds them set and not empty.
    m.gm->gameObject().setActive(false);
    Weather w = weather(*m.gm);
    m.gm->useRain = true;
    m.gm->gameObject().setActive(true);
    const glm::vec4 ambient = w.ambient;
    step();
    EXPECT_TRUE(w.rain[0]->activeSelf() && w.rain[1]->activeSelf());
    EXPECT_TRUE(w.rainSound->gameObject().activeSelf());
    EXPECT_TRUE(w.thunderSound->gameObject().activeSelf());
    EXPECT_FALSE(w.light->gameObject().activeSelf());
    EXPECT_EQ(m.gm->runningSequences("Thunder"), 1);

    // Watch 45 s of play: each thunder is two flashes of a tenth of a second, a tenth apart,
    // with its sound at the first, and 6 to 15 s of quiet before the next.
    std::vector<double> flashStarts;
    // Holds the light's state in the step before, so that a flash lasting several steps is counted
    // once, at the step where it goes from off to on.
    bool was = false;
    for (int f = 0; f < 45 * 60; f++) {
        // Counted before the step, so the thunder started within that step shows up as exactly one
        // voice more.
        int voices = engine::Mixer::get().voiceCount();
        step();
        bool on = w.light->gameObject().activeSelf();
        if (on)
            EXPECT_GT(w.settings->ambientLight.r, ambient.r + 0.5f) << "the flash lights the scene";
        else
            EXPECT_EQ(w.settings->ambientLight, ambient);
        if (on && !was) {
            flashStarts.push_back(engine::Time::time());
            // The start was just added, so sizes 1, 3 and 5 are first flashes and 2, 4 and 6 are
            // second ones.
            bool firstOfPair = flashStarts.size() % 2 == 1;
            if (firstOfPair) {
                EXPECT_EQ(engine::Mixer::get().voiceCount(), voices + 1) << "thunder sounds at the flash";
            }
        }
        was = on;
    }
    // Fatal on failure, because the checks below index into the list.
    ASSERT_GE(flashStarts.size(), 6u);
    EXPECT_GE(flashStarts[0], 6.0);
    EXPECT_LE(flashStarts[0], 15.1);
    // The bound i + 1 leaves out a first flash whose partner falls after the end of the watch.
    for (size_t i = 0; i + 1 < flashStarts.size(); i += 2) {
        // A tenth lit plus a tenth dark puts the two starts 0.2 s apart. The tolerance of 0.04 s
        // is a little over two steps at 60 per second.
        EXPECT_NEAR(flashStarts[i + 1] - flashStarts[i], 0.2, 0.04);
        if (i + 2 < flashStarts.size()) {
            // Measured from the start of the second flash, so it includes the tenth of a second
            // that flash is lit. If it starts at 10.2 s it ends at 10.3 s, and the next pair comes
            // between 16.3 and 25.3 s, which is 6.1 to 15.1 s later; the upper limit adds another
            // tenth for step rounding.
            double quiet = flashStarts[i + 2] - flashStarts[i + 1];
            EXPECT_GE(quiet, 6.0 + 0.1);
            EXPECT_LE(quiet, 15.0 + 0.2);
        }
    }
    EXPECT_EQ(m.gm->runningSequences("Thunder"), 1) << "one thunder sequence at a time";
}

TEST_F(SceneStartTest, NoRainMeansNoThunder) {
    Mission m = mission(3);
    m.gm->gameObject().setActive(false);
    Weather w = weather(*m.gm);
    // Lit on purpose: finding it off after the first step then shows that a dry start turns it
    // off.
    w.light->gameObject().setActive(true);
    m.gm->useRain = false;
    m.gm->gameObject().setActive(true);
    const glm::vec4 ambient = w.ambient;
    step();
    for (GameObject* r : w.rain) EXPECT_FALSE(r->activeSelf());
    EXPECT_FALSE(w.rainSound->gameObject().activeSelf());
    EXPECT_FALSE(w.thunderSound->gameObject().activeSelf());
    EXPECT_FALSE(w.light->gameObject().activeSelf());
    EXPECT_EQ(m.gm->runningSequences("Thunder"), 0);
    // Forty seconds is more than twice the longest quiet of 15 s, so a thunder sequence started by
    // mistake would have flashed by then.
    for (int i = 0; i < 40 * 60; i++) {
        step();
        ASSERT_FALSE(w.light->gameObject().activeSelf());
    }
    EXPECT_EQ(w.settings->ambientLight, ambient);
}

TEST_F(SceneStartTest, RainWithoutThunderClipsStillFlashes) {
    Mission m = mission(3);
    m.gm->gameObject().setActive(false);
    Weather w = weather(*m.gm);
    // Emptied after the helper has filled it, while the manager is still inactive.
    m.gm->thunderAudios.clear();
    m.gm->useRain = true;
    m.gm->gameObject().setActive(true);
    bool flashed = false;
    // The longest wait is 15 s, so 16 s must contain a flash. A flash lasts about six steps, so
    // looking once a step cannot miss it.
    for (int i = 0; i < 16 * 60 && !flashed; i++) {
        step();
        flashed = w.light->gameObject().activeSelf();
    }
    EXPECT_TRUE(flashed);
    EXPECT_TRUE(engine::log::contains("thunderAudios is empty"));
}

// A player with a weapon list of the knife and eight rifles, none carried.
struct Armed {
    GameObject* root = nullptr;
    platform::fps::WeaponHolder* holder = nullptr;
};
// The player comes back inactive, with the manager already pointing at it. The caller must switch
// it on once everything else is ready.
Armed armedPlayer(game::GameManager& gm) {
    Armed a;
    a.root = GameObject::create("Player");
    a.root->setActive(false);
    auto* fp = a.root->addComponent<platform::fps::FirstPersonPlayer>();
    a.holder = a.root->addComponent<platform::fps::WeaponHolder>();
    // These three values differ from the 2, 8 and 1 expected for unlocked weapons, so a test can
    // tell whether the manager changed them.
    a.holder->firstWeapon = 3;
    a.holder->maxWeapons = 5;
    a.holder->backupWeapon = 0;
    fp->weaponHolder = a.holder;
    auto* ps = a.root->addComponent<game::PlayerScript>();
    for (int i = 0; i <= 8; i++) {
        // The number in the name equals the index in weaponOrder, so entry 7 is Rifle7. The skin
        // test depends on this.
        auto* w = GameObject::create(i == 0 ? "Knife" : "Rifle" + std::to_string(i), a.root);
        // Only entry 3 has its flag set, in line with firstWeapon.
        w->addComponent<platform::fps::WeaponItem>()->haveWeapon = i == 3;
        a.holder->weaponOrder.push_back(w);
    }
    gm.player = ps;
    return a;
}

TEST_F(SceneStartTest, WeaponSetUpFollowsUseOnlyUnlockedWeapons) {
    for (bool onlyUnlocked : {true, false}) {
        SCOPED_TRACE(onlyUnlocked ? "only unlocked weapons" : "the scene's own weapons");
        // Each round gets a fresh world, so the first round's player and manager cannot affect the
        // second.
        engine::World::get().reset();
        Mission m = mission(3);
        m.gm->gameObject().setActive(false);
        m.gm->useOnlyUnlockedWeapons = onlyUnlocked;
        Armed a = armedPlayer(*m.gm);
        m.gm->gameObject().setActive(true);
        // The player is switched on last, when the manager already has its setting and its
        // reference to the player.
        a.root->setActive(true);
        seconds(1);
        // Comparing the whole list catches an extra weapon as well as a missing one.
        std::vector<int> carried;
        for (int i = 0; i <= 8; i++)
            if (a.holder->hasWeapon(i)) carried.push_back(i);
        if (onlyUnlocked) {
            EXPECT_EQ(carried, (std::vector<int>{1, 2, 3})) << "rifle 7 only once bought";
            EXPECT_EQ(a.holder->firstWeapon, 2);
            EXPECT_EQ(a.holder->maxWeapons, 8);
            EXPECT_EQ(a.holder->backupWeapon, 1);
            EXPECT_EQ(a.holder->currentWeapon, 2) << "rifle 2 is raised";
        } else {
            EXPECT_EQ(carried, (std::vector<int>{3}));
            EXPECT_EQ(a.holder->firstWeapon, 3);
            EXPECT_EQ(a.holder->maxWeapons, 5);
            EXPECT_EQ(a.holder->backupWeapon, 0);
            EXPECT_EQ(a.holder->currentWeapon, 3) << "the holder's own first weapon";
        }
    }
}

// Entry 7's model in the store's shape (a body four levels below child 1, with the scope
// as its child 2), in our flat shape (named parts), or with neither.
enum class Model { Deep, Flat, Bare };
// Both pointers stay null for a model without the parts, so callers must check before using them.
struct SkinParts {
    engine::MeshRenderer* body = nullptr;
    engine::MeshRenderer* scope = nullptr;
};
SkinParts buildModel(GameObject* rifle, Model shape) {
    SkinParts p;
    auto part = [](const std::string& name, GameObject* parent) {
        auto* go = GameObject::create(name, parent);
        go->addComponent<engine::MeshRenderer>()->sharedMaterials();
        return go;
    };
    if (shape == Model::Deep) {
        // Creation order sets the child indexes here: Sling is child 0 and Mesh child 1. The loop
        // then nests Group0 to Group2, which puts the body four levels below Mesh, and Bolt and
        // Mag push the scope to child 2.
        GameObject::create("Sling", rifle);
        GameObject* g = GameObject::create("Mesh", rifle);
        for (int i = 0; i < 3; i++) g = GameObject::create("Group" + std::to_string(i), g);
        GameObject* body = part("sniper_body", g);
        GameObject::create("Bolt", body);
        GameObject::create("Mag", body);
        p.body = body->getComponent<engine::MeshRenderer>();
        p.scope = part("sniper_scope", body)->getComponent<engine::MeshRenderer>();
    } else if (shape == Model::Flat) {
        p.body = part("Body", rifle)->getComponent<engine::MeshRenderer>();
        // Barrel has a mesh renderer too, so a search that took just any renderer could pick the
        // wrong part.
        part("Barrel", rifle);
        p.scope = part("Scope", rifle)->getComponent<engine::MeshRenderer>();
    } else {
        GameObject::create("Grip", rifle);
    }
    return p;
}

TEST_F(SceneStartTest, TheBoughtRifleSkinGoesOnlyOnAnOwnedRifleSeven) {
    // Two separate textures, compared by pointer, so that swapping body and scope would fail.
    auto bodyTex = std::make_shared<engine::Texture2D>(2, 2);
    auto scopeTex = std::make_shared<engine::Texture2D>(2, 2);
    // Only a stored 1 counts as bought: the case with 2 must leave the skin alone. The case with
    // nothing stored has to come first, because the loop writes the key and has no step of its own
    // that erases it.
    struct Case {
        const char* name;
        int stored;  // -1: never written
        Model model;
        bool skinned;
        const char* line;
    } cases[] = {
        {"never bought", -1, Model::Deep, false, "Not yet bought, leave skin "},
        {"bought, store's model", 1, Model::Deep, true, "Has bought, change skin now"},
        {"bought, our model", 1, Model::Flat, true, "Has bought, change skin now"},
        {"stored 2", 2, Model::Deep, false, "Not yet bought, leave skin "},
        {"bought, model without the parts", 1, Model::Bare, false, "has no mesh renderer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World::get().reset();
        // Without this, a line logged by an earlier case could satisfy the checks of a later one.
        engine::log::clearHistory();
        if (c.stored >= 0) progress::set(progress::playerWeapon(7), c.stored);
        Mission m = mission(3);
        m.gm->gameObject().setActive(false);
        m.gm->sniperRifleBody_2 = bodyTex;
        m.gm->sniperRifleScope_2 = scopeTex;
        Armed a = armedPlayer(*m.gm);
        // The model must hang under the rifle before the manager is switched on, since the skin is
        // applied during start-up.
        SkinParts parts = buildModel(a.holder->weaponObject(7), c.model);
        m.gm->gameObject().setActive(true);
        a.root->setActive(true);
        step();
        EXPECT_TRUE(engine::log::contains("Weapon Name Rifle7"));
        EXPECT_TRUE(engine::log::contains(c.line));
        if (parts.body) {
            // Comparing the match with the expected flag covers both directions: the new texture
            // where bought, and not there otherwise.
            EXPECT_EQ(parts.body->material()->mainTexture() == bodyTex, c.skinned);
            EXPECT_EQ(parts.scope->material()->mainTexture() == scopeTex, c.skinned);
        }
    }
}

TEST_F(SceneStartTest, AMissionWithoutAPlayerStartsAnyway) {
    Mission m = mission(3);
    step();
    // The counter is filled in although both weapon steps found nothing to work on and only logged
    // it.
    EXPECT_EQ(m.objective->text, "Enemies Killed : 0/3");
    EXPECT_TRUE(engine::log::contains("no weapon holder"));
    EXPECT_TRUE(engine::log::contains("no weapon-list entry 7"));
}

TEST_F(SceneStartTest, TheFirstLevelContainerOutlivesMenuReloads) {
    // The instance is static and may still be set from earlier, in which case the container made
    // here would be the surplus copy.
    game::LevelContainer::instance = nullptr;
    auto* first = GameObject::create("LevelContainer")->addComponent<game::LevelContainer>();
    step();
    EXPECT_EQ(game::LevelContainer::instance.get(), first);
    first->currentLevel = 5;
    for (int reload = 0; reload < 2; reload++) {
        engine::World::get().replaceActiveScene("menu", 0);
        auto* copy = GameObject::create("LevelContainer")->addComponent<game::LevelContainer>();
        // The reference turns false once the object is destroyed, whereas the plain pointer would
        // be left dangling.
        engine::Ref<GameObject> copyObject(&copy->gameObject());
        step();
        EXPECT_FALSE(copyObject) << "the menu's new copy removes itself";
        // Fatal on failure, because the next line reads through first.
        ASSERT_EQ(game::LevelContainer::instance.get(), first);
        EXPECT_EQ(first->currentLevel, 5);
    }
}

}  // namespace
}  // namespace missiontest
