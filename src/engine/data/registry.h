#pragma once
// The component registry: every component type names its fields and its bindable operations
// once, in a describe() function at the bottom of its .cpp, and scene files, prefab
// overrides, scene events, buttons and the automation driver all work from that list.
//
//   ENGINE_REGISTER(GameManager)
//   void GameManager::describe(engine::Describe<GameManager>& d) {
//       d.field("EnemiesTotal", &GameManager::EnemiesTotal)
//        .method("CallLevelComplete", &GameManager::CallLevelComplete)
//        .method("LevelComplete", &GameManager::LevelComplete);   // returns Task: a sequence
//   }
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/task.h"
#include "engine/data/codec.h"

namespace engine {

struct FieldInfo {
    std::string name;
    std::function<json(const Component&)> get;
    std::function<void(Component&, const json&, ReadContext&)> set;
};

struct MethodInfo {
    std::string name;
    int arity = 0;
    bool sequence = false;  // returns Task: calling it starts a sequence under its name
    std::function<json(Component&, const json& args, ReadContext&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<std::type_index> bases;

    const FieldInfo* field(std::string_view n) const;
    // The overload taking `arity` arguments (any arity when -1).
    const MethodInfo* method(std::string_view n, int arity = -1) const;
    std::vector<const FieldInfo*> allFields() const;
};

class Registry {
public:
    static Registry& get();
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    const TypeInfo* of(const Component& c) const { return find(typeid(c)); }
    std::vector<const TypeInfo*> all() const;
    TypeInfo& add(TypeInfo info);

    // Field access by name on a live component ("enabled" works on every behaviour).
    // These throw DataError with a clear reason on unknown names or bad values.
    json getField(const Component& c, std::string_view field) const;
    void setField(Component& c, std::string_view field, const json& value, ReadContext& ctx) const;
    json call(Component& c, std::string_view method, const json& args, ReadContext& ctx) const;
    // Finds the component of that registered type name on an object ("GameObject" is not a
    // component; callers handle it).
    Component* findOn(GameObject& go, std::string_view typeName) const;

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
};

namespace detail {
template <class R>
json resultToJson(R&& r) {
    if constexpr (HasCodec<std::decay_t<R>>)
        return Codec<std::decay_t<R>>::write(r);
    else
        return nullptr;
}

template <class A>
std::decay_t<A> argFromJson(const json& args, size_t i, ReadContext& c) {
    using T = std::decay_t<A>;
    T v{};
    ReadContext::Scope s(c, "args/" + std::to_string(i));
    Codec<T>::read(args.at(i), v, c);
    return v;
}
}  // namespace detail

template <class T>
class Describe {
public:
    explicit Describe(TypeInfo& info) : info_(info) {}

    // Inherit the fields and operations registered for a base class.
    template <class B>
    Describe& base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.bases.push_back(typeid(B));
        return *this;
    }

    template <class C, class F>
    Describe& field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info_.fields.push_back(FieldInfo{
            name, [member](const Component& c) { return Codec<F>::write(static_cast<const T&>(c).*member); },
            [member](Component& c, const json& j, ReadContext& ctx) {
                Codec<F>::read(j, static_cast<T&>(c).*member, ctx);
            }});
        return *this;
    }

    // Refuses values below `min` for the field described last (a count that cannot be negative).
    Describe& atLeast(long long min) {
        FieldInfo& f = info_.fields.back();
        f.set = [set = f.set, min](Component& c, const json& j, ReadContext& ctx) {
            if (j.is_number() && j.get<double>() < double(min))
                ctx.fail("must be at least " + std::to_string(min) + ", got " + shownValue(j));
            set(c, j, ctx);
        };
        return *this;
    }

    // A field read and written through accessors.
    template <class V>
    Describe& property(std::string name, std::function<V(const T&)> get, std::function<void(T&, V)> set) {
        info_.fields.push_back(FieldInfo{
            name, [get](const Component& c) { return Codec<V>::write(get(static_cast<const T&>(c))); },
            [set](Component& c, const json& j, ReadContext& ctx) {
                V v{};
                Codec<V>::read(j, v, ctx);
                set(static_cast<T&>(c), std::move(v));
            }});
        return *this;
    }

    template <class C, class R, class... A>
    Describe& method(std::string name, R (C::*fn)(A...)) {
        static_assert(std::is_base_of_v<C, T>);
        addMethod<R, A...>(std::move(name), [fn](T& t, auto&&... a) -> R { return (t.*fn)(a...); });
        return *this;
    }
    template <class C, class R, class... A>
    Describe& method(std::string name, R (C::*fn)(A...) const) {
        static_assert(std::is_base_of_v<C, T>);
        addMethod<R, A...>(std::move(name), [fn](T& t, auto&&... a) -> R { return (t.*fn)(a...); });
        return *this;
    }

private:
    template <class R, class... A, class F>
    void addMethod(std::string name, F f) {
        MethodInfo m;
        m.name = name;
        m.arity = int(sizeof...(A));
        m.sequence = std::is_same_v<std::decay_t<R>, Task>;
        m.call = [f, name](Component& c, const json& args, ReadContext& ctx) -> json {
            if (!args.is_array() || args.size() != sizeof...(A))
                ctx.fail(name + " takes " + std::to_string(sizeof...(A)) + " argument(s)");
            T& t = static_cast<T&>(c);
            return invokeWith<R, A...>(t, f, args, ctx, std::index_sequence_for<A...>{}, name);
        };
        info_.methods.push_back(std::move(m));
    }

    template <class R, class... A, class F, size_t... I>
    static json invokeWith(T& t, F& f, const json& args, ReadContext& ctx, std::index_sequence<I...>,
                           const std::string& name) {
        std::tuple<std::decay_t<A>...> vals{detail::argFromJson<A>(args, I, ctx)...};
        if constexpr (std::is_same_v<std::decay_t<R>, Task>) {
            if constexpr (std::is_base_of_v<Behaviour, T>) {
                t.startSequence(name, f(t, std::get<I>(vals)...));
            }
            return nullptr;
        } else if constexpr (std::is_void_v<R>) {
            f(t, std::get<I>(vals)...);
            return nullptr;
        } else {
            return detail::resultToJson(f(t, std::get<I>(vals)...));
        }
    }

    TypeInfo& info_;
};

template <class T>
bool registerComponent(const char* name) {
    TypeInfo info;
    info.name = name;
    info.type = typeid(T);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        info.create = [] { return std::make_unique<T>(); };
    TypeInfo& stored = Registry::get().add(std::move(info));
    Describe<T> d(stored);
    T::describe(d);
    setTypeName(typeid(T), name);
    return true;
}

// Starts, by name, an operation registered as a sequence ("LevelComplete" with [4.0]).
bool startSequenceByName(Behaviour& b, std::string_view name, const json& args = json::array());

}  // namespace engine

#define ENGINE_REGISTER(Type) \
    [[maybe_unused]] static const bool Type##_registered_ = ::engine::registerComponent<Type>(#Type);
