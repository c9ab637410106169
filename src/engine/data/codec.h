#pragma once
// How field values travel between C++ and JSON (scene files, prefab overrides, the
// automation driver's get/set/call). Codec<T> is the extension point: a module that adds a
// field type (a texture, an audio clip) specialises it next to that type.
#include <cmath>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"  // before game_object.h: its templates need Component complete
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/type_names.h"
#include "engine/data/json_input.h"

namespace engine {

using json = nlohmann::json;

// A refused piece of data: which file, where in it (a JSON path such as
// "/objects/3/components/GameManager/EnemiesTotal") and what is wrong.
class DataError : public std::runtime_error {
public:
    DataError(std::string file, std::string where, std::string reason)
        : std::runtime_error(file + ": " + where + ": " + reason),
          file(std::move(file)),
          where(std::move(where)),
          reason(std::move(reason)) {}
    std::string file, where, reason;
};

// State while reading values: error location, and object references, which are hierarchy
// paths resolved once every object of the scene or prefab exists.
class ReadContext {
public:
    std::string file = "<data>";
    std::string where;  // JSON path of the value being read
    // Resolves a path relative to the current base (scene roots or prefab root).
    std::function<GameObject*(const std::string& path)> lookup;
    // When true, references are collected and resolved by resolveDeferred().
    bool deferRefs = false;
    // When true, a deferred reference whose object is gone is left as none instead of
    // refusing the data (copying a live object whose event target was destroyed).
    bool missingIsNone = false;

    // Names and values a damaged file put into the reason are cut to a readable length.
    [[noreturn]] void fail(const std::string& reason) const {
        throw DataError(file, where, shortText(reason, 300));
    }

    void reference(const std::string& path, std::function<void(GameObject*)> assign);
    void resolveDeferred();

    // Reads `value[key]` with the JSON path extended for errors.
    struct Scope {
        ReadContext& ctx;
        std::string saved;
        Scope(ReadContext& c, const std::string& key) : ctx(c), saved(c.where) {
            ctx.where += "/" + shortText(key, 80);
        }
        ~Scope() { ctx.where = saved; }
    };

private:
    struct Pending {
        std::string path, where;
        std::function<void(GameObject*)> assign;
    };
    std::vector<Pending> pending_;
};

// Immediate context: references resolve against the loaded scenes by absolute path.
ReadContext liveContext(std::string what = "<value>");

template <class T, class Enable = void>
struct Codec;

template <class T>
concept HasCodec = requires {
    Codec<T>::read;
};

// A whole number of `j` as T; false when `j` is no whole number or T cannot hold it (a
// number never wraps round into a different one).
template <class T>
bool wholeNumber(const json& j, T& out) {
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (!std::in_range<T>(u)) return false;
        out = T(u);
        return true;
    }
    if (j.is_number_integer()) {
        auto i = j.get<std::int64_t>();
        if (!std::in_range<T>(i)) return false;
        out = T(i);
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) >= 9e18) return false;
        auto i = static_cast<std::int64_t>(d);
        if (!std::in_range<T>(i)) return false;
        out = T(i);
        return true;
    }
    return false;
}

// A number of `j` that T can hold (a float refuses what only a double reaches).
template <class T>
bool realNumber(const json& j, T& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<T>::max())) return false;
    out = T(d);
    return true;
}

template <>
struct Codec<bool> {
    static json write(bool v) { return v; }
    static void read(const json& j, bool& v, ReadContext& c) {
        int n = -1;
        if (j.is_boolean())
            v = j.get<bool>();
        else if (wholeNumber(j, n) && (n == 0 || n == 1))
            v = n == 1;
        else
            c.fail("expected true or false, got " + shownValue(j));
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static json write(T v) { return v; }
    static void read(const json& j, T& v, ReadContext& c) {
        if (wholeNumber(j, v)) return;
        if (j.is_number())
            c.fail("expected an integer from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                   std::to_string(std::numeric_limits<T>::max()) + ", got " + shownValue(j));
        c.fail("expected an integer, got " + shownValue(j));
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static json write(T v) { return v; }
    static void read(const json& j, T& v, ReadContext& c) {
        if (realNumber(j, v)) return;
        if (j.is_number()) c.fail("the number " + shownValue(j) + " is out of range");
        c.fail("expected a number, got " + shownValue(j));
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static json write(T v) { return int(v); }
    static void read(const json& j, T& v, ReadContext& c) {
        int n = 0;
        if (wholeNumber(j, n))
            v = T(n);
        else
            c.fail("expected an integer (enumeration value), got " + shownValue(j));
    }
};

template <>
struct Codec<std::string> {
    static json write(const std::string& v) { return v; }
    static void read(const json& j, std::string& v, ReadContext& c) {
        if (j.is_string())
            v = j.get<std::string>();
        else
            c.fail("expected a text, got " + shownValue(j));
    }
};

template <int N>
struct Codec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static json write(const V& v) {
        json a = json::array();
        for (int i = 0; i < N; i++) a.push_back(v[i]);
        return a;
    }
    static void read(const json& j, V& v, ReadContext& c) {
        if (!j.is_array() || j.size() != size_t(N))
            c.fail("expected an array of " + std::to_string(N) + " numbers, got " + shownValue(j));
        for (int i = 0; i < N; i++) {
            if (!realNumber(j[i], v[i])) c.fail("expected numbers a float can hold, got " + shownValue(j));
        }
    }
};

// Rotations are written as Euler angles in degrees.
template <>
struct Codec<glm::quat> {
    static json write(const glm::quat& q) { return Codec<glm::vec3>::write(Transform::quatToEuler(q)); }
    static void read(const json& j, glm::quat& q, ReadContext& c) {
        glm::vec3 e;
        Codec<glm::vec3>::read(j, e, c);
        q = Transform::eulerToQuat(e);
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static json write(const std::vector<T>& v) {
        json a = json::array();
        for (auto& e : v) a.push_back(Codec<T>::write(e));
        return a;
    }
    static void read(const json& j, std::vector<T>& v, ReadContext& c) {
        if (!j.is_array()) c.fail("expected an array, got " + shownValue(j));
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); i++) {
            ReadContext::Scope s(c, std::to_string(i));
            Codec<T>::read(j[i], v[i], c);
        }
    }
};

// References to objects and components: the object's hierarchy path; null or "" for none.
template <>
struct Codec<Ref<GameObject>> {
    static json write(const Ref<GameObject>& r) { return r ? json(r->path()) : json(nullptr); }
    static void read(const json& j, Ref<GameObject>& r, ReadContext& c) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            r = nullptr;
            return;
        }
        if (!j.is_string()) c.fail("expected an object path, got " + shownValue(j));
        c.reference(j.get<std::string>(), [&r](GameObject* g) { r = g; });
    }
};

template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static json write(const Ref<T>& r) { return r ? json(r->gameObject().path()) : json(nullptr); }
    static void read(const json& j, Ref<T>& r, ReadContext& c) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            r = nullptr;
            return;
        }
        if (!j.is_string()) c.fail("expected an object path, got " + shownValue(j));
        std::string where = c.where;
        std::string file = c.file;
        std::string path = j.get<std::string>();
        c.reference(path, [&r, where, file, path](GameObject* g) {
            T* t = g->getComponent<T>();
            if (!t) throw DataError(file, where, "object \"" + path + "\" has no " + typeNameOf(typeid(T)));
            r = t;
        });
    }
};

template <class T>
json toJson(const T& v) {
    return Codec<T>::write(v);
}
template <class T>
T fromJson(const json& j, ReadContext& c) {
    T v{};
    Codec<T>::read(j, v, c);
    return v;
}

}  // namespace engine
