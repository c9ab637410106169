// The store as shipped in the menu scene, against the missions' armed player: each store
// position sells the very rifle its key hands over in a mission, and the prices can be met
// by playing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <numeric>

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/prefs/prefs.h"
#include "platform/fps/weapon_holder.h"
#include "store/assign_weapons_from_store.h"
#include "store/purchaseable_item_object.h"
#include "store/rifle_details.h"
#include "store/rifle_name.h"
#include "store/weapon_selection.h"

using namespace engine;

namespace {

// Loads the shipped scenes one after the other and compares them. The store in scene 0 gives each
// position's rifle name, price and damage, which are copied into plain vectors; then the world is
// emptied, scene 1 is loaded, and its player's weapon holder is asked for the same names through
// weaponListEntry. The world is shared by the whole process, so it is reset before and after the
// test.
class StoreScene : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        World::get().reset();
        Time::setTimeScale(1);
        installSceneLoader(LONGSHOT_SOURCE_DATA_DIR);
        char tmpl[] = "/tmp/longshot-store-scene-XXXXXX";
        dir = mkdtemp(tmpl);
        ASSERT_TRUE(Prefs::open(dir));
    }
    void TearDown() override {
        // The scene's objects go while the store is still open, so none is left over a closed one.
        World::get().reset();
        Prefs::close();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
};

TEST_F(StoreScene, EachPositionSellsTheRifleItsKeyHandsOverAtAReachablePrice) {
    std::string error;
    ASSERT_TRUE(SceneManager::loadSceneNow(0, &error)) << error;
    auto* store = GameObject::findPath("WeaponStore");
    ASSERT_NE(store, nullptr);
    auto* ws = store->getComponent<game::WeaponSelection>();
    ASSERT_NE(ws, nullptr);
    // Both sizes are asserted first because the code below indexes positions 0 to 7 without
    // further checks.
    ASSERT_EQ(ws->weapons.size(), 8u);
    ASSERT_EQ(ws->weaponsimages.size(), 8u);
    EXPECT_EQ(ws->currentWeapon.get(), ws->weapons[0].get());

    std::vector<std::string> names;
    std::vector<int> prices;
    std::vector<float> damage;
    for (int n = 0; n < 8; n++) {
        SCOPED_TRACE(n);
        auto* item = ws->weapons[n].get();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->itemID, n) << "the start/buy button reads by position, the purchase by itemID";
        // The name is kept as a string, since the item itself is gone once the world is reset for
        // scene 1.
        names.push_back(game::RifleName::of(&item->gameObject()));
        EXPECT_FALSE(names.back().empty());
        prices.push_back(item->unlockPrice);
        game::RifleFigures f = game::rifleFigures(item->gameObject());
        ASSERT_TRUE(f.valid);
        EXPECT_GT(f.damage, 0.f) << "the round's damage is found through its prefab";
        damage.push_back(f.damage);
        engine::GameObject* hands = item->gameObject().findChild("Model/Recoil/Tilt/Hold/Hands");
        ASSERT_NE(hands, nullptr);
        EXPECT_FALSE(hands->activeSelf()) << "a rifle on the stand is shown without the shooter's arms";
    }
    EXPECT_EQ(prices[0] + prices[1], 0) << "the starting rifles are free";
    // Leaves out the two free rifles; the ascending order puts the cheapest in front and makes the
    // loop below buy the cheapest first.
    std::vector<int> forSale(prices.begin() + 2, prices.end());
    std::sort(forSale.begin(), forSale.end());
    EXPECT_LE(forSale.front(), 2000)
        << "the cheapest is in reach after the first mission won, with a little saved";
    int budget = 15 * 1000 + 1000;  // every mission won once, and the welcome bonus
    int bought = 0;
    for (int p : forSale)
        if ((budget -= p) >= 0) bought++;
    EXPECT_GE(bought, 5) << "most of the six rifles for sale";
    // prices and damage were filled in the same loop, so one index names the same rifle in both.
    int dearest = int(std::max_element(prices.begin(), prices.end()) - prices.begin());
    EXPECT_EQ(damage[dearest], *std::max_element(damage.begin(), damage.end())) << "the dearest hits hardest";

    // From here store, ws and the items point to destroyed objects; the copied vectors are what
    // remains usable.
    World::get().reset();
    ASSERT_TRUE(SceneManager::loadSceneNow(1, &error)) << error;
    auto* player = GameObject::findPath("Player");
    ASSERT_NE(player, nullptr);
    auto* holder = player->getComponent<platform::fps::WeaponHolder>();
    ASSERT_NE(holder, nullptr);
    for (int n = 0; n < 8; n++) {
        // A store position is not an index into the mission's weapon list, so it has to be
        // translated first.
        int entry = game::AssignWeaponsFromStore::weaponListEntry(n);
        EXPECT_EQ(game::RifleName::of(holder->weaponObject(entry)), names[n])
            << "store position " << n << " and weapon-list entry " << entry;
        // The same child path as on the stand, but with the opposite state expected.
        engine::GameObject* hands = holder->weaponObject(entry)->findChild("Model/Recoil/Tilt/Hold/Hands");
        ASSERT_NE(hands, nullptr);
        EXPECT_TRUE(hands->activeSelf()) << "the rifles the player carries are held in both hands";
    }
}

}  // namespace
