/*
 * Fills the one shared ProjectSettings from a JSON file and answers name lookups against it by
 * linear search. Parsing builds a separate value and throws Bad at the first problem, with the
 * JSON path where it was found. loadProjectSettings turns that into a message, and replaces the
 * shared settings only when the whole file has been accepted.
 */
#include "engine/core/project.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "engine/data/json_input.h"

namespace engine {

// Until a file is loaded the settings hold one tag, one named layer and an empty build list, with
// every layer colliding with every other.
ProjectSettings& ProjectSettings::get() {
    static ProjectSettings settings = [] {
        ProjectSettings s;
        s.tags = {"Untagged"};
        s.layers[0] = "Default";
        s.collides.fill(~0u);
        return s;
    }();
    return settings;
}

int ProjectSettings::layerIndex(const std::string& name) const {
    // Unused layers are stored as "", so without this test an empty name would match the first
    // unused slot.
    if (name.empty()) return -1;
    for (int i = 0; i < 32; i++)
        if (layers[i] == name) return i;
    return -1;
}

// Names on layers 0 and 3 give 1 | 8 = 9. An unknown name is logged and adds no bit, and an empty
// list gives 0.
unsigned ProjectSettings::layerMask(const std::vector<std::string>& names) const {
    unsigned mask = 0;
    for (auto& n : names) {
        int i = layerIndex(n);
        if (i >= 0)
            mask |= 1u << i;
        else
            log::error("unknown layer \"", n, "\" in a layer mask");
    }
    return mask;
}

int ProjectSettings::buildIndexOf(const std::string& sceneName) const {
    for (size_t i = 0; i < buildList.size(); i++)
        if (buildList[i] == sceneName) return int(i);
    return -1;
}

namespace {
using nlohmann::json;

struct Bad {
    std::string where, reason;
};

// Unknown keys are refused, so a misspelt optional key is reported instead of being silently
// ignored. The layers have to be read before noCollision, whose pairs name them.
ProjectSettings parseSettings(const json& j) {
    if (!j.is_object()) throw Bad{"", "expected an object"};
    for (auto& [k, v] : j.items())
        if (k != "buildList" && k != "tags" && k != "layers" && k != "noCollision")
            throw Bad{"/" + k, "unknown key"};
    ProjectSettings s;
    s.collides.fill(~0u);

    // Reads a required array of distinct, non-empty texts, keeping their order: for buildList the
    // position is the build index. An empty array is accepted.
    auto texts = [&](const char* key, std::vector<std::string>& out) {
        if (!j.contains(key)) throw Bad{std::string("/") + key, "missing"};
        const json& a = j[key];
        if (!a.is_array()) throw Bad{std::string("/") + key, "expected an array of texts"};
        for (size_t i = 0; i < a.size(); i++) {
            std::string where = std::string("/") + key + "/" + std::to_string(i);
            if (!a[i].is_string() || a[i].get<std::string>().empty())
                throw Bad{where, "expected a non-empty text"};
            for (auto& seen : out)
                if (seen == a[i].get<std::string>()) throw Bad{where, "\"" + seen + "\" is listed twice"};
            out.push_back(a[i].get<std::string>());
        }
    };
    texts("buildList", s.buildList);
    texts("tags", s.tags);
    // New GameObjects start with this tag, so the list has to contain it.
    bool untagged = false;
    for (auto& t : s.tags) untagged |= t == "Untagged";
    if (!untagged) throw Bad{"/tags", "\"Untagged\" must be a tag"};

    if (!j.contains("layers") || !j["layers"].is_object())
        throw Bad{"/layers", "expected an object of layer names by number"};
    for (auto& [k, v] : j["layers"].items()) {
        std::string where = "/layers/" + k;
        // stoi stops at the first non-digit: "3x" gives 3 with used at 1, which differs from the
        // key's length of 2 and is refused. When stoi throws, n stays -1 and fails the range test,
        // which also covers an empty key.
        size_t used = 0;
        int n = -1;
        try {
            n = std::stoi(k, &used);
        } catch (...) {
        }
        if (used != k.size() || n < 0 || n > 31) throw Bad{where, "a layer number is 0 to 31"};
        if (!v.is_string() || v.get<std::string>().empty()) throw Bad{where, "expected a layer name"};
        // The name is known to be non-empty here, so unused slots cannot match it.
        for (int i = 0; i < 32; i++)
            if (s.layers[i] == v.get<std::string>()) throw Bad{where, "layer name used twice"};
        s.layers[n] = v.get<std::string>();
    }
    // Done after the loop so that a name the file gives to layer 0 wins.
    if (s.layers[0].empty()) s.layers[0] = "Default";

    if (j.contains("noCollision")) {
        const json& pairs = j["noCollision"];
        if (!pairs.is_array()) throw Bad{"/noCollision", "expected an array of layer name pairs"};
        for (size_t i = 0; i < pairs.size(); i++) {
            std::string where = "/noCollision/" + std::to_string(i);
            const json& p = pairs[i];
            if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string())
                throw Bad{where, "expected a pair of layer names"};
            // Gives a mask with one bit for a named layer, or all 32 bits for "*". The side goes
            // into the error path, so a bad second name in the first pair is reported at
            // /noCollision/0/1.
            auto maskOf = [&](const std::string& name, int side) -> unsigned {
                if (name == "*") return ~0u;
                int l = s.layerIndex(name);
                if (l < 0) throw Bad{where + "/" + std::to_string(side), "unknown layer \"" + name + "\""};
                return 1u << l;
            };
            unsigned a = maskOf(p[0].get<std::string>(), 0), b = maskOf(p[1].get<std::string>(), 1);
            // Clears both directions to keep the table symmetric: for layers 2 and 5, collides[2]
            // loses bit 5 and collides[5] loses bit 2. A layer paired with itself stops colliding
            // with its own kind, and "*" with one layer cuts that layer off from all 32.
            for (int x = 0; x < 32; x++)
                for (int y = 0; y < 32; y++)
                    if (((a >> x) & 1u) && ((b >> y) & 1u)) {
                        s.collides[x] &= ~(1u << y);
                        s.collides[y] &= ~(1u << x);
                    }
        }
    }
    return s;
}
}  // namespace

std::string loadProjectSettings(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return path + ": cannot be read";
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto parsed = parseJsonText(text.str(), error);
    if (!parsed) return path + ": malformed JSON: " + error;
    json j = std::move(*parsed);
    try {
        // If parseSettings throws, the assignment never happens, which is what keeps the previous
        // settings intact.
        ProjectSettings::get() = parseSettings(j);
    } catch (const Bad& b) {
        return path + ": " + (b.where.empty() ? "/" : b.where) + ": " + b.reason;
    }
    return {};
}

}  // namespace engine
