// Scene and prefab reading under a fixed-seed stream of damaged files: each one builds or is
// refused as a DataError with its file; nothing else escapes and nothing half-built stays.
#include "support/fuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/core/probe.h"
#include "engine/data/prefab.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DataFuzz : public probe::WorldTest {};

TEST_F(DataFuzz, DamagedScenesAndPrefabsAreBuiltOrRefused) {
    const fs::path source = probe::testDataDir();
    const fs::path dir = fs::path(::testing::TempDir()) / ("longshot_fuzz_data-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(source / "prefabs", dir, fs::copy_options::recursive);
    setPrefabDirectory(dir.string());
    const std::string scene = slurp(source / "scenes" / "range.json");
    const std::string prefab = slurp(source / "prefabs" / "soldier.json");

    testsupport::Fuzzer fuzz(8);
    int refused = 0;
    for (int i = 0; i < 400; i++) {
        SCOPED_TRACE("case " + std::to_string(i));
        int before = probe::alive();
        // A damaged scene file over the intact prefab, then a damaged prefab under the intact scene.
        const bool damageScene = i % 2 == 0;
        std::ofstream(dir / "soldier.json", std::ios::binary) << (damageScene ? prefab : fuzz.mutate(prefab));
        std::ofstream(dir / "level.json", std::ios::binary) << (damageScene ? fuzz.mutate(scene) : scene);
        clearPrefabCache();
        try {
            auto prepared = prepareSceneFile((dir / "level.json").string());
        } catch (const DataError& e) {
            refused++;
            EXPECT_FALSE(e.file.empty());
            EXPECT_LT(e.reason.size(), 2000u)
                << e.reason.substr(0, 60) << " ... " << e.reason.substr(e.reason.size() - 60);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "escaped as " << typeid(e).name() << ": " << e.what();
        }
        EXPECT_EQ(probe::alive(), before);
        // A prefab made during play from the same file builds or logs; it never throws.
        clearPrefabCache();
        GameObject* made = nullptr;
        EXPECT_NO_THROW(made = instantiate("soldier", {}, glm::quat(1, 0, 0, 0)));
        if (made) destroyImmediate(made);
    }
    EXPECT_GT(refused, 100);
    fs::remove_all(dir);
}

}  // namespace
