// The save file of the player record.
#include "core/saving_system.h"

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

template <class T>
void WriteFile(Services& services, DataFolder& folder, const std::string& name, const T& record) {
    const std::string text = SavingSystem<T>::ToJson(record);
    std::string error;
    if (!folder.WriteAllText(name, text, error)) {
        services.log().Error("Save failed: " + error);
        return;
    }
    services.eventLog().Write("save_written", {{"text", text}});
}

template <class T>
std::optional<T> ReadFile(Services& services, const DataFolder& folder, const std::string& name, bool logLoaded) {
    if (!folder.Exists(name)) {
        services.log().Info("No save data to load");
        return T{};
    }
    std::string error;
    const std::optional<std::string> text = folder.ReadAllText(name, error, kMaxSaveBytes);
    if (!text) {
        services.log().Error("Cannot load the save: " + error);
        return std::nullopt;
    }
    if (logLoaded) services.log().Info("Loaded: " + *text);
    std::optional<T> record = SavingSystem<T>::FromJson(*text, error);
    if (!record) services.log().Error("Cannot load the save: " + folder.PathOf(name) + ": " + error);
    return record;
}

DataFolder FolderOf(const std::string& path) {
    const std::filesystem::path p(path);
    return DataFolder(p.has_parent_path() ? p.parent_path().string() : std::string("."));
}

std::string BaseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

const char* TypeName(const nlohmann::json& value) { return value.type_name(); }

bool ReadInt(const nlohmann::json& object, const char* key, std::int32_t& out, std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) return true;  // missing keys keep their defaults
    if (!it->is_number_integer()) {
        error = std::string("\"") + key + "\" should be an integer, not " + TypeName(*it);
        return false;
    }
    const bool fits = it->is_number_unsigned()
                          ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                          : (it->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                             it->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max());
    if (!fits) {
        error = std::string("\"") + key + "\" is out of the 32-bit range: " + it->dump();
        return false;
    }
    out = static_cast<std::int32_t>(it->get<std::int64_t>());
    return true;
}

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

template <>
std::string SavingSystem<GameModel>::FileName() {
    return "GameModel";
}

template <>
std::string SavingSystem<GameModel>::ToJson(const GameModel& m) {
    // Written by hand: the key order and the compact form are part of the file format.
    auto b = [](bool v) { return v ? "true" : "false"; };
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
    if (json.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!json.is_object()) {
        error = std::string("expected a JSON object, found ") + TypeName(json);
        return std::nullopt;
    }
    GameModel m;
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

template <class T>
std::optional<T> SavingSystem<T>::LoadJsonData(Services& services, const std::string& path) {
    const DataFolder folder = FolderOf(path);
    return ReadFile<T>(services, folder, BaseName(path), false);
}

template class SavingSystem<GameModel>;

}  // namespace gw
