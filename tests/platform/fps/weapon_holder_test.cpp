// The weapon holder: timed selection, weapons not carried, the maximum, the action record.
#include "fps_fixture.h"
#include "platform/fps/gun_handler.h"
#include "platform/fps/hitscan_rifle.h"

namespace fpstest {
namespace {

// Shared fixture for the holder tests. `armed` builds the player and runs one frame, so each test
// begins with the first weapon already in hand and then steps the world to watch a switch.
class WeaponHolderTest : public FpsTest {
protected:
    // Nine entries; the player carries the knife and the rifles in `carried`.
    Player armed(std::vector<int> carried, int maxWeapons) {
        Player p = player({0, 0, 0}, 9);
        // All nine entries are cleared first, so the carried set is exactly `carried`, whatever
        // `player` handed out.
        for (int i = 0; i < 9; i++) p.holder->setHasWeapon(i, false);
        for (int i : carried) p.holder->setHasWeapon(i, true);
        p.holder->maxWeapons = maxWeapons;
        // The second carried entry comes up first, so {0, 2, 5, 8} starts on 2 and not on the
        // knife at 0. `carried` must hold at least one entry, since an empty list would be indexed
        // at 0.
        p.holder->firstWeapon = carried.size() > 1 ? carried[1] : carried[0];
        step(1);
        return p;
    }
};

TEST_F(WeaponHolderTest, NextAndPreviousSkipWeaponsNotCarriedAndStayWithinTheMaximum) {
    // A maximum of 6 leaves entries 0 to 5 selectable, so the usable ring here is 0, 2, 5.
    Player p = armed({0, 2, 5, 8}, 6);  // entry 8 is carried but beyond the maximum
    auto* h = p.holder;
    ASSERT_EQ(h->currentWeapon, 2);
    // The ring wraps both ways: forward from 5 passes over 8 and lands on 0, and back from 0 lands
    // on 5.
    struct Case {
        int from, direction, expected;
    } cases[] = {{2, 1, 5}, {5, 1, 0}, {0, 1, 2}, {2, -1, 0}, {0, -1, 5}};
    for (auto c : cases) {
        // Writing the field directly skips the timed switch, as only the search is being asked
        // here.
        h->currentWeapon = c.from;
        EXPECT_EQ(h->nextCarried(c.direction), c.expected) << "from " << c.from << " by " << c.direction;
    }
    // The loop leaves the field at 0, so it is put back to the weapon that is really raised.
    h->currentWeapon = 2;
    EXPECT_FALSE(h->canSelect(3)) << "not carried";
    EXPECT_FALSE(h->canSelect(8)) << "beyond the maximum";
    EXPECT_FALSE(h->canSelect(9)) << "beyond the list";
    h->selectWeapon(3);
    h->selectWeapon(8);
    // A refused selection must also start no delayed switch, so time runs on before the weapon is
    // checked.
    seconds(1);
    EXPECT_EQ(h->currentWeapon, 2);
    EXPECT_TRUE(h->weaponObject(2)->activeSelf());
}

TEST_F(WeaponHolderTest, SelectionLowersTheOldWeaponBeforeRaisingTheNew) {
    Player p = armed({0, 1, 2}, 8);
    auto* h = p.holder;
    ASSERT_EQ(h->currentWeapon, 1);
    for (int i = 0; i < 9; i++) EXPECT_EQ(h->weaponObject(i)->activeSelf(), i == 1) << "entry " << i;

    // The rest height is taken before the switch moves anything and serves as the reference for
    // both weapons.
    glm::vec3 rest = h->weaponObject(1)->transform().localPosition();
    h->selectWeapon(2);
    EXPECT_TRUE(h->switching);
    seconds(h->switchTime * 0.3);
    EXPECT_EQ(h->currentWeapon, 1) << "still lowering the old weapon";
    EXPECT_LT(h->weaponObject(1)->transform().localPosition().y, rest.y - 0.05f);
    // This brings the total to 0.8 of `switchTime`. The change of weapon falls between 0.3 and
    // 0.8, and the new weapon may still be rising.
    seconds(h->switchTime * 0.5);
    EXPECT_EQ(h->currentWeapon, 2);
    EXPECT_FALSE(h->weaponObject(1)->activeSelf());
    EXPECT_TRUE(h->weaponObject(2)->activeSelf());
    seconds(h->switchTime);
    EXPECT_FALSE(h->switching);
    EXPECT_NEAR(h->weaponObject(2)->transform().localPosition().y, rest.y, 1e-4f);
    EXPECT_NEAR(h->weaponObject(1)->transform().localPosition().y, rest.y, 1e-4f)
        << "the put-away weapon is back at rest for its next raise";
}

TEST_F(WeaponHolderTest, ActionRecordSelectsBySlotAndNextOnlyWhenCarriedAndAlive) {
    Player p = armed({0, 1, 4}, 8);
    auto* h = p.holder;
    p.input->selectWeap3Press = true;  // not carried
    step(1);
    // Flags in the record are set and cleared by hand around one frame, so that each counts as a
    // single press.
    p.input->selectWeap3Press = false;
    seconds(1);
    EXPECT_EQ(h->currentWeapon, 1);

    // Next from 1 has to pass over 2 and 3, which are not carried, to reach 4.
    p.input->selectNextPress = true;
    step(1);
    p.input->selectNextPress = false;
    seconds(1);
    EXPECT_EQ(h->currentWeapon, 4);

    p.input->selectWeap0Press = true;
    step(1);
    p.input->selectWeap0Press = false;
    seconds(1);
    EXPECT_EQ(h->currentWeapon, 0);
    EXPECT_TRUE(h->currentItem()->isMelee());

    p.fp->ApplyDamage(100);
    // Entry 1 is carried and within the maximum, so only the death can explain a refusal.
    p.input->selectWeap1Press = true;
    step(1);
    p.input->selectWeap1Press = false;
    seconds(1);
    EXPECT_EQ(h->currentWeapon, 0) << "no switching once dead";
}

}  // namespace
}  // namespace fpstest

namespace fpstest {
namespace {

class GunHandlerTest : public WeaponHolderTest {};

TEST_F(GunHandlerTest, ForwardsTheRecordToTheRifleInHandAndSwingsTheKnife) {
    ground();
    Player p = player({0, 0, 0}, 3);
    auto* rifle = p.holder->weaponObject(1)->addComponent<platform::fps::HitscanRifle>();
    rifle->damage = 20;
    p.root->addComponent<platform::fps::GunHandler>();
    Soldier s = soldier({0, 0, 1.6f});
    step(2);
    ASSERT_EQ(p.holder->currentWeapon, 1);
    // Takes a pointer to the flag's member, so one helper serves fire, zoom and reload. Each press
    // costs two frames, one with the flag set and one with it cleared.
    auto press = [&](bool platform::fps::InputActions::*flag) {
        p.input->*flag = true;
        step(1);
        p.input->*flag = false;
        step(1);
    };
    press(&platform::fps::InputActions::firePress);
    EXPECT_EQ(rifle->shotsFired, 1);
    EXPECT_EQ(p.holder->currentItem()->bulletsLeft, rifle->clipSize - 1) << "the HUD sees the clip";
    EXPECT_LT(s.damage->hitPoints, 100);
    press(&platform::fps::InputActions::zoomPress);
    EXPECT_TRUE(rifle->zooming);
    press(&platform::fps::InputActions::reloadPress);
    EXPECT_TRUE(rifle->reloading);
    EXPECT_FALSE(rifle->zooming);
    seconds(rifle->reloadTime + 0.1);
    EXPECT_EQ(rifle->clip, rifle->clipSize);

    // Mid-switch nothing is forwarded; then the knife swings at what is within reach.
    p.holder->selectWeapon(0);
    // The count is compared, not reset, because the rifle has already fired. The press must fall
    // within the switch, so no time is stepped between the selection and it.
    int shots = rifle->shotsFired;
    press(&platform::fps::InputActions::firePress);
    EXPECT_EQ(rifle->shotsFired, shots);
    seconds(1);
    ASSERT_EQ(p.holder->currentWeapon, 0);
    // Read only now, because the rifle shot has already lowered the soldier's hit points.
    float before = s.damage->hitPoints;
    press(&platform::fps::InputActions::firePress);
    EXPECT_FLOAT_EQ(s.damage->hitPoints, before - p.holder->currentItem()->meleeDamage);
}

}  // namespace
}  // namespace fpstest
