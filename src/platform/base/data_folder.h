// The application's persistent data folder: whole-file text read and write.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/base/file_read.h"

namespace gw {

// A folder on disk, or kept in memory when the root is empty (headless runs
// without --data-dir must not touch the player's real save).
class DataFolder {
public:
    DataFolder() = default;
    explicit DataFolder(std::string root) : root_(std::move(root)) {}

    // The per-user folder of the desktop game; empty, with the reason in
    // `error`, if the system has none.
    static std::string UserRoot(std::string& error);

    const std::string& root() const { return root_; }
    bool InMemory() const { return root_.empty(); }
    std::string PathOf(const std::string& name) const;

    // False only when nothing is there for sure: a path that cannot be looked
    // at (no permission, a link loop) counts as there.
    bool Exists(const std::string& name) const;
    // Nullopt when the file is missing, cannot be read, is not a regular file
    // or is larger than maxBytes.
    std::optional<std::string> ReadAllText(const std::string& name, FileReadError& error,
                                           std::size_t maxBytes = SIZE_MAX) const;

    // Writes a uniquely named temporary file beside the target, flushes it to
    // disk and renames it over the target, so a crash or a second writer never
    // leaves a half-written file. Temporary files of writers that died are removed.
    // When the target is marked kept, it is first renamed to `name.broken`
    // (replacing an older one) and `keptAs` gets that path; if that rename
    // fails nothing is written and the target stays as it is.
    bool WriteAllText(const std::string& name, const std::string& text, std::string& error,
                      std::string* keptAs = nullptr);
    // Marks a file whose contents the reader could not take, so the next write
    // keeps it rather than writing over it.
    void SetKeptOnNextWrite(const std::string& name, bool isKept);
    // Runs after each write that reached the folder: the browser then copies
    // the folder, whole and settled, into its persistent storage.
    void SetAfterWrite(std::function<void()> afterWrite) { afterWrite_ = std::move(afterWrite); }

private:
    bool KeepAside(const std::string& name, std::string& error, std::string* keptAs);
    void RemoveStaleTemporaries(const std::string& name) const;

    std::string root_;
    std::map<std::string, std::string> memory_;
    std::set<std::string> kept_;
    std::function<void()> afterWrite_;
};

}  // namespace gw
