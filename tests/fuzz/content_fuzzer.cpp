// Fuzzes one content file with the shipped other one: every accepted file is
// safe to play, every rejected one gives one clear line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/content_loader.h"
#include "fuzz_check.h"
#include "levels/wave_model.h"
#include "platform/base/file_read.h"
#include "platform/base/random.h"
#include "units/game_unit_model.h"

namespace {

std::string Shipped(const char* name) {
    gw::FileReadError error;
    const auto text = gw::ReadRegularFile(std::string(GW_CONTENT_DIR) + "/data/" + name, 1 << 22, error);
    gw::fuzz::Require(text.has_value(), "the shipped content cannot be read", error.message);
    return *text;
}

void RequirePlayable(const gw::GameUnitModel& unit) {
    using gw::fuzz::Require;
    Require(unit.maxHP > 0.0f && std::isfinite(unit.maxHP), "a unit that is dead from the start", unit.title);
    for (const float stat : {unit.attack, unit.attackSpeed, unit.attackRate, unit.attackDuration, unit.cooldown,
                             unit.range, unit.movementSpeed}) {
        Require(std::isfinite(stat) && stat >= 0.0f && stat <= 1e6f, "a stat out of range", unit.title);
    }
    Require(unit.coinsToGive >= 0 && unit.coinsToGive <= 1000000, "coins out of range", unit.title);
    Require(unit.energyToGive >= 0 && unit.energyToGive <= 1000000, "energy out of range", unit.title);
}

void RequirePlayable(const gw::GameContent& content) {
    using gw::fuzz::Require;
    for (const auto& unit : content.gears) RequirePlayable(*unit);
    for (const auto& unit : content.enemies) RequirePlayable(*unit);
    gw::Random random(1);
    for (const auto& [scene, level] : content.levels) {
        Require(!level->waves.empty(), "a level without waves");
        for (const gw::WaveModel& wave : level->waves) {
            Require(wave.unitsAmount >= 1 && wave.unitsAmount <= 10000, "a wave size out of range");
            Require(wave.charachterCreationRate > 0.0f, "enemies created without a pause");
            Require(wave.SelectItem(random) != nullptr, "a wave that cannot pick an enemy");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string otherFile = Shipped(GW_FUZZ_LEVELS ? "units.json" : "levels.json");
    const std::string fuzzed(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto content = GW_FUZZ_LEVELS ? gw::ParseGameContent(otherFile, fuzzed, error)
                                        : gw::ParseGameContent(fuzzed, otherFile, error);
    if (content) {
        RequirePlayable(*content);
    } else {
        gw::fuzz::RequireOneClearLine(error);
    }
    return 0;
}
