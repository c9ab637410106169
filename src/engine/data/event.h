#pragma once
// Events with listeners bound in scene data (persistent: target object, component type,
// operation, one optional fixed argument) and listeners added from code. Raising calls the
// persistent ones in the order bound, then the code ones. BasicEvent<float> (sliders) and
// BasicEvent<bool> (toggles) pass their value to listeners bound as "dynamic".
#include <functional>
#include <string>
#include <vector>

#include "engine/data/codec.h"

namespace engine {

struct PersistentListener {
    Ref<GameObject> target;
    std::string targetPath;  // kept for messages and round trips
    std::string component;   // registered type name, or "GameObject"
    std::string method;
    json arg;                // null: no argument
    bool dynamic = false;    // receives the event's own value
};

// Calls one persistent listener with the given argument list; logs (never throws) when the
// target, component or operation is missing.
void callListener(const PersistentListener& l, const json& args);

template <class... Args>
class BasicEvent {
public:
    std::vector<PersistentListener> persistent;

    int addListener(std::function<void(Args...)> fn) {
        runtime_.push_back({++nextId_, std::move(fn)});
        return nextId_;
    }
    void removeListener(int id) { std::erase_if(runtime_, [id](auto& p) { return p.first == id; }); }
    void removeAllListeners() { runtime_.clear(); }
    size_t persistentCount() const { return persistent.size(); }

    void invoke(Args... args) const {
        auto listeners = persistent;  // a listener may rebind the event
        for (auto& l : listeners) {
            json a = json::array();
            if (l.dynamic) (a.push_back(json(args)), ...);
            else if (!l.arg.is_null()) a.push_back(l.arg);
            callListener(l, a);
        }
        auto rt = runtime_;
        for (auto& [id, fn] : rt) fn(args...);
    }

private:
    std::vector<std::pair<int, std::function<void(Args...)>>> runtime_;
    int nextId_ = 0;
};

using Event = BasicEvent<>;

void readListeners(const json& j, std::vector<PersistentListener>& out, ReadContext& c);
json writeListeners(const std::vector<PersistentListener>& in);

template <class... Args>
struct Codec<BasicEvent<Args...>> {
    static json write(const BasicEvent<Args...>& e) { return writeListeners(e.persistent); }
    static void read(const json& j, BasicEvent<Args...>& e, ReadContext& c) { readListeners(j, e.persistent, c); }
};

}  // namespace engine
