// Whole-file reads and crash-safe writes in the data folder.
#include "platform/base/data_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace gw {
namespace {

std::string Reason() { return std::strerror(errno); }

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

}  // namespace

std::string DataFolder::PathOf(const std::string& name) const {
    return InMemory() ? name : (std::filesystem::path(root_) / name).string();
}

bool DataFolder::Exists(const std::string& name) const {
    if (InMemory()) return memory_.count(name) != 0;
    std::error_code ec;
    return std::filesystem::exists(PathOf(name), ec);
}

std::optional<std::string> DataFolder::ReadAllText(const std::string& name, std::string& error,
                                                   std::size_t maxBytes) const {
    auto tooLarge = [&](std::uintmax_t size) {
        error = PathOf(name) + ": file is " + std::to_string(size) + " bytes, more than the " +
                std::to_string(maxBytes) + " allowed";
    };
    if (InMemory()) {
        auto it = memory_.find(name);
        if (it == memory_.end()) {
            error = name + ": no such file";
            return std::nullopt;
        }
        if (it->second.size() > maxBytes) {
            tooLarge(it->second.size());
            return std::nullopt;
        }
        return it->second;
    }
    const std::string path = PathOf(name);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a folder, not a file";
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > maxBytes) {
        tooLarge(size);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": " + Reason();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = path + ": read failed";
        return std::nullopt;
    }
    return text.str();
}

bool DataFolder::WriteAllText(const std::string& name, const std::string& text, std::string& error) {
    if (InMemory()) {
        memory_[name] = text;
        return true;
    }
    const std::string path = PathOf(name);
    std::error_code ec;
    std::filesystem::create_directories(root_, ec);
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = temp + ": " + Reason();
        return false;
    }
    const bool written = WriteFully(fd, text) && ::fsync(fd) == 0;
    const std::string writeError = written ? std::string() : Reason();
    if (::close(fd) != 0 || !written) {
        error = temp + ": " + (written ? Reason() : writeError);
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
    return true;
}

}  // namespace gw
