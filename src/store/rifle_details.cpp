/*
 * Works out four figures per rifle and draws them as bars relative to the best in the store.
 * start() takes the maximum of each figure over the selection's rifles, and Refresh() divides the
 * current rifle's figures by them, so the maxima must be ready first. update() watches the
 * selection and calls Refresh() when another rifle becomes current. Damage comes from the round's
 * prefab document, without creating the round.
 */
#include "store/rifle_details.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/prefab.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "platform/tween/tween.h"
#include "store/purchaseable_item_object.h"
#include "store/weapon_selection.h"
#include "weapons/gun.h"

namespace game {

namespace {

// The damage of the round a prefab makes: its root's Bullet component, or an instance's
// override of it, or the prefab it is made from.
float roundDamage(const std::string& prefab, int depth = 0) {
    // The depth limit ends the recursion if prefabs refer to each other in a circle; the result is
    // then 0.
    if (prefab.empty() || depth > 8) return 0;
    std::shared_ptr<const engine::json> doc;
    try {
        doc = engine::prefabDocument(prefab);
    } catch (const std::exception& e) {
        engine::log::error("RifleDetails: ", e.what());
        return 0;
    }
    if (!doc || !doc->contains("root")) return 0;
    const engine::json& root = (*doc)["root"];
    // An override on the root wins over inherited values, so it is read first: a variant setting
    // 80 on a base of 50 reports 80. The empty key addresses the root itself.
    if (root.contains("overrides") && root["overrides"].contains("")) {
        const engine::json& own = root["overrides"][""];
        if (own.contains("components") && own["components"].contains("Bullet") &&
            own["components"]["Bullet"].contains("damage"))
            return own["components"]["Bullet"]["damage"].get<float>();
    }
    if (root.contains("components"))
        for (const engine::json& c : root["components"])
            if (c.value("type", "") == "Bullet" && c.contains("damage")) return c["damage"].get<float>();
    // Reached when this document sets no damage itself, so the value is inherited from the prefab
    // it builds on.
    if (root.contains("prefab")) return roundDamage(root["prefab"].get<std::string>(), depth + 1);
    return 0;
}

std::string whole(float v) {
    // Rounds to nearest instead of cutting off, so 39.99 reads "40" and 37.5 reads "38".
    return std::to_string(int(std::lround(v)));
}

}  // namespace

RifleFigures rifleFigures(engine::GameObject& rifle) {
    RifleFigures f;
    Gun* gun = rifle.getComponent<Gun>();
    if (!gun) return f;
    f.valid = true;
    f.damage = roundDamage(gun->Bullets);
    f.zoomSteps = float(gun->ZoomFOVLists.size());
    // A bolt rifle fires once per cool-down and bolt; a semi-automatic one at its fire rate.
    float cycle = gun->SemiAuto ? gun->FireRate : gun->CooldownTime + gun->BoltTime;
    // The cycle is in seconds per shot: a cool-down of 0.5 and a bolt time of 1.0 make 1.5, or 40
    // rounds a minute. A zero cycle gives 0 instead of a division by zero.
    f.roundsPerMinute = cycle > 0 ? 60.f / cycle : 0;
    f.magazine = float(gun->ClipSize);
    return f;
}

void RifleDetails::start() {
    best_ = {};
    if (selection)
        for (auto& item : selection->weapons) {
            if (!item) continue;
            RifleFigures f = rifleFigures(item->gameObject());
            // Each maximum is taken separately, so the four may come from different rifles. An
            // item without a Gun contributes zeros and changes nothing.
            best_ = {std::max(best_[0], f.damage), std::max(best_[1], f.zoomSteps),
                     std::max(best_[2], f.roundsPerMinute), std::max(best_[3], f.magazine)};
        }
    if (bars.size() != 4 || values.size() != 4)
        engine::log::error("RifleDetails on ", gameObject().name(), ": needs four bars and four values (",
                           bars.size(), ", ", values.size(), ")");
    Refresh();
}

void RifleDetails::update() {
    engine::Component* now =
        selection ? static_cast<engine::Component*>(selection->currentWeapon.get()) : nullptr;
    // Compares addresses, so any route that changes the selection is noticed without a call from
    // it.
    if (now != shown_) Refresh();
}

void RifleDetails::Refresh() {
    auto* item = selection ? selection->currentWeapon.get() : nullptr;
    // Recorded before the early returns, so a rifle without figures is logged once and not on
    // every frame.
    shown_ = item;
    if (!item) return;
    RifleFigures f = rifleFigures(item->gameObject());
    if (!f.valid) {
        engine::log::error("RifleDetails: ", item->gameObject().name(), " carries no rifle to describe");
        return;
    }
    const std::array<float, 4> figures{f.damage, f.zoomSteps, f.roundsPerMinute, f.magazine};
    const std::array<std::string, 4> texts{whole(f.damage), whole(f.zoomSteps) + " STEPS",
                                           whole(f.roundsPerMinute) + " RPM", whole(f.magazine) + " ROUNDS"};
    for (size_t i = 0; i < 4; i++) {
        // A damage of 40 against a best of 80 fills half the bar. A best of 0 gives an empty bar,
        // and the clamp covers a rifle that beats the maxima taken at start.
        float share = best_[i] > 0 ? std::clamp(figures[i] / best_[i], 0.f, 1.f) : 0.f;
        if (i < bars.size() && bars[i]) {
            // Stops a fill still running from a quick previous step, so two tweens do not pull the
            // same bar to different lengths.
            platform::tween::cancel(bars[i]->gameObject());
            platform::tween::fillAmount(*bars[i], share, fillSeconds).setIgnoreTimeScale();
        }
        if (i < values.size() && values[i]) values[i]->text = texts[i];
    }
}

ENGINE_REGISTER(RifleDetails)
void RifleDetails::describe(engine::Describe<RifleDetails>& d) {
    d.field("selection", &RifleDetails::selection)
        .field("bars", &RifleDetails::bars)
        .field("values", &RifleDetails::values)
        .field("fillSeconds", &RifleDetails::fillSeconds)
        .method("Refresh", &RifleDetails::Refresh);
}

}  // namespace game
