#pragma once
// Components that keep a list of those of their type enabled in active objects (through
// onEnable and onDisable), so that what the frame asks for every frame (the sun, the scene's
// settings, the terrains, the particle systems) is found without walking the whole scene.
//   class Light : public ListedWhenEnabled<Light> { ... };   Light::enabledList().first()
#include <algorithm>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace engine {

template <class T>
class ListedWhenEnabled : public Behaviour {
public:
    class List {
    public:
        // The enabled ones in scene order, the order findObjectsOfType gives: with one or
        // none that is the list itself; only when several are on is the scene walked.
        void inSceneOrder(std::vector<T*>& out) const {
            out.clear();
            if (items_.size() > 1) {
                for (T* item : findObjectsOfType<T>())
                    if (item->isActiveAndEnabled()) out.push_back(item);
                return;
            }
            for (ListedWhenEnabled* item : items_)
                if (live(item)) out.push_back(static_cast<T*>(item));
        }
        // The first enabled one in scene order, or nullptr.
        T* first() const {
            if (items_.size() > 1) {
                for (T* item : findObjectsOfType<T>())
                    if (item->isActiveAndEnabled()) return item;
                return nullptr;
            }
            return items_.empty() || !live(items_.front()) ? nullptr : static_cast<T*>(items_.front());
        }
        size_t size() const { return items_.size(); }

    private:
        friend class ListedWhenEnabled;
        // One destroyed this frame (it goes at the frame's end) is gone already, as in the walk.
        static bool live(const ListedWhenEnabled* item) {
            return !item->destroyed() && item->isActiveAndEnabled();
        }
        std::vector<ListedWhenEnabled*> items_;
    };

    static const List& enabledList() { return list(); }
    void onEnable() override {
        auto& items = list().items_;
        if (std::find(items.begin(), items.end(), this) == items.end()) items.push_back(this);
    }
    void onDisable() override { std::erase(list().items_, this); }
    // One removed without being disabled first must not stay on the list.
    ~ListedWhenEnabled() override { std::erase(list().items_, this); }

private:
    static List& list() {
        static auto* l = new List;  // never destroyed: components may outlive static teardown
        return *l;
    }
};

}  // namespace engine
