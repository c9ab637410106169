/*
 * Checks that each logged event reaches both a JSON-lines file in the data folder and an in-memory
 * list, which the automation driver can query. The fixture points the module at a fresh temporary
 * folder and empties the list, because both are shared by the whole process. Two tests then aim it
 * at a folder that does not exist, to see the failure reported by the calls themselves and by the
 * start-up component.
 */
#include "platform/analytics/analytics.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/automation/driver.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "platform/analytics/analytics_startup.h"

namespace analytics = platform::analytics;

namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setEcho(false);
        engine::World::get().reset();
        char tmpl[] = "/tmp/longshot-analytics-XXXXXX";
        dir = mkdtemp(tmpl);
        analytics::setDataDir(dir);
        analytics::clearEvents();
    }
    void TearDown() override {
        engine::World::get().reset();
        analytics::setDataDir("");
        // Owner access is restored first, since a folder without it could not be emptied.
        chmod(dir.c_str(), 0700);
        std::filesystem::remove_all(dir);
    }
    // Parsing throws on a broken line, so an event split over two lines fails the test.
    std::vector<nlohmann::json> lines() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir + "/analytics.jsonl");
        for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l));
        return out;
    }
    std::string dir;
};

TEST_F(AnalyticsTest, EachEventIsOneJsonLineOnDiskAndListedForTheDriver) {
    ASSERT_TRUE(analytics::logEvent("LevelProgression", "Started", "Level1"));
    ASSERT_TRUE(analytics::logEvent("LevelProgression", "Completed", "Level\"1\"\n"));  // cannot split a line
    auto l = lines();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0]["event"], "LevelProgression");
    EXPECT_EQ(l[0]["parameter"], "Started");
    EXPECT_EQ(l[0]["value"], "Level1");
    // Ten characters of date, the T and eight of time make 19.
    EXPECT_EQ(l[0]["time"].get<std::string>().size(), 19u);  // "YYYY-MM-DDTHH:MM:SS"
    EXPECT_EQ(l[1]["value"], "Level\"1\"\n");

    auto reply = engine::automation::handle({{"cmd", "analytics"}});
    EXPECT_EQ(reply["events"], nlohmann::json::parse(R"([["LevelProgression","Started","Level1"],
        ["LevelProgression","Completed","Level\"1\"\n"]])"));
}

TEST_F(AnalyticsTest, UnwritableFolderIsReportedAndTheEventStillCounted) {
    // The folder is never created, so the file inside it cannot be opened.
    std::string missing = dir + "/gone";
    analytics::setDataDir(missing);
    EXPECT_FALSE(analytics::logEvent("LevelProgression", "Failed", "Level2"));
    EXPECT_EQ(analytics::eventsSinceStart().size(), 1u);
    EXPECT_EQ(analytics::checkDependencies(), analytics::DependencyStatus::UnavailableMissing);
}

TEST_F(AnalyticsTest, StartupObjectKeepsOneCopyAndReportsADependencyProblem) {
    auto* first = engine::GameObject::create("Analytics")->addComponent<analytics::AnalyticsStartup>();
    engine::World::get().step(2);
    EXPECT_TRUE(first->initialized);
    // Held by reference, because the object is expected to destroy itself.
    engine::Ref<engine::GameObject> second(engine::GameObject::create("Analytics"));
    second->addComponent<analytics::AnalyticsStartup>();
    engine::World::get().step(1);
    EXPECT_EQ(analytics::AnalyticsStartup::instance.get(), first);
    EXPECT_FALSE(second) << "the later copy removes itself";

    // The first copy must go, or the next one would be removed as a duplicate before checking
    // anything.
    engine::World::get().reset();
    analytics::setDataDir(dir + "/gone");
    auto* broken = engine::GameObject::create("Analytics")->addComponent<analytics::AnalyticsStartup>();
    // Discards the lines logged so far, so the search below sees only what this start-up reports.
    engine::log::takeRecent();
    engine::World::get().step(2);
    EXPECT_FALSE(broken->initialized);
    bool reported = false;
    for (auto& line : engine::log::takeRecent())
        if (line.find("UnavailableMissing") != std::string::npos) reported = true;
    EXPECT_TRUE(reported);
}

}  // namespace
