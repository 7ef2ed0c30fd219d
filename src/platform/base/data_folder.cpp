// Whole-file reads and crash-safe writes in the data folder.
#include "platform/base/data_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gw {
namespace {

// Stores whole texts by name, in a map when the folder has no root and as files otherwise. A disk
// write goes through a fixed order: clear out dead writers' temporaries, fill and flush a new
// temporary, move a marked target aside, rename the temporary over the target, then flush the
// folder. The kept_ set links SetKeptOnNextWrite to KeepAside, which clears a mark once it has
// been dealt with. Errors come back as text built from errno, which must be read before another
// call changes it.
std::string Reason() { return std::strerror(errno); }

// write may take only part of the data, so this loops over the rest. A signal that interrupts it
// before any byte is written is not a failure, and the call is repeated.
bool WriteFully(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

constexpr const char* kTempMark = ".tmp-";
constexpr const char* kKeptSuffix = ".broken";

// "<name>.tmp-<pid>-<n>": the writer's process id tells a dead writer's leftover from
// a file another running game is writing right now.
std::string TempName(const std::string& name, unsigned counter) {
    // For example, "save.tmp-4242-0" for the name "save", process 4242 and counter 0.
    return name + kTempMark + std::to_string(::getpid()) + "-" + std::to_string(counter);
}

// The writer's process id in a temporary name of `name`, or 0.
pid_t WriterOf(const std::string& fileName, const std::string& name) {
    const std::string prefix = name + kTempMark;
    if (fileName.compare(0, prefix.size(), prefix) != 0) return 0;
    const char* digits = fileName.c_str() + prefix.size();
    char* end = nullptr;
    const long pid = std::strtol(digits, &end, 10);
    // Requires digits followed by '-': "save.tmp-4242-0" gives 4242, while "save.tmp-x" and
    // "save.tmp-42" give 0. Refusing zero and negative numbers matters because kill treats those
    // as process groups.
    if (end == digits || *end != '-' || pid <= 0) return 0;
    return static_cast<pid_t>(pid);
}

// Signal 0 sends nothing and only checks that the process exists. Only ESRCH counts as gone: a
// process of another user fails with EPERM but is alive.
bool IsProcessGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::string DataFolder::PathOf(const std::string& name) const {
    return InMemory() ? name : (std::filesystem::path(root_) / name).string();
}

bool DataFolder::Exists(const std::string& name) const {
    if (InMemory()) return memory_.count(name) != 0;
    struct stat info {};
    // lstat does not follow links, so a link to nothing still counts as there.
    if (::lstat(PathOf(name).c_str(), &info) == 0) return true;
    return errno != ENOENT && errno != ENOTDIR;
}

std::optional<std::string> DataFolder::ReadAllText(const std::string& name, FileReadError& error,
                                                   std::size_t maxBytes) const {
    if (!InMemory()) return ReadRegularFile(PathOf(name), maxBytes, error);
    error = {};
    auto it = memory_.find(name);
    if (it == memory_.end()) {
        error.message = name + ": no such file";
        error.isMissing = true;
        return std::nullopt;
    }
    if (it->second.size() > maxBytes) {
        error.message = name + ": file is " + std::to_string(it->second.size()) + " bytes, more than the " +
                        std::to_string(maxBytes) + " allowed";
        return std::nullopt;
    }
    return it->second;
}

// Marks only the name and touches no file; the mark lasts until a write has dealt with it or it is
// taken back here.
void DataFolder::SetKeptOnNextWrite(const std::string& name, bool isKept) {
    if (isKept) {
        kept_.insert(name);
    } else {
        kept_.erase(name);
    }
}

// Returns true when the caller may go on to replace the target, including when there was no mark
// or no file to keep. keptAs is set only when something was really kept.
bool DataFolder::KeepAside(const std::string& name, std::string& error, std::string* keptAs) {
    if (!kept_.count(name)) return true;
    const std::string keptName = name + kKeptSuffix;
    if (InMemory()) {
        if (auto it = memory_.find(name); it != memory_.end()) {
            memory_[keptName] = it->second;
            if (keptAs) *keptAs = keptName;
        }
        kept_.erase(name);
        return true;
    }
    const std::string path = PathOf(name);
    const std::string keptPath = PathOf(keptName);
    if (std::rename(path.c_str(), keptPath.c_str()) != 0) {
        // A target that does not exist leaves nothing to keep. After any other failure the mark
        // stays, so the next write tries again.
        if (errno != ENOENT) {
            error = path + ": cannot be kept as " + keptPath + " (" + Reason() + "), so it is not written over";
            return false;
        }
    } else if (keptAs) {
        *keptAs = keptPath;
    }
    kept_.erase(name);
    return true;
}

void DataFolder::RemoveStaleTemporaries(const std::string& name) const {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root_, ec)) {
        const pid_t writer = WriterOf(entry.path().filename().string(), name);
        // Temporaries of this process and of running ones are left alone, as they may still be in
        // use.
        if (writer != 0 && writer != ::getpid() && IsProcessGone(writer)) {
            std::filesystem::remove(entry.path(), ec);
        }
    }
}

bool DataFolder::WriteAllText(const std::string& name, const std::string& text, std::string& error,
                              std::string* keptAs) {
    if (InMemory()) {
        // The result can be ignored, because KeepAside never fails in memory.
        KeepAside(name, error, keptAs);
        memory_[name] = text;
        return true;
    }
    const std::string path = PathOf(name);
    std::error_code ec;
    // A failure here is not reported by itself; it shows up when the temporary cannot be opened.
    std::filesystem::create_directories(root_, ec);
    RemoveStaleTemporaries(name);

    // Created exclusively: two games on one folder never share a temporary file.
    std::string temp;
    int fd = -1;
    for (unsigned counter = 0; fd < 0 && counter < 100; ++counter) {
        temp = PathOf(TempName(name, counter));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // Only a name already taken is worth another counter. Any other error would repeat, so it
        // ends the loop with errno intact for the message below.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = temp + ": " + Reason();
        return false;
    }
    // The data must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file.
    const bool written = WriteFully(fd, text) && ::fsync(fd) == 0;
    // Saved now because close may change errno.
    const std::string writeError = written ? std::string() : Reason();
    // close comes first in the condition so that the descriptor is closed even when the write
    // failed.
    if (::close(fd) != 0 || !written) {
        error = temp + ": " + (written ? Reason() : writeError);
        ::unlink(temp.c_str());
        return false;
    }
    // Done only once the new text is complete on disk, so a failed write leaves the old target in
    // place.
    if (!KeepAside(name, error, keptAs)) {
        ::unlink(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = path + ": " + Reason();
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself lives in the folder; without this a power cut could still lose it.
    if (const int dir = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    // Runs last, when the new file is in place under its final name. In-memory writes return
    // earlier and never get here.
    if (afterWrite_) afterWrite_();
    return true;
}

}  // namespace gw
