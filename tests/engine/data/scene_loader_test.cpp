// Scene and prefab files: building, references, overrides, events and refusing bad data.
#include <gmock/gmock.h>

#include <fstream>

#include "engine/core/probe.h"
#include "engine/core/project.h"
#include "engine/core/scene_manager.h"
#include "engine/data/prefab.h"

using namespace engine;
using probe::journal;
using probe::Probe;
using probe::ProbeMarker;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class SceneFiles : public probe::WorldTest {};

TEST_F(SceneFiles, ASceneBuildsWithFieldsReferencesAndPrefabOverrides) {
    ASSERT_TRUE(SceneManager::loadSceneNow("range"));
    auto* gm = GameObject::find("GameManager")->getComponent<Probe>();
    // Read after the load has returned, with no frame run: the values come from the file, not from
    // an update.
    EXPECT_EQ(gm->count, 3);
    EXPECT_EQ(gm->values, (std::vector<int>{1, 2}));
    EXPECT_EQ(gm->target.get(), GameObject::find("Player/Main Camera"));
    EXPECT_TRUE(gm->targetSetInAwake);  // references are in place before awake

    GameObject* player = GameObject::find("Player");
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_EQ(player->layer(), 8);
    EXPECT_NEAR(player->transform().position().z, -5.f, 1e-5);
    EXPECT_NEAR(player->transform().forward().x, 1.f, 1e-5);  // 90 degrees about Y faces +X

    // The plain instance keeps the prefab's values and its own internal references.
    GameObject* first = GameObject::findPath("Soldier");
    // A path without an index means the first object of that name, here the soldier without
    // overrides.
    auto* p0 = first->getComponent<Probe>();
    EXPECT_EQ(p0->label, "soldier");
    EXPECT_FLOAT_EQ(p0->speed, 2.5f);
    EXPECT_EQ(p0->target.get(), first->findChild("Model/Spine1"));
    // The prefab refers to its own root as ".", which becomes the probe of this instance.
    EXPECT_EQ(p0->peer.get(), p0);
    EXPECT_EQ(first->tag(), "Enemy");
    EXPECT_EQ(first->layer(), 9);
    EXPECT_NEAR(first->transform().position().x, 10.f, 1e-5);

    // The overridden instance: scene paths in overrides, extra parts on the instance root.
    GameObject* second = GameObject::findPath("Soldier[1]");
    // The index counts siblings of the same name from 0, so [1] is the second soldier.
    auto* p1 = second->getComponent<Probe>();
    EXPECT_EQ(p1->label, "hunter");
    EXPECT_EQ(p1->peer.get(), gm);
    // The manager and this soldier refer to each other, so whichever is built first, references
    // can be resolved only after both exist.
    EXPECT_EQ(gm->peer.get(), p1);
    // The override replaced label and peer; target was not named in it and keeps the prefab's
    // reference inside this instance.
    EXPECT_EQ(p1->target.get(), second->findChild("Model/Spine1"));
    EXPECT_FALSE(second->findChild("Model/Spine1")->activeSelf());
    EXPECT_EQ(second->findChild("Model/Spine1")->getComponent<ProbeMarker>()->id, 9);
    // The two markers sit on different objects of one instance: id 9 on the spine and id 3 on the
    // root.
    EXPECT_EQ(second->getComponent<ProbeMarker>()->id, 3);
    EXPECT_NE(second->findChild("Hat"), nullptr);

    // What the data points at (inside a prefab too) is marked, and nothing else: scripts may
    // move or hide what they hold, so the renderer's merging of scenery leaves it to them.
    EXPECT_TRUE(GameObject::find("Player/Main Camera")->referencedByData());
    EXPECT_TRUE(first->findChild("Model/Spine1")->referencedByData());
    // The mark stays on the exact object referred to. Model is the spine's parent and Player the
    // camera's, and neither is marked.
    EXPECT_FALSE(first->findChild("Model")->referencedByData());
    EXPECT_FALSE(player->referencedByData());

    auto* dormant = GameObject::findPath("Dormant")->getComponent<Probe>();
    EXPECT_FALSE(dormant->enabled());
    // A disabled behaviour on a shown object still gets its awake, so this one can only be waiting
    // because its object is hidden.
    EXPECT_FALSE(dormant->awoken());
}

TEST_F(SceneFiles, SceneEventsCallOperationsInBoundOrderWithArguments) {
    ASSERT_TRUE(SceneManager::loadSceneNow("range"));
    // Drops the lines written by the load, leaving only what the event causes.
    journal().clear();
    GameObject::find("GameManager")->getComponent<Probe>()->Fire();
    // Calls on t0 and t1 alternate, so listeners run in list order and are not grouped by target.
    // The last line is the disable hook, run inside the invoke when the second target is hidden.
    EXPECT_THAT(journal(), ElementsAre("t0:Add 2", "t1:Ping", "t0:Add 5", "t1:disable"));
    // The two Add calls bring 2 and 5, added to a count that began at 0.
    EXPECT_EQ(GameObject::find("Targets/T")->getComponent<Probe>()->count, 7);
    EXPECT_FALSE(GameObject::findPath("Targets/T[1]")->activeSelf());
    EXPECT_TRUE(GameObject::findPath("Targets/T[1]")->referencedByData()) << "an event's target";
}

// One refused document. The place has to match exactly, while the reason need only contain the
// given text, so the wording around it may change.
struct BadCase {
    const char* what;
    const char* doc;
    // A JSON pointer to the faulty value. A slash inside a key is written ~1, so "Model/Arm"
    // becomes Model~1Arm; an empty key leaves two slashes in a row, and an empty pointer means the
    // whole document.
    const char* where;
    const char* reason;
};

TEST_F(SceneFiles, BadDataIsRefusedWithItsPlaceAndReason) {
    // The large numbers are picked so that wrapping would give plausible values: 4294967299 cut to
    // 32 bits is 3, and 4294967296 is 0, a valid layer. 1e39 fits a double but not a float, whose
    // largest value is about 3.4e38, so it passes the parser and has to be refused when the
    // position is read.
    const BadCase cases[] = {
        {"unknown component", R"({"objects":[{"components":[{"type":"Nope"}]}]})",
         "/objects/0/components/0/type", "unknown component type"},
        {"unknown field", R"({"objects":[{},{"components":[{"type":"Probe","cuont":1}]}]})",
         "/objects/1/components/0/cuont", "no field cuont"},
        {"wrong value type", R"({"objects":[{"components":[{"type":"Probe","count":"three"}]}]})",
         "/objects/0/components/0/count", "expected an integer"},
        {"dangling reference", R"({"objects":[{"components":[{"type":"Probe","target":"Nobody/Here"}]}]})",
         "/objects/0/components/0/target", "no object at path Nobody/Here"},
        {"reference to the wrong type",
         R"({"objects":[{"name":"X","components":[{"type":"Probe","peer":"X/Y"}],
           "children":[{"name":"Y"}]}]})",
         "/objects/0/components/0/peer", "has no Probe"},
        {"dangling event target",
         R"({"objects":[{"components":[{"type":"Probe","onFire":[{"target":"Gone","component":"Probe","method":"Ping"}]}]}]})",
         "/objects/0/components/0/onFire/0/target", "no object at path Gone"},
        {"unknown operation",
         R"({"objects":[{"components":[{"type":"Probe","onFire":[{"target":"","component":"Probe","method":"Pong"}]}]}]})",
         "/objects/0/components/0/onFire/0", "has no operation Pong"},
        {"listener flag of the wrong type",
         R"({"objects":[{"components":[{"type":"Probe","onFire":[{"target":"","component":"Probe","method":"Ping","dynamic":1}]}]}]})",
         "/objects/0/components/0/onFire/0", "takes true or false"},
        {"unknown prefab", R"({"objects":[{"prefab":"tank"}]})", "/objects/0/prefab", "unknown prefab"},
        {"prefab name leaving its folder", R"({"objects":[{"prefab":"../scenes/range"}]})",
         "/objects/0/prefab", "not a prefab name"},
        {"unknown tag", R"({"objects":[{"tag":"Boss"}]})", "/objects/0/tag", "unknown tag"},
        {"unknown layer", R"({"objects":[{"children":[{"layer":"Lava"}]}]})", "/objects/0/children/0/layer",
         "unknown layer"},
        {"layer out of range", R"({"objects":[{"layer":40}]})", "/objects/0/layer", "0 to 31"},
        {"object expected", R"({"objects":[{"children":[3]}]})", "/objects/0/children/0",
         "expected an object"},
        {"objects not a list", R"({"objects":{}})", "/objects", "expected an array"},
        {"unknown object key", R"({"objects":[{"nmae":"X"}]})", "/objects/0/nmae", "unknown key"},
        {"bad position", R"({"objects":[{"position":[1,2]}]})", "/objects/0/position", "array of 3 numbers"},
        {"override of a missing object",
         R"({"objects":[{"prefab":"soldier","overrides":{"Model/Arm":{"active":false}}}]})",
         "/objects/0/overrides/Model~1Arm", "no object at \"Model/Arm\""},
        {"override of a missing component",
         R"({"objects":[{"prefab":"soldier","overrides":{"Model":{"components":{"Probe":{"count":1}}}}}]})",
         "/objects/0/overrides/Model/components/Probe", "has no Probe"},
        {"override field of the wrong type",
         R"({"objects":[{"prefab":"soldier","overrides":{"":{"components":{"Probe":{"speed":"fast"}}}}}]})",
         "/objects/0/overrides//components/Probe/speed", "expected a number"},
        {"override reference outside the scene",
         R"({"objects":[{"prefab":"soldier","overrides":{"":{"components":{"Probe":{"target":"Model"}}}}}]})",
         "/objects/0/overrides//components/Probe/target", "no object at path Model"},
        // Two names for one object would read its list of references twice, the first
        // read's references then pointing into the list the second one replaced.
        {"one object overridden under two names",
         R"({"objects":[{"name":"Gate"},{"prefab":"soldier","overrides":{
             "":{"components":{"Probe":{"marks":["Gate","Gate","Gate"]}}},
             ".":{"components":{"Probe":{"marks":["Gate","Gate","Gate","Gate","Gate"]}}}}}]})",
         "/objects/1/overrides/.", "already overridden"},
        {"not an object", R"([1,2])", "", "a scene file is an object"},
        // Numbers never wrap round into other numbers.
        {"integer beyond 32 bits", R"({"objects":[{"components":[{"type":"Probe","count":4294967299}]}]})",
         "/objects/0/components/0/count", "expected an integer from -2147483648 to 2147483647"},
        {"integer beyond 64 bits",
         R"({"objects":[{"components":[{"type":"Probe","count":18446744073709551616}]}]})",
         "/objects/0/components/0/count", "expected an integer"},
        {"float beyond its range", R"({"objects":[{"components":[{"type":"Probe","speed":1e300}]}]})",
         "/objects/0/components/0/speed", "out of range"},
        {"layer number beyond 32 bits", R"({"objects":[{"layer":4294967296}]})", "/objects/0/layer",
         "0 to 31"},
        {"position beyond float range", R"({"objects":[{"position":[0,1e39,0]}]})", "/objects/0/position",
         "numbers a float can hold"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken before each case, so a probe leaked by one case is reported there and does not
        // upset the ones after it.
        int before = probe::alive();
        try {
            prepareScene(json::parse(c.doc), "bad.json");
            // Reached only if nothing was thrown. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << "accepted";
        } catch (const DataError& e) {
            EXPECT_EQ(e.file, "bad.json");
            // Compared in full: a refusal for the right reason at the wrong place would send
            // whoever edits the scene to the wrong line.
            EXPECT_EQ(e.where, c.where);
            EXPECT_THAT(e.reason, HasSubstr(c.reason));
        }
        EXPECT_EQ(probe::alive(), before);  // nothing half-built stays behind
    }

    // A damaged file nesting objects thousands deep is refused, not a stack overflow.
    // Built by moving each level into the next: copying it would recurse as deep as it is.
    json deep = json::object();
    // Each turn adds an object and an array, so the document ends up about 10000 JSON levels deep.
    for (int i = 0; i < 5000; i++) {
        json outer = {{"children", json::array()}};
        // The array is filled by push_back because a braced list would copy the nested value.
        outer["children"].push_back(std::move(deep));
        deep = std::move(outer);
    }
    json doc = {{"objects", json::array()}};
    doc["objects"].push_back(std::move(deep));
    // The document is built in memory and never passes through the text parser, so the refusal has
    // to come from prepareScene's own depth check.
    EXPECT_THROW(prepareScene(doc, "deep.json"), DataError);
}

TEST_F(SceneFiles, ABrokenPrefabIsReportedInItsOwnFile) {
    const std::string dir = ::testing::TempDir() + "/longshot_prefabs";
    std::filesystem::create_directories(dir);
    // The JSON is well formed and only the value has the wrong type, so the refusal comes from
    // reading the field, not from the parser.
    std::ofstream(dir + "/crate.json")
        << "{\"root\": {\"name\": \"Crate\",\n \"components\": [{\"type\": \"Probe\", \"count\": true}]}}";
    // Cut off before its closing braces, so this one fails in the parser.
    std::ofstream(dir + "/torn.json") << "{\"root\": {\"name\": \"Torn\"";
    // Later prefab names are looked up in this folder; the fixture's set-up passes the test data
    // folder to the loader again before the next test.
    setPrefabDirectory(dir);
    try {
        // The empty first object puts the prefab at index 1, so the place reported below cannot be
        // right merely by defaulting to 0.
        prepareScene(json::parse(R"({"objects":[{},{"prefab":"crate"}]})"), "level.json");
        ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
        EXPECT_EQ(e.file, dir + "/crate.json");
        EXPECT_EQ(e.where, "/root/components/0/count");
        // File and place point into the prefab, where the mistake is; the reason adds which scene
        // object asked for it.
        EXPECT_THAT(e.reason, HasSubstr("level.json /objects/1"));
    }
    try {
        prepareScene(json::parse(R"({"objects":[{"prefab":"torn"}]})"), "level.json");
        ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
        EXPECT_THAT(e.reason, HasSubstr("malformed JSON"));
        EXPECT_THAT(e.reason, HasSubstr("line 1"));
    }
    // The same file that makes prepareScene throw gives null and a log line here, because a
    // running game should go on without the object.
    EXPECT_EQ(instantiate("torn", {}, glm::quat(1, 0, 0, 0)), nullptr);
    EXPECT_TRUE(log::contains("cannot make prefab \"torn\""));
}

// Files no parser should be handed whole: each is refused as a DataError naming the file, and
// a prefab made during play from one only logs.
TEST_F(SceneFiles, HostileFilesAreRefusedWithTheFileAndReason) {
    const std::string dir = ::testing::TempDir() + "/longshot_hostile";
    std::filesystem::create_directories(dir);
    // The brackets balance, so this is valid JSON and only the depth limit can refuse it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const struct {
        const char* name;
        // A std::string, because one text contains a NUL byte, at which a plain C string would
        // end. That text has 26 characters before it, so the NUL is byte 27, counted from 1.
        std::string text;
        const char* reason;
    } cases[] = {
        {"huge_number", R"({"root": {"name": "Puff", "position": [0, 1e400, 0]}})", "number overflow"},
        {"deep_value",
         R"({"root": {"name": "Puff", "components": [{"type": "Probe", "values": )" + deep + "}]}}",
         "nested deeper than 200 levels"},
        {"nul_byte", std::string(R"({"root": {"name": "Puff"}})") + '\0' + "{", "a NUL byte at byte 27"},
        {"bad_utf8", "{\"root\": {\"name\": \"\xff\xfe\"}}", "malformed JSON"},
    };
    setPrefabDirectory(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Binary mode writes the bytes unchanged. The temporary stream closes at the end of the
        // statement, so the file is complete before it is read.
        std::ofstream(dir + "/" + c.name + ".json", std::ios::binary) << c.text;
        try {
            // Asks for the document alone, without building an object, so the refusal belongs to
            // reading the file.
            prefabDocument(c.name);
            ADD_FAILURE() << "accepted";
        } catch (const DataError& e) {
            EXPECT_EQ(e.file, dir + "/" + c.name + ".json");
            EXPECT_THAT(e.reason, HasSubstr(c.reason));
            EXPECT_LT(e.reason.size(), 300u);  // the bad bytes are not quoted at length
        }
        // Each case must produce its own log line, so those of earlier cases are removed.
        log::clearHistory();
        EXPECT_EQ(instantiate(c.name, {}, glm::quat(1, 0, 0, 0)), nullptr);
        EXPECT_TRUE(log::contains("cannot make prefab"));
    }
}

TEST_F(SceneFiles, APrefabHoldingItselfIsRefused) {
    // Expanding such a prefab would never end, so the repeat has to be noticed while nesting.
    EXPECT_EQ(instantiate("loop", {}, glm::quat(1, 0, 0, 0)), nullptr);
    EXPECT_TRUE(log::contains("contains itself"));
    // The world was empty before the call, so a root found here would be a half-built instance.
    EXPECT_TRUE(world().activeScene().roots().empty());
}

TEST_F(SceneFiles, ProjectSettingsGiveBuildListLayersAndCollisions) {
    // An empty string means success; on failure the same return value carries the message.
    ASSERT_EQ(loadProjectSettings(std::string(LONGSHOT_SOURCE_DATA_DIR) + "/project.json"), "");
    auto& s = ProjectSettings::get();
    // An assert, because the next check indexes the list and must not run on an empty one.
    ASSERT_EQ(s.buildList.size(), 16u);
    EXPECT_EQ(s.buildList[0], "menu");
    EXPECT_EQ(s.buildIndexOf("mission15"), 15);
    EXPECT_EQ(s.layerIndex("DeadEnemyObject"), 10);
    EXPECT_EQ(s.layerIndex("Ignore Raycast"), 2);
    // A mask has one bit for each layer number: Player is 8 and Enemy 9, so the result is 256 +
    // 512 = 768.
    EXPECT_EQ(s.layerMask({"Player", "Enemy"}), (1u << 8) | (1u << 9));
    int weapon = s.layerIndex("Weapon"), bullet = s.layerIndex("Bullet");
    // Covers all 32 layer numbers, including unnamed ones and the weapon layer itself.
    for (int other = 0; other < 32; other++) EXPECT_FALSE(s.layersCollide(weapon, other)) << other;
    EXPECT_FALSE(s.layersCollide(bullet, bullet));
    EXPECT_TRUE(s.layersCollide(bullet, s.layerIndex("Enemy")));
    EXPECT_TRUE(s.layersCollide(s.layerIndex("Enemy"), s.layerIndex("Terrain")));

    const std::string bad = ::testing::TempDir() + "/bad_project.json";
    std::ofstream(bad) << R"({"buildList":["menu"],"tags":["Untagged"],"layers":{"0":"Default"},
                             "noCollision":[["Default","Lava"]]})";
    // The message joins file, place and reason. Lava is the second name of the first pair, hence
    // /noCollision/0/1.
    EXPECT_EQ(loadProjectSettings(bad), bad + ": /noCollision/0/1: unknown layer \"Lava\"");
    // The refused file has a valid build list of one scene ahead of the faulty pair. Still finding
    // 16 shows that settings are replaced only once the whole file has been accepted.
    EXPECT_EQ(ProjectSettings::get().buildList.size(), 16u);  // a refused file changes nothing
}

}  // namespace
