// Fuzzes one content file with the shipped other ones: every accepted file is
// safe to play, every rejected one gives one clear line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "content/content_loader.h"
#include "fuzz_check.h"
#include "levels/wave_model.h"
#include "platform/base/file_read.h"
#include "platform/base/random.h"
#include "store/card_model.h"
#include "units/game_unit_model.h"

namespace {

// Feeds the input to the content parser in place of one data file, chosen at compile time by
// GW_FUZZ_FILE, while the other files keep their shipped text. Accepted content goes through the
// RequirePlayable overloads, from the whole content down to units, cards, levels and waves;
// rejected content must come with one clear line. Stress content takes its own branch, because it
// is parsed on top of content that has already loaded. A broken check aborts the process.
std::string Shipped(const char* name) {
    gw::FileReadError error;
    const auto text = gw::ReadRegularFile(std::string(GW_CONTENT_DIR) + "/data/" + name, 1 << 22, error);
    gw::fuzz::Require(text.has_value(), "the shipped content cannot be read", error.message);
    return *text;
}

void RequirePlayable(const gw::GameUnitModel& unit) {
    using gw::fuzz::Require;
    // NaN fails the comparison with zero, and isfinite rules out infinity, which would pass it.
    Require(unit.maxHP > 0.0f && std::isfinite(unit.maxHP), "a unit that is dead from the start", unit.title);
    for (const float stat : {unit.attack, unit.attackSpeed, unit.attackRate, unit.attackDuration, unit.cooldown,
                             unit.range, unit.movementSpeed}) {
        Require(std::isfinite(stat) && stat >= 0.0f && stat <= 1e6f, "a stat out of range", unit.title);
    }
    Require(unit.coinsToGive >= 0 && unit.coinsToGive <= 1000000, "coins out of range", unit.title);
    Require(unit.energyToGive >= 0 && unit.energyToGive <= 1000000, "energy out of range", unit.title);
}

void RequirePlayable(const gw::CardModel& card) {
    using gw::fuzz::Require;
    Require(card.GearCount() >= 1 && card.GearCount() <= 12, "a card that gives no gears or too many", card.title);
    Require(card.price >= 1 && card.price <= 1000000, "a price out of range", card.title);
    Require(card.weight > 0.0f && std::isfinite(card.weight), "a card that is never drawn", card.title);
}

void RequirePlayable(const gw::LevelModel& level) {
    using gw::fuzz::Require;
    // The fixed seed makes the same input take the same path again, so a finding can be
    // reproduced.
    gw::Random random(1);
    Require(!level.waves.empty(), "a level without waves");
    for (const gw::WaveModel& wave : level.waves) {
        Require(wave.unitsAmount >= 1 && wave.unitsAmount <= 10000, "a wave size out of range");
        Require(wave.charachterCreationRate > 0.0f, "enemies created without a pause");
        // SelectItem gives null when no weight is positive, so this demands at least one enemy
        // that can be drawn.
        Require(wave.SelectItem(random) != nullptr, "a wave that cannot pick an enemy");
    }
}

// The stress scene's ring holds gear kinds the ring can build, and not the main gear again.
void RequirePlayableStress(const gw::GameContent& content) {
    using gw::fuzz::Require;
    Require(content.stress.level != nullptr, "stress content without a level");
    RequirePlayable(*content.stress.level);
    Require(!content.stress.ring.empty() && content.stress.ring.size() <= 64, "a stress ring size out of range");
    for (const std::string& title : content.stress.ring) {
        bool found = false;
        // The search starts at index 1 because index 0 is the main gear; a title found only there
        // leaves found false and fails the check below.
        for (std::size_t i = 1; i < content.gears.size(); ++i) found = found || content.gears[i]->title == title;
        Require(found, "a stress ring gear that is not a ring gear kind", title);
    }
}

// Gears and enemies share the unit overload. The pointers are dereferenced without a test, so
// loaded content must not hold null entries.
void RequirePlayable(const gw::GameContent& content) {
    using gw::fuzz::Require;
    Require(!content.cards.empty(), "a store with no cards");
    for (const auto& card : content.cards) RequirePlayable(*card);
    for (const auto& unit : content.gears) RequirePlayable(*unit);
    for (const auto& unit : content.enemies) RequirePlayable(*unit);
    for (const auto& [scene, level] : content.levels) RequirePlayable(*level);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // GW_FUZZ_FILE: 0 units.json, 1 levels.json, 2 cards.json, 3 stress.json.
    static const std::string units = GW_FUZZ_FILE == 0 || GW_FUZZ_FILE == 3 ? std::string() : Shipped("units.json");
    // The shipped texts are static, so they are read once per process rather than for each input.
    // A text stays empty when its file is the fuzzed one, or when the stress branch loads its own
    // copies.
    static const std::string levels = GW_FUZZ_FILE == 1 || GW_FUZZ_FILE == 3 ? std::string() : Shipped("levels.json");
    static const std::string cards = GW_FUZZ_FILE == 2 || GW_FUZZ_FILE == 3 ? std::string() : Shipped("cards.json");
    // The size is passed along so that NUL bytes inside the input reach the parser instead of
    // ending the text.
    const std::string fuzzed(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (GW_FUZZ_FILE == 3) {
        // Parsing the shipped content once keeps the work per input down to the stress text.
        static const gw::GameContent shipped = [] {
            std::string e;
            auto c = gw::ParseGameContent(Shipped("units.json"), Shipped("levels.json"), Shipped("cards.json"), e);
            gw::fuzz::Require(c.has_value(), "the shipped content does not load", e);
            return std::move(*c);
        }();
        // The stress parser writes into the content it is given, so each input starts from a fresh
        // copy and does not see what an earlier one left behind.
        gw::GameContent content = shipped;
        if (gw::ParseStressContent(fuzzed, content, error)) {
            RequirePlayableStress(content);
        } else {
            gw::fuzz::RequireOneClearLine(error);
        }
        return 0;
    }
    // With GW_FUZZ_FILE at 1, for example, units and cards come from the shipped files and the
    // levels argument is the input.
    const auto content = gw::ParseGameContent(GW_FUZZ_FILE == 0 ? fuzzed : units, GW_FUZZ_FILE == 1 ? fuzzed : levels,
                                              GW_FUZZ_FILE == 2 ? fuzzed : cards, error);
    if (content) {
        RequirePlayable(*content);
    } else {
        gw::fuzz::RequireOneClearLine(error);
    }
    return 0;
}
