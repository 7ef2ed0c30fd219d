// The gear and enemy templates, built from the unit stat records.
#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/scene/layers.h"
#include "units/unit_type.h"

namespace gw {

class EnemySearcher;
class Template;
class TemplateLibrary;
struct GameContent;
struct GameUnitModel;

struct UnitTemplates {
    std::vector<const Template*> gears;  // the ring's template table, in content order
    std::vector<const Template*> enemies;
};

// The search a unit kind's template gives its searcher; false for kinds that
// search nothing (the main gear).
bool ConfigureSearch(EnemySearcher& searcher, const GameUnitModel& model, UnitType type, LayerMask gears,
                     LayerMask enemies);

// Registers "Gears/<title>", "Enemies/<title>" and "Effects/UnitDeath".
// Sounds are synthesized as `synthesis` says.
UnitTemplates RegisterUnitTemplates(TemplateLibrary& library, const GameContent& content, Synthesis synthesis);

}  // namespace gw
