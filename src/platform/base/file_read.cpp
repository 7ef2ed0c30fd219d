// Bounded whole-file reads.
#include "platform/base/file_read.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gw {
namespace {

// Reads a file in one go while refusing anything that is not a regular file within the size limit.
// ReadRegularFile opens the path once and makes its checks on that descriptor, then reads to the
// end. The small owner class closes the descriptor on every return path, and cannot be copied
// because two owners would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// isAtLeast is for when reading stopped early and the full size is unknown: a limit of 100 then
// gives "over 100 bytes, more than the 100 allowed".
std::string TooLarge(const std::string& path, std::size_t size, std::size_t maxBytes, bool isAtLeast) {
    return path + ": file is " + (isAtLeast ? "over " : "") + std::to_string(size) + " bytes, more than the " +
           std::to_string(maxBytes) + " allowed";
}

}  // namespace

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes, FileReadError& error) {
    error = {};
    // Non-blocking so that opening a FIFO returns at once instead of waiting for a writer.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        // ENOTDIR means a parent in the path is not a folder, so the file cannot exist either.
        error.isMissing = errno == ENOENT || errno == ENOTDIR;
        error.message = path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    // Asks the open descriptor, not the path, so the answer is about the very file read below even
    // if the path is replaced meanwhile.
    if (::fstat(fd.get(), &info) != 0) {
        error.message = path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // Opening a folder for reading succeeds, so it has to be caught here.
    if (S_ISDIR(info.st_mode)) {
        error.message = path + ": is a folder, not a file";
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        error.message = path + ": is not a regular file";
        return std::nullopt;
    }
    const auto claimed = static_cast<std::size_t>(info.st_size);
    // Refuses a file that admits to being too large before any of it is read.
    if (claimed > maxBytes) {
        error.message = TooLarge(path, claimed, maxBytes, false);
        return std::nullopt;
    }
    // The size may be wrong (a file still growing, a kernel file that says 0): read
    // until the end, but never past the limit.
    std::string text;
    char buffer[16384];
    while (true) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error.message = path + ": " + std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        // Checked after each piece, so a file that outgrows its claimed size cannot fill memory.
        if (text.size() > maxBytes) {
            error.message = TooLarge(path, maxBytes, maxBytes, true);
            return std::nullopt;
        }
    }
    return text;
}

}  // namespace gw
