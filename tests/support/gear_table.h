// A known table of small gear templates: "mainGear" first, then "gear1", "gear2", ...
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/inject/template.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "ring/gear.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"

namespace gw::test {

// The constructor registers one builder per index and collects the returned addresses in the same
// order, so the main gear is at index 0. Each builder call creates a new root under the given
// parent, and the GameUnit and Gear on it draw on one model shared by that template's gears.
class GearTable {
public:
    // `extra` adds components to every gear root it builds (damage, death...).
    explicit GearTable(int size, std::function<void(GameObject&)> extra = {}) : extra_(std::move(extra)) {
        for (int i = 0; i < size; ++i) {
            // Size 3 gives mainGear, gear1 and gear2; size 0 leaves the list empty.
            const std::string title = i == 0 ? "mainGear" : "gear" + std::to_string(i);
            auto model = std::make_shared<const GameUnitModel>(GameUnitModel{.title = title, .maxHP = 20.0f});
            templates.push_back(
                &library_.Register("Gears/" + title, [this, model](Scene& s, Transform* parent) -> GameObject& {
                    GameObject& root = s.CreateObject("Gear_" + model->title, parent);
                    if (model->title == "mainGear") root.SetTag("MainGear");
                    GameUnit& unit = root.AddComponent<GameUnit>();
                    unit.unitType = UnitType::Gear;
                    unit.charachterModel = model;
                    root.AddComponent<Gear>().title = model->title;
                    // Runs last, so the hook finds the unit, its model and the Gear in place.
                    if (extra_) extra_(root);
                    return root;
                }));
        }
    }
    // The builders capture this, so a copied table would still run the original's hook.
    GearTable(const GearTable&) = delete;
    GearTable& operator=(const GearTable&) = delete;

    std::vector<const Template*> templates;  // what PlayfieldController.gears takes

private:
    std::function<void(GameObject&)> extra_;
    TemplateLibrary library_;
};

}  // namespace gw::test
