// The gear and enemy templates, built from the unit stat records.
#pragma once

#include <vector>

namespace gw {

class Template;
class TemplateLibrary;
struct GameContent;

struct UnitTemplates {
    std::vector<const Template*> gears;    // the ring's template table, in content order
    std::vector<const Template*> enemies;
};

// Registers "Gears/<title>", "Enemies/<title>" and "Effects/UnitDeath".
UnitTemplates RegisterUnitTemplates(TemplateLibrary& library, const GameContent& content);

}  // namespace gw
