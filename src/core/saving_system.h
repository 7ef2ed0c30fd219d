// Writes one record type as a compact JSON file and reads it back.
#pragma once

#include <optional>
#include <string>

namespace gw {

class Services;

// Defined for each saved record type in saving_system.cpp.
template <class T>
class SavingSystem {
public:
    // The file name in the data folder: the record type's name, no extension.
    static std::string FileName();
    static std::string ToJson(const T& record);

    // Replaces the whole file; a failure is logged and the game goes on.
    static void SaveJsonData(Services& services, const T& record);
    static void SaveJsonData(Services& services, const T& record, const std::string& path);

    // A default record when there is no file; nullopt (with one error line in
    // the log) when the file cannot be read or does not hold the record.
    static std::optional<T> LoadJsonData(Services& services);
    static std::optional<T> LoadJsonData(Services& services, const std::string& path);

    // Parses the file text; nullopt with the reason when it is not the record.
    static std::optional<T> FromJson(const std::string& text, std::string& error);
};

}  // namespace gw
