// The mission controller: counting kills to the total, the ending sequences and their
// reward, the first ending winning, and the player's death reaching the mission.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "mission/mission_fixture.h"
#include "mission/player_script.h"
#include "platform/fps/first_person_player.h"
#include "progress/progress.h"

namespace missiontest {
namespace {

using game::PlayerScript;
namespace progress = game::progress;

using GameManagerTest = MissionTest;

// Each row plays one mission with its own total and number of kills. It checks the text and the
// reward straight after the last kill, then the freeze on both sides of the 4 s wait.
TEST_F(GameManagerTest, CountsKillsToTheTotal) {
    struct Case {
        int total;
        bool completeWhenKilled;
        int kills;
        const char* text;
        int coins;         // stored at once after the last kill
        bool frozenAfter;  // 4 s later
    } cases[] = {
        {3, true, 3, "Enemies Killed : 3/3", 1000, true},
        {3, false, 3, "Enemies Killed : 3/3", 0, false},
        {3, true, 2, "Enemies Killed : 2/3", 0, false},
        // Kills beyond the total only update the text: the objective fired once, at 2.
        {2, true, 4, "Enemies Killed : 4/2", 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::World::get().reset();
        engine::Time::setTimeScale(1);
        // Coins live in the store, not in the world, so a world reset would carry the reward of
        // the row before into this one.
        progress::set(progress::keys::TotalCoins, 0);
        Mission m = mission(c.total, c.completeWhenKilled);
        int raised = 0;
        m.gm->allEnemiesKilledEvent.addListener([&] { raised++; });
        step();
        EXPECT_EQ(m.objective->text, "Enemies Killed : 0/" + std::to_string(c.total));
        for (int i = 0; i < c.kills; i++) m.gm->EnemyKilled();
        EXPECT_EQ(m.objective->text, c.text);
        // The event fires when the count reaches the total and not again: four kills against a
        // total of 2 still raise it once.
        EXPECT_EQ(raised, c.kills >= c.total ? 1 : 0);
        EXPECT_EQ(progress::coins(), c.coins) << "the reward is stored before the wait";
        seconds(3.9);
        EXPECT_EQ(engine::Time::timeScale(), 1.f) << "play goes on during the wait";
        EXPECT_EQ(m.screens->completeCalls, 0);
        // Adds 12 frames to the earlier 234, which makes 4.1 s and so passes the end of the wait.
        seconds(0.2);
        EXPECT_EQ(engine::Time::timeScale(), c.frozenAfter ? 0.f : 1.f);
        EXPECT_EQ(m.screens->completeCalls, c.frozenAfter ? 1 : 0);
        if (c.frozenAfter) {
            EXPECT_EQ(m.screens->scaleAtCall, 0.f) << "play is frozen before the screen shows";
        }
        EXPECT_EQ(progress::coins(), c.coins) << "paid once";
    }
}

TEST_F(GameManagerTest, ASceneEventEndsAMissionThatWaitsForIt) {
    Mission m = mission(2, false);
    step();
    m.gm->EnemyKilled();
    m.gm->EnemyKilled();
    // Well beyond the usual 4 s, so a completion wrongly started by the last kill would have shown
    // itself by now.
    seconds(10);
    EXPECT_FALSE(m.gm->ended);
    // The scene's own event, bound in its file, ends it with its own delay.
    engine::ReadContext ctx = engine::liveContext("test");
    engine::PersistentListener l;
    l.target = &m.gm->gameObject();
    l.component = "GameManager";
    l.method = "CallLevelComplete";
    l.arg = 1.5;
    // Calls the method by component and method name, as a binding from a scene file does. The 1.5
    // becomes the delay, hence the checks at 1.4 s and 1.6 s, while the reward is in the store
    // before either.
    engine::callListener(l, engine::json::array({1.5}));
    EXPECT_EQ(progress::coins(), 1000);
    seconds(1.4);
    EXPECT_EQ(m.screens->completeCalls, 0);
    seconds(0.2);
    EXPECT_EQ(m.screens->completeCalls, 1);
}

// Completion and failure both have a wait before their screen, so a second ending can arrive while
// the first is pending. Whichever was called first must keep the mission, and the later one may
// add neither a screen nor coins.
TEST_F(GameManagerTest, TheFirstEndingWins) {
    enum Order { CompleteThenFail, FailThenComplete, DeathDuringCompletionWait, KillDuringFailureWait };
    struct Case {
        const char* name;
        Order order;
        int completeCalls, failedCalls, coins;
    } cases[] = {
        {"completion and failure in one frame", CompleteThenFail, 1, 0, 1000},
        {"failure and completion in one frame", FailThenComplete, 0, 1, 0},
        {"a death during the 4 s after the last kill", DeathDuringCompletionWait, 1, 0, 1000},
        {"the last kill during the 2 s after the death", KillDuringFailureWait, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World::get().reset();
        engine::Time::setTimeScale(1);
        progress::set(progress::keys::TotalCoins, 0);
        // With a total of 1, a single kill is enough to start the completion.
        Mission m = mission(1);
        auto* playerGo = engine::GameObject::create("Player");
        auto* ps = playerGo->addComponent<PlayerScript>();
        step();
        ASSERT_EQ(ps->gameManager.get(), m.gm) << "the player finds the scene's GameManager";
        switch (c.order) {
            case CompleteThenFail:
                m.gm->CallLevelComplete(4);
                // The later call has the shorter delay on purpose. It would be over first, so this
                // shows that the order of the calls decides and not the order in which the waits
                // run out.
                m.gm->CallLevelFail(0);
                break;
            case FailThenComplete:
                m.gm->CallLevelFail(2);
                m.gm->CallLevelComplete(0);
                break;
            case DeathDuringCompletionWait:
                m.gm->EnemyKilled();
                seconds(1);
                ps->OnDeath();
                break;
            case KillDuringFailureWait:
                ps->OnDeath();
                seconds(1);
                m.gm->EnemyKilled();
                EXPECT_EQ(m.objective->text, "Enemies Killed : 1/1") << "the kill still counts";
                break;
        }
        // Longer than the longest wait of 4 s, so a losing ending would have had time to show its
        // screen as well.
        seconds(6);
        EXPECT_EQ(m.screens->completeCalls, c.completeCalls);
        EXPECT_EQ(m.screens->failedCalls, c.failedCalls);
        EXPECT_EQ(progress::coins(), c.coins);
        EXPECT_EQ(engine::Time::timeScale(), 0.f);
        EXPECT_TRUE(m.gm->ended);
    }
}

TEST_F(GameManagerTest, ThePlayersDeathFailsTheMissionTwoSecondsAfterTheDeathRoutine) {
    Mission m = mission(3);
    auto* playerGo = engine::GameObject::create("Player");
    auto* fp = playerGo->addComponent<platform::fps::FirstPersonPlayer>();
    playerGo->addComponent<PlayerScript>();
    step();
    fp->ApplyDamage(150);
    // The mission's 2 s begin only after the player has sunk down, so the sink time is read from
    // the component and added. The two checks stand at 1.9 s and 2.2 s after it.
    seconds(fp->deathSinkTime + 1.9);
    EXPECT_EQ(m.screens->failedCalls, 0);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    seconds(0.3);
    EXPECT_EQ(m.screens->failedCalls, 1);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_EQ(progress::coins(), 0);
}

TEST_F(GameManagerTest, APlayerWithoutAMissionDiesQuietly) {
    auto* playerGo = engine::GameObject::create("Player");
    auto* fp = playerGo->addComponent<platform::fps::FirstPersonPlayer>();
    auto* ps = playerGo->addComponent<PlayerScript>();
    step();
    EXPECT_EQ(ps->fpsPlayer.get(), fp);
    // The player script looks for a GameManager and finds none here. The death must then run to
    // its end without one.
    EXPECT_FALSE(ps->gameManager);
    fp->ApplyDamage(150);
    seconds(fp->deathSinkTime + 3);
    EXPECT_TRUE(fp->dead);
    EXPECT_EQ(engine::Time::timeScale(), 1.f) << "nothing ends without a mission";
}

TEST_F(GameManagerTest, WithoutAnInterfaceTheEndingFreezesPlayAndSaysSo) {
    Mission m = mission(1);
    // Removed before the first frame. The ending still has to pay and freeze play, and it leaves a
    // line in the log in place of the screen.
    m.gm->uicontroller.object = nullptr;
    step();
    m.gm->EnemyKilled();
    seconds(4.1);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_EQ(progress::coins(), 1000);
    EXPECT_TRUE(engine::log::contains("no UIController for ShowLevelComplete"));
}

// The reward must already be on the disk while the 4 s run: a game killed then keeps it.
TEST_F(GameManagerTest, AGameKilledDuringTheWaitKeepsTheReward) {
    // Closed before the fork so that parent and child do not share one open store. The child opens
    // the folder for itself, and the parent opens it again only after the child is dead.
    engine::Prefs::close();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves only through _exit or the kill. It must never return from the test, because
    // TearDown would then delete the folder the parent is about to read.
    if (child == 0) {
        close(ready[0]);
        engine::Prefs::open(dir);
        Mission m = mission(1);
        step();
        m.gm->EnemyKilled();
        step();
        // The byte tells the parent that the kill has been counted and a frame has passed. Without
        // it the parent might end the child before any reward was due.
        char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(3);
        for (;;) step();  // inside the 4 s wait until killed
    }
    // With the parent's own write end closed, a child that dies early makes the read return 0
    // instead of blocking for good.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    // Tells a child ended by the signal from one that left through _exit(3).
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(engine::Prefs::open(dir));
    // This process never earned the coins itself, so the 1000 can only come from what the child
    // had written to the disk.
    EXPECT_EQ(progress::coins(), 1000);
}

}  // namespace
}  // namespace missiontest
