// Content checks: a broken data file stops the game with a message that says where.
#include "content/content_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/level_scene.h"
#include "levels/wave_model.h"
#include "platform/base/file_read.h"
#include "platform/base/text_excerpt.h"
#include "store/card_model.h"
#include "units/game_unit_model.h"

namespace gw {
namespace {

using Json = nlohmann::json;

// Turns four JSON data files into one GameContent, or into one message naming the file, entry and
// field that failed. LoadGameContent reads the texts and passes them to ParseGameContent, then
// ParseStressContent. Units are read first, because attacks, waves, cards and the benchmark ring
// are all checked against their titles. The Read functions work through a Reader, which fetches a
// field, checks it and throws ContentError at the first fault. The two Parse functions catch that
// error, so the code beneath them needs no error returns.
constexpr const char* kUnitsFile = "units.json";
constexpr const char* kLevelsFile = "levels.json";
constexpr const char* kCardsFile = "cards.json";
constexpr const char* kStressFile = "stress.json";
// Wider than any ring a player builds; the camera still frames it.
constexpr std::size_t kMaxStressRing = 64;
// Main gear, at least one kind for the starting ring, and the four buyable-only kinds.
constexpr std::size_t kMinGearKinds = 6;

// Stats and rewards far beyond any real tuning are typing mistakes; bounding
// them keeps every sum the game makes from them in range.
constexpr float kMaxNumber = 1e6f;
constexpr int kMaxReward = 1000000;
constexpr int kMaxWaveUnits = 10000;
// A card adds this many gears at most: the ring has room for a few dozen.
constexpr float kMaxCardValue = 12.0f;
// Deeper than any real data file; checked before parsing.
constexpr int kMaxDepth = 64;
// Data files are a few kilobytes.
constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

// Thrown by value with the place already written into the message, and turned into the `error`
// string by ParseGameContent and ParseStressContent.
struct ContentError {
    std::string message;
};

// A short quote of a value for a message: scalars as written, long strings cut.
std::string Shown(const Json& v) {
    if (v.is_string()) return "\"" + Excerpt(v.get_ref<const std::string&>()) + "\"";
    if (v.is_array()) return "an array";
    if (v.is_object()) return "an object";
    return v.dump();
}

std::string Quoted(const std::string& title) { return "\"" + Excerpt(title) + "\""; }

// Gives the value as a 64-bit integer, or nothing when it is not a whole number: 7 and 1e2 pass,
// 3.5 and "7" do not. Values too large are pinned to the nearest 64-bit limit, so the caller's
// range check turns them down instead of seeing a wrapped number.
std::optional<std::int64_t> WholeNumber(const Json& v) {
    // The unsigned test has to come first: the library also reports unsigned values as integers,
    // and reading one above the signed maximum as int64 would wrap.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (!v.is_number_float()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
    // Beyond int64 is far beyond every bound anyway.
    if (std::fabs(d) >= 9.0e18)
        return d > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    // The magnitude is below 9.0e18 here and int64 reaches about 9.22e18, so the cast cannot
    // overflow.
    return static_cast<std::int64_t>(d);
}

// Deepest nesting of arrays and objects, counted without parsing.
int NestingDepth(const std::string& text) {
    int depth = 0;
    int deepest = 0;
    bool isInString = false;
    bool isEscaped = false;
    for (const char c : text) {
        // Brackets inside a string are text, not structure: {"a":["[x"]} has depth 2, not 3. The
        // escape flag keeps \" from ending the string early.
        if (isInString) {
            if (isEscaped) {
                isEscaped = false;
            } else if (c == '\\') {
                isEscaped = true;
            } else if (c == '"') {
                isInString = false;
            }
        } else if (c == '"') {
            isInString = true;
        } else if (c == '[' || c == '{') {
            // The depth is raised before the comparison, so a single pair of brackets counts as 1.
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Reads fields out of a JSON object and knows where that object sits, so that a failure can say
// so. It holds the file and entry names but not the JSON, which is passed to each call. Its
// getters either return a value that passed its checks or throw through Fail.
class Reader {
public:
    Reader(std::string file, std::string entry) : file_(std::move(file)), entry_(std::move(entry)) {}

    // Builds the message from the outside in, leaving out empty parts, for example: units.json:
    // gears[2]: field "title": missing. It never returns, which is why callers may use the checked
    // value straight after an if that calls it.
    [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
        std::string where = file_;
        if (!entry_.empty()) where += ": " + entry_;
        if (!field.empty()) where += ": field \"" + field + "\"";
        throw ContentError{where + ": " + what};
    }

    // The reference points into `object`, so the document must outlive it. Each getter goes
    // through here, which makes a missing field an error unless the caller looks for it
    // beforehand.
    const Json& Member(const Json& object, const char* key) const {
        auto it = object.find(key);
        if (it == object.end()) Fail(key, "missing");
        return *it;
    }

    // Checked after the conversion to float: 1e-50 passes "> 0" as a double
    // but is stored as 0.
    float Number(const Json& object, const char* key, float min, bool minExclusive = false) const {
        const Json& v = Member(object, key);
        if (!v.is_number()) Fail(key, "expected a number, got " + Shown(v));
        const double d = v.get<double>();
        const auto f = static_cast<float>(d);
        // The upper bound is tested on the double and the lower one on the stored float. The bound
        // itself passes, so 1e6 is accepted.
        const bool ok = std::isfinite(d) && d <= static_cast<double>(kMaxNumber) && (minExclusive ? f > min : f >= min);
        if (!ok) {
            Fail(key, std::string("expected a number ") + (minExclusive ? "> " : ">= ") + Format(min) +
                          " and <= " + Format(kMaxNumber) + ", got " + Shown(v));
        }
        return f;
    }

    // A whole number written as a float ("3.0", "1e2") counts as one.
    int Integer(const Json& object, const char* key, int min, int max) const {
        const Json& v = Member(object, key);
        const std::optional<std::int64_t> n = WholeNumber(v);
        if (!n) Fail(key, "expected a whole number, got " + Shown(v));
        // The comparison is made in 64 bits, before narrowing, so an oversized value is reported
        // rather than cut down to an int that happens to fit.
        if (*n < min || *n > max) {
            Fail(key, "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", got " +
                          Shown(v));
        }
        return static_cast<int>(*n);
    }

    std::string Text(const Json& object, const char* key) const {
        const Json& v = Member(object, key);
        // An empty string fails like a wrong type, so titles and names read through here have at
        // least one character.
        if (!v.is_string() || v.get<std::string>().empty()) Fail(key, "expected a non-empty string, got " + Shown(v));
        return v.get<std::string>();
    }

    // Returns a reference into `object`. A `minSize` of 1 or more lets the caller index the first
    // entries without testing for them.
    const Json& Array(const Json& object, const char* key, std::size_t minSize) const {
        const Json& v = Member(object, key);
        if (!v.is_array()) Fail(key, "expected an array, got " + std::string(v.type_name()));
        if (v.size() < minSize)
            Fail(key, "expected at least " + std::to_string(minSize) + " entries, got " + std::to_string(v.size()));
        return v;
    }

    // Replaces the entry instead of adding to it, so callers pass the whole path, such as
    // levels[0].waves[1].
    Reader At(const std::string& entry) const { return Reader(file_, entry); }

private:
    // Stream output keeps bounds short: 0 prints as 0, where std::to_string would give 0.000000.
    static std::string Format(float f) {
        std::ostringstream s;
        s << f;
        return s.str();
    }
    std::string file_;
    std::string entry_;
};

// Returns a document whose top is an object, so callers can look up keys without checking its type
// again.
Json ParseFile(const std::string& file, const std::string& text) {
    if (NestingDepth(text) > kMaxDepth) {
        throw ContentError{file + ": nested more than " + std::to_string(kMaxDepth) + " levels deep"};
    }
    // With exceptions off, the parser marks bad input as discarded, and the failure can be
    // reported as a ContentError like the others.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) throw ContentError{file + ": not valid JSON"};
    if (!json.is_object()) throw ContentError{file + ": expected a JSON object at the top"};
    return json;
}

// Pairs the spelling used in the data files with its kind.
struct KindName {
    const char* name;
    AttackKind kind;
};
// The list of names in ReadAttack's error message is written by hand, so a kind added here must be
// added there too.
constexpr KindName kAttackKinds[] = {
    {"none", AttackKind::None},     {"melee", AttackKind::Melee},           {"range", AttackKind::Range},
    {"area", AttackKind::Area},     {"tesla", AttackKind::Tesla},           {"healer", AttackKind::Healer},
    {"energy", AttackKind::Energy}, {"multiplier", AttackKind::Multiplier},
};

// The attack kind and the stats it relies on. Units on the ring and units
// that walk have different needs: an enemy keeps attacking every frame it
// sees a target unless its attack runs until a hit, so only hits and shots
// are enemy attacks.
UnitAttack ReadAttack(const Reader& r, const Json& entry, const GameUnitModel& m, bool isGear) {
    // The checks below read stats from `m`, so the unit must already have come through ReadUnit.
    UnitAttack attack;
    const std::string kind = r.Text(entry, "attackKind");
    // The match is exact and case-sensitive: "Melee" is turned down.
    const auto* found = std::find_if(std::begin(kAttackKinds), std::end(kAttackKinds),
                                     [&](const KindName& k) { return kind == k.name; });
    if (found == std::end(kAttackKinds)) {
        r.Fail("attackKind",
               "expected one of none, melee, range, area, tesla, healer, energy, multiplier, got " + Quoted(kind));
    }
    attack.kind = found->kind;
    // An optional field: absent means no delay, but when present it must be a valid number.
    attack.delayBeforeAttack = entry.contains("delayBeforeAttack") ? r.Number(entry, "delayBeforeAttack", 0.0f) : 0.0f;
    // Needs both the list and the title, so the main gear's exceptions cannot apply to an enemy.
    const bool isMain = isGear && m.title == "mainGear";
    if (!isMain && attack.kind == AttackKind::None) {
        r.Fail("attackKind", "every unit but the main gear attacks: \"none\" is the main gear's alone");
    }
    if (isMain && attack.kind == AttackKind::Multiplier) {
        r.Fail("attackKind", "the main gear cannot be a multiplier: links are dropped from ring gears alone");
    }
    if (!isGear && attack.kind != AttackKind::Melee && attack.kind != AttackKind::Range) {
        r.Fail("attackKind",
               "an enemy's attack must be \"melee\" or \"range\": other kinds never hold the "
               "enemy between attacks, so it would attack every frame, got " +
                   Quoted(kind));
    }
    if (!isGear && !(m.movementSpeed > 0.0f)) {
        r.Fail("movementSpeed",
               "an enemy that does not walk never reaches the ring and its wave is never cleared: "
               "expected > 0");
    }
    // Either value alone is enough: attackSpeed 0 with a delay of 0.2 passes.
    if (!isGear && attack.delayBeforeAttack + m.attackSpeed <= 0.0f) {
        r.Fail("attackSpeed", "an enemy needs a pause between attacks: attackSpeed and delayBeforeAttack are both 0");
    }
    if ((attack.kind == AttackKind::Area || attack.kind == AttackKind::Tesla) && !(m.attackDuration > 0.0f)) {
        r.Fail("attackDuration", "an area or tesla attack spreads its damage over attackDuration: expected > 0");
    }
    // Healers and energy gears charge up too, so they need both stats. Multipliers are left out,
    // as their strength is the attack value alone, and so is a main gear of kind "none".
    const bool isCharged = isGear && attack.kind != AttackKind::None && attack.kind != AttackKind::Multiplier;
    if (isCharged && !(m.attackSpeed > 0.0f)) {
        r.Fail("attackSpeed", "a gear's ring steps charge it by attackSpeed: expected > 0, or it never attacks");
    }
    // GearPower in the bot's view divides by this cooldown as well, and rates a gear without one
    // at zero.
    if (isCharged && !(m.cooldown > 0.0f)) {
        r.Fail("cooldown", "a gear with no cooldown would attack every frame: expected > 0");
    }
    if (attack.kind == AttackKind::Multiplier && !(m.attack > 0.0f)) {
        r.Fail("attack", "a multiplier's attack is its boost factor: expected > 0");
    }
    return attack;
}

// Reads the stats that gears and enemies share. The attack kind is left to ReadAttack, which needs
// these numbers finished.
std::shared_ptr<const GameUnitModel> ReadUnit(const Reader& list, const Json& entry, const std::string& label) {
    Reader r = list.At(label);
    if (!entry.is_object()) r.Fail("", "expected an object");
    auto m = std::make_shared<GameUnitModel>();
    m->title = r.Text(entry, "title");
    // From here on errors also quote the title, which is easier to find in a data file than an
    // index.
    r = list.At(label + " " + Quoted(m->title));
    // Strictly above zero, unlike the stats below: hit points are divided by this maximum. The
    // others may be 0 here, and ReadAttack then demands more where the kind relies on them.
    m->maxHP = r.Number(entry, "maxHP", 0.0f, true);
    m->attack = r.Number(entry, "attack", 0.0f);
    m->attackSpeed = r.Number(entry, "attackSpeed", 0.0f);
    m->attackRate = r.Number(entry, "attackRate", 0.0f);
    m->attackDuration = r.Number(entry, "attackDuration", 0.0f);
    m->cooldown = r.Number(entry, "cooldown", 0.0f);
    m->range = r.Number(entry, "range", 0.0f);
    m->movementSpeed = r.Number(entry, "movementSpeed", 0.0f);
    m->coinsToGive = r.Integer(entry, "coinsToGive", 0, kMaxReward);
    m->energyToGive = r.Integer(entry, "energyToGive", 0, kMaxReward);
    return m;
}

// Keeps the order of the file, which ReadAttacks depends on to pair units with their entries.
// `titles` is carried from one call to the next, so a title must be unique across gears and
// enemies together.
std::vector<std::shared_ptr<const GameUnitModel>> ReadUnits(const Reader& file, const Json& root, const char* key,
                                                            std::size_t minSize, std::set<std::string>& titles) {
    std::vector<std::shared_ptr<const GameUnitModel>> units;
    const Json& list = file.Array(root, key, minSize);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string label = std::string(key) + "[" + std::to_string(i) + "]";
        auto unit = ReadUnit(file, list[i], label);
        // insert reports false when the title is already in the set. The attacks map is keyed by
        // title alone, so a repeat would let one unit overwrite another's attack.
        if (!titles.insert(unit->title).second) {
            file.At(label).Fail("title", Quoted(unit->title) + " is used twice");
        }
        units.push_back(std::move(unit));
    }
    return units;
}

// Once every unit's stats have passed: the attacks' checks read them.
void ReadAttacks(const Reader& file, const Json& root, const char* key,
                 const std::vector<std::shared_ptr<const GameUnitModel>>& units,
                 std::map<std::string, UnitAttack>& attacks) {
    // Fetched without checks because ReadUnits has already accepted this key as an array. units[i]
    // was built from list[i], so one index serves both.
    const Json& list = root.at(key);
    // The key picks the rule set: "gears" gets the ring rules, and any other key gets the rules
    // for walking enemies.
    const bool isGear = std::string_view(key) == "gears";
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Reader r = file.At(std::string(key) + "[" + std::to_string(i) + "] " + Quoted(units[i]->title));
        attacks[units[i]->title] = ReadAttack(r, list[i], *units[i], isGear);
    }
}

// Every card names a gear kind the store can insert: any ring gear but the main one.
std::vector<std::shared_ptr<const CardModel>> ReadCards(const Json& root, const GameContent& content) {
    const Reader file(kCardsFile, "");
    // Built from the loaded gears, so content.gears must be filled before cards are read. Enemies
    // are not included, and a card naming one fails.
    std::set<std::string> buyable;
    for (const auto& gear : content.gears) {
        if (gear->title != "mainGear") buyable.insert(gear->title);
    }
    std::vector<std::shared_ptr<const CardModel>> cards;
    const Json& list = file.Array(root, "cards", 1);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string label = "cards[" + std::to_string(i) + "]";
        Reader r = file.At(label);
        if (!list[i].is_object()) r.Fail("", "expected an object");
        auto card = std::make_shared<CardModel>();
        card->title = r.Text(list[i], "title");
        r = file.At(label + " " + Quoted(card->title));
        // Tested before the lookup below, which would also turn it down but with a misleading
        // message that no such gear exists.
        if (card->title == "mainGear") r.Fail("title", "the main gear cannot be bought: the ring has one");
        if (!buyable.count(card->title)) r.Fail("title", "no gear in units.json is titled " + Quoted(card->title));
        card->name = r.Text(list[i], "name");
        // Below 1 the card gives no gears; a value that is not finite has no gear count at all.
        card->cardValue = r.Number(list[i], "cardValue", 1.0f);
        // Number allows up to a million, so the tighter limit is applied here: 12 passes and 12.5
        // does not.
        if (card->cardValue > kMaxCardValue) {
            r.Fail("cardValue", "expected at most " + std::to_string(static_cast<int>(kMaxCardValue)) + " gears, got " +
                                    Shown(list[i]["cardValue"]));
        }
        const std::string rarity = r.Text(list[i], "rarityType");
        // The name is converted once here, so the card holds the enum and an unknown spelling
        // stops the load.
        const std::optional<RarityType> type = RarityTypeFromName(rarity);
        if (!type) r.Fail("rarityType", "expected one of Common, Rare, Legend, got " + Quoted(rarity));
        card->rarityType = *type;
        // A weight of zero is an error, not a way to switch a card off.
        card->weight = r.Number(list[i], "weight", 0.0f, true);
        card->price = r.Integer(list[i], "price", 1, kMaxReward);
        cards.push_back(std::move(card));
    }
    return cards;
}

// Waves may name enemies alone, so gear titles are kept out of this set.
std::set<std::string> EnemyTitles(const GameContent& content) {
    std::set<std::string> titles;
    for (const auto& e : content.enemies) titles.insert(e->title);
    return titles;
}

// Used for both level waves and benchmark waves. `label` is the wave's full path, since At
// replaces the entry rather than extending it.
WaveModel ReadWave(const Reader& file, const Json& entry, const std::string& label,
                   const std::set<std::string>& enemyTitles) {
    const Reader wr = file.At(label);
    if (!entry.is_object()) wr.Fail("", "expected an object");
    WaveModel wave;
    // At least one unit, so a wave with nothing to spawn is an error.
    wave.unitsAmount = wr.Integer(entry, "unitsAmount", 1, kMaxWaveUnits);
    wave.charachterCreationRate = wr.Number(entry, "charachterCreationRate", 0.0f, true);
    const Json& weights = wr.Array(entry, "unitsWeights", 1);
    for (std::size_t u = 0; u < weights.size(); ++u) {
        // Each weight gets its own reader, so a message can point to, say,
        // waves[0].unitsWeights[2].
        const Reader ur = file.At(label + ".unitsWeights[" + std::to_string(u) + "]");
        if (!weights[u].is_object()) ur.Fail("", "expected an object");
        WeightedUnit unit;
        unit.unitTitle = ur.Text(weights[u], "unitTitle");
        if (!enemyTitles.count(unit.unitTitle)) {
            ur.Fail("unitTitle", "no enemy in units.json is titled " + Quoted(unit.unitTitle));
        }
        // Weights need not add up to 1 or any other total: each is checked on its own, and must be
        // above zero.
        unit.weight = ur.Number(weights[u], "weight", 0.0f, true);
        wave.unitsWeights.push_back(std::move(unit));
    }
    return wave;
}

// The benchmark scene: its ring after the main gear, by title, and its level.
StressContent ReadStress(const std::string& text, const GameContent& content) {
    const Json stress = ParseFile(kStressFile, text);
    const Reader file(kStressFile, "");
    StressContent result;
    // The ring must have at least one gear besides the main one, and the same title may appear
    // many times.
    const Json& ring = file.Array(stress, "ring", 1);
    if (ring.size() > kMaxStressRing) {
        file.Fail("ring",
                  "expected at most " + std::to_string(kMaxStressRing) + " gears, got " + std::to_string(ring.size()));
    }
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Reader r = file.At("ring[" + std::to_string(i) + "]");
        if (!ring[i].is_string()) r.Fail("", "expected a gear title, got " + Shown(ring[i]));
        const std::string& title = ring[i].get_ref<const std::string&>();
        // The search starts at the second gear because ParseGameContent has made sure the first is
        // mainGear. Content that did not pass through it could have no gears, and begin() + 1
        // would then be out of range.
        const bool isGear = std::any_of(content.gears.begin() + 1, content.gears.end(),
                                        [&](const auto& gear) { return gear->title == title; });
        if (!isGear) r.Fail("", "no gear in units.json other than the main gear is titled " + Quoted(title));
        result.ring.push_back(title);
    }
    auto level = std::make_shared<LevelModel>();
    const Json& waves = file.Array(stress, "waves", 1);
    const std::set<std::string> enemyTitles = EnemyTitles(content);
    for (std::size_t w = 0; w < waves.size(); ++w) {
        level->waves.push_back(ReadWave(file, waves[w], "waves[" + std::to_string(w) + "]", enemyTitles));
    }
    // The level is filled first and then handed over, since GameContent's readers share it from
    // there.
    result.level = std::move(level);
    return result;
}

}  // namespace

// Returns complete content or nothing; `error` is written just on failure. The stress scene is not
// read here and needs ParseStressContent afterwards.
std::optional<GameContent> ParseGameContent(const std::string& unitsText, const std::string& levelsText,
                                            const std::string& cardsText, std::string& error) {
    try {
        GameContent content;
        const Json units = ParseFile(kUnitsFile, unitsText);
        const Reader unitsFile(kUnitsFile, "");
        // One set for both ReadUnits calls, so an enemy cannot reuse a gear's title.
        std::set<std::string> titles;
        content.gears = ReadUnits(unitsFile, units, "gears", kMinGearKinds, titles);
        // Index 0 exists because ReadUnits has already demanded kMinGearKinds entries. ReadStress
        // relies on this position when it skips the first gear.
        if (content.gears[0]->title != "mainGear") {
            unitsFile.At("gears[0]")
                .Fail("title", "the first gear must be \"mainGear\", got " + Quoted(content.gears[0]->title));
        }
        content.enemies = ReadUnits(unitsFile, units, "enemies", 1, titles);
        // Runs after both lists are read, so a bad stat or a repeated title in either one is
        // reported before any attack fault.
        ReadAttacks(unitsFile, units, "gears", content.gears, content.attacks);
        ReadAttacks(unitsFile, units, "enemies", content.enemies, content.attacks);
        const std::set<std::string> enemyTitles = EnemyTitles(content);
        const Json levels = ParseFile(kLevelsFile, levelsText);
        const Reader levelsFile(kLevelsFile, "");
        const Json& list = levelsFile.Array(levels, "levels", 1);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string label = "levels[" + std::to_string(i) + "]";
            const Reader r = levelsFile.At(label);
            if (!list[i].is_object()) r.Fail("", "expected an object");
            const int scene = r.Integer(list[i], "scene", kFirstLevelScene, kLastLevelScene);
            // Without this check a second level for the same scene would silently replace the
            // first in the map.
            if (content.levels.count(scene)) r.Fail("scene", "scene " + std::to_string(scene) + " has two levels");
            auto level = std::make_shared<LevelModel>();
            const Json& waves = r.Array(list[i], "waves", 1);
            for (std::size_t w = 0; w < waves.size(); ++w) {
                level->waves.push_back(
                    ReadWave(levelsFile, waves[w], label + ".waves[" + std::to_string(w) + "]", enemyTitles));
            }
            content.levels[scene] = std::move(level);
        }
        // The loop above limits scenes to this range and bars repeats. This one finds gaps, so
        // afterwards each scene in the range has exactly one level.
        for (int scene = kFirstLevelScene; scene <= kLastLevelScene; ++scene) {
            if (!content.levels.count(scene)) {
                throw ContentError{std::string(kLevelsFile) + ": no level for scene " + std::to_string(scene)};
            }
        }
        // The parsed document is a temporary that lives until ReadCards returns, which is long
        // enough because the cards copy their text out of it.
        content.cards = ReadCards(ParseFile(kCardsFile, cardsText), content);
        return content;
    } catch (const ContentError& e) {
        error = e.message;
        return std::nullopt;
    }
}

// Expects content that ParseGameContent has returned, as the ring and waves are checked against
// its gears and enemies.
bool ParseStressContent(const std::string& stressText, GameContent& content, std::string& error) {
    try {
        // The assignment happens after ReadStress has finished, so a failure leaves `content` as
        // it was.
        content.stress = ReadStress(stressText, content);
        return true;
    } catch (const ContentError& e) {
        error = e.message;
        return false;
    }
}

// Reads all four files before parsing any of them, so an unreadable stress.json is reported ahead
// of a mistake inside units.json.
std::optional<GameContent> LoadGameContent(const std::string& dataDir, std::string& error) {
    // Fills `text` on success; otherwise it passes the file reader's own message on through
    // `error`.
    auto read = [&](const char* name, std::string& text) {
        FileReadError readError;
        std::optional<std::string> contents = ReadRegularFile(dataDir + "/" + name, kMaxFileBytes, readError);
        if (!contents) {
            error = readError.message;
            return false;
        }
        text = std::move(*contents);
        return true;
    };
    std::string units;
    std::string levels;
    std::string cards;
    std::string stress;
    // The chain stops at the first file that fails, so `error` holds that file's message and is
    // not overwritten by a later one.
    if (!read(kUnitsFile, units) || !read(kLevelsFile, levels) || !read(kCardsFile, cards) ||
        !read(kStressFile, stress)) {
        return std::nullopt;
    }
    auto content = ParseGameContent(units, levels, cards, error);
    // Faulty stress data discards the whole content, even though the game's own levels and cards
    // passed.
    if (content && !ParseStressContent(stress, *content, error)) content.reset();
    // Parse errors begin with a bare file name, so the directory goes in front. Read errors have
    // returned earlier and keep their message unchanged.
    if (!content) error = dataDir + "/" + error;
    return content;
}

}  // namespace gw
