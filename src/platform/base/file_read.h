// Whole-file reads that only take regular files of a bounded size.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace gw {

struct FileReadError {
    std::string message;     // "<path>: <reason>"
    bool isMissing = false;  // nothing at the path (or a link to nothing)
};

// The whole text of the regular file at `path` (links are followed), or
// nullopt when it is missing, unreadable, not a regular file (folder, FIFO,
// device) or larger than maxBytes. Never blocks on a FIFO, never reads more
// than maxBytes + 1 bytes whatever size the file claims.
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes, FileReadError& error);

}  // namespace gw
