// The application's persistent data folder: whole-file text read and write.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace gw {

// A folder on disk, or kept in memory when the root is empty (headless runs
// without --data-dir must not touch the player's real save).
class DataFolder {
public:
    DataFolder() = default;
    explicit DataFolder(std::string root) : root_(std::move(root)) {}

    // The per-user folder of the desktop game; empty if the system has none.
    static std::string UserRoot();

    const std::string& root() const { return root_; }
    bool InMemory() const { return root_.empty(); }
    std::string PathOf(const std::string& name) const;

    bool Exists(const std::string& name) const;
    // Nullopt with the reason in `error` when the file cannot be read or is
    // larger than maxBytes.
    std::optional<std::string> ReadAllText(const std::string& name, std::string& error,
                                           std::size_t maxBytes = SIZE_MAX) const;
    // Writes a temporary file beside the target, flushes it to disk and
    // renames it over the target, so a crash never leaves a half-written file.
    bool WriteAllText(const std::string& name, const std::string& text, std::string& error);

private:
    std::string root_;
    std::map<std::string, std::string> memory_;
};

}  // namespace gw
