// The save file of the player record.
#include "core/saving_system.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/game_model.h"
#include "platform/app/services.h"
#include "platform/app/event_log.h"
#include "platform/base/data_folder.h"
#include "platform/base/log.h"

namespace gw {
namespace {

// A real save is about 200 bytes; anything this big is not one, and logging
// it whole would stall the frame.
constexpr std::size_t kMaxSaveBytes = 64 * 1024;

// Shared by both save overloads. Nothing is returned to the caller: a failed write ends in one
// error line, and the "save_written" event is logged only after the write has succeeded, with the
// exact text that was written.
template <class T>
void WriteFile(Services& services, DataFolder& folder, const std::string& name, const T& record) {
    const std::string text = SavingSystem<T>::ToJson(record);
    std::string error;
    std::string keptAs;
    if (!folder.WriteAllText(name, text, error, &keptAs)) {
        services.log().Error("Save failed: " + error);
        return;
    }
    if (!keptAs.empty()) services.log().Warning("The save that could not be loaded is kept as " + keptAs);
    services.eventLog().Write("save_written", {{"text", text}});
}

// A file that is there but not taken (unreadable, or not the record) is marked
// so that the next save keeps it instead of writing the defaults over it.
template <class T>
std::optional<T> ReadFile(Services& services, DataFolder& folder, const std::string& name, bool logLoaded) {
    FileReadError readError;
    const std::optional<std::string> text = folder.ReadAllText(name, readError, kMaxSaveBytes);
    if (!text) {
        if (readError.isMissing) {
            // No file is the normal first run, not a failure: the caller gets a default record,
            // and any earlier mark is cleared because there is nothing to keep.
            folder.SetKeptOnNextWrite(name, false);
            services.log().Info("No save data to load");
            return T{};
        }
        folder.SetKeptOnNextWrite(name, true);
        services.log().Error("Cannot read the save: " + readError.message);
        return std::nullopt;
    }
    if (logLoaded) services.log().Info("Loaded: " + *text);
    std::string error;
    std::optional<T> record = SavingSystem<T>::FromJson(*text, error);
    // Set both ways: a file that parses clears a mark left by an earlier failed read, and one that
    // does not sets it.
    folder.SetKeptOnNextWrite(name, !record);
    if (!record) services.log().Error("Cannot load the save: " + folder.PathOf(name) + ": " + error);
    return record;
}

// Splits off the folder, since DataFolder takes folder and file name apart: "a/b/save" gives
// "a/b", while a bare "save" has no parent and gives ".", the working directory.
DataFolder FolderOf(const std::string& path) {
    const std::filesystem::path p(path);
    return DataFolder(p.has_parent_path() ? p.parent_path().string() : std::string("."));
}

std::string BaseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

const char* TypeName(const nlohmann::json& value) { return value.type_name(); }

// A whole number written as a float ("500.0", "1e2") is still a whole number.
bool ReadInt(const nlohmann::json& object, const char* key, std::int32_t& out, std::string& error) {
    // `out` is written only at the very end, so a missing or refused value leaves the caller's
    // default untouched.
    auto it = object.find(key);
    if (it == object.end()) return true;  // missing keys keep their defaults
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    bool fits = false;
    // Must come before the signed test, because the library's is_number_integer() is also true for
    // unsigned values. Read as signed, 18446744073709551615 would turn into -1 and pass the range
    // check.
    if (it->is_number_unsigned()) {
        fits = it->get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax);
    } else if (it->is_number_integer()) {
        fits = it->get<std::int64_t>() >= kMin && it->get<std::int64_t>() <= kMax;
    } else if (it->is_number_float()) {
        const double d = it->get<double>();
        // Infinity equals its own truncation, so it needs the separate finite test. 500.5
        // truncates to 500 and is refused; 1e2 stays 100 and goes on to the range check.
        if (!std::isfinite(d) || std::trunc(d) != d) {
            error = std::string("\"") + key + "\" should be an integer, not " + it->dump();
            return false;
        }
        // A double holds both 32-bit limits exactly, so 2147483647.0 fits and 2147483648.0 does
        // not. The check has to precede the cast below, since converting an out-of-range double to
        // an integer is undefined.
        fits = d >= kMin && d <= kMax;
    } else {
        error = std::string("\"") + key + "\" should be an integer, not " + TypeName(*it);
        return false;
    }
    if (!fits) {
        error = std::string("\"") + key + "\" is out of the 32-bit range: " + it->dump();
        return false;
    }
    out = it->is_number_float() ? static_cast<std::int32_t>(it->get<double>())
                                : static_cast<std::int32_t>(it->get<std::int64_t>());
    return true;
}

// Follows ReadInt's rule for missing keys, but converts nothing: 0, 1 or "true" in place of a
// boolean is an error.
bool ReadBool(const nlohmann::json& object, const char* key, bool& out, std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_boolean()) {
        error = std::string("\"") + key + "\" should be true or false, not " + TypeName(*it);
        return false;
    }
    out = it->get<bool>();
    return true;
}

}  // namespace

// Both the save and the load without a path use this name. Changing it makes existing saves look
// missing, and a missing file loads as a default record without any error.
template <>
std::string SavingSystem<GameModel>::FileName() {
    return "GameModel";
}

template <>
std::string SavingSystem<GameModel>::ToJson(const GameModel& m) {
    // Written by hand: the key order and the compact form are part of the file format.
    auto b = [](bool v) { return v ? "true" : "false"; };
    // Numbers and booleans need no escaping, so plain joining gives valid JSON. A new field of the
    // record has to be added both here and in FromJson; left out of either, it comes back as its
    // default after a reload.
    return "{\"softCurrencyAmount\":" + std::to_string(m.softCurrencyAmount) +
           ",\"hardCurrencyAmount\":" + std::to_string(m.hardCurrencyAmount) +
           ",\"currentlevelIndex\":" + std::to_string(m.currentlevelIndex) +
           ",\"currentlevelCoins\":" + std::to_string(m.currentlevelCoins) +
           ",\"currentlevelEnergy\":" + std::to_string(m.currentlevelEnergy) + ",\"isMusicOn\":" + b(m.isMusicOn) +
           ",\"isSoundOn\":" + b(m.isSoundOn) + ",\"isVibroOn\":" + b(m.isVibroOn) +
           ",\"isStartTutorialWasShown\":" + b(m.isStartTutorialWasShown) + "}";
}

template <>
std::optional<GameModel> SavingSystem<GameModel>::FromJson(const std::string& text, std::string& error) {
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    // With exceptions off, a parse error comes back as a discarded value, which must be tested
    // before any other use. An empty file ends here too.
    if (json.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!json.is_object()) {
        error = std::string("expected a JSON object, found ") + TypeName(json);
        return std::nullopt;
    }
    // Starts from the defaults, so {"currentlevelIndex":3} gives level index 3 and default values
    // elsewhere. Keys not listed here are ignored.
    GameModel m;
    // The chain stops at the first bad value, so `error` names that key. The half-filled record is
    // then dropped, never returned.
    const bool ok = ReadInt(json, "softCurrencyAmount", m.softCurrencyAmount, error) &&
                    ReadInt(json, "hardCurrencyAmount", m.hardCurrencyAmount, error) &&
                    ReadInt(json, "currentlevelIndex", m.currentlevelIndex, error) &&
                    ReadInt(json, "currentlevelCoins", m.currentlevelCoins, error) &&
                    ReadInt(json, "currentlevelEnergy", m.currentlevelEnergy, error) &&
                    ReadBool(json, "isMusicOn", m.isMusicOn, error) &&
                    ReadBool(json, "isSoundOn", m.isSoundOn, error) &&
                    ReadBool(json, "isVibroOn", m.isVibroOn, error) &&
                    ReadBool(json, "isStartTutorialWasShown", m.isStartTutorialWasShown, error);
    if (!ok) return std::nullopt;
    return m;
}

template <class T>
void SavingSystem<T>::SaveJsonData(Services& services, const T& record) {
    WriteFile(services, services.dataFolder(), FileName(), record);
}

template <class T>
void SavingSystem<T>::SaveJsonData(Services& services, const T& record, const std::string& path) {
    DataFolder folder = FolderOf(path);
    WriteFile(services, folder, BaseName(path), record);
}

template <class T>
std::optional<T> SavingSystem<T>::LoadJsonData(Services& services) {
    return ReadFile<T>(services, services.dataFolder(), FileName(), true);
}

// Unlike the load from the data folder, this one does not log the loaded text; failures and a
// missing file are still logged.
template <class T>
std::optional<T> SavingSystem<T>::LoadJsonData(Services& services, const std::string& path) {
    DataFolder folder = FolderOf(path);
    return ReadFile<T>(services, folder, BaseName(path), false);
}

// The member templates are defined in this file, so other files can link only to the record types
// instantiated here. Another type needs its own FileName, ToJson and FromJson specialisations
// above this line.
template class SavingSystem<GameModel>;

}  // namespace gw
