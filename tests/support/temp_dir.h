// A fresh folder under the system temp folder, removed with the object.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace gw::test {

// Each object makes its own empty folder and deletes it with its contents on destruction, so files
// written through it last only as long as the object does.
class TempDir {
public:
    TempDir() {
        static int counter = 0;
        // The process id keeps parallel test runs apart, and the counter separates several folders
        // within one process.
        path_ = std::filesystem::temp_directory_path() /
                ("gw_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // The error-code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path() const { return path_.string(); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name, std::ios::binary) << text;
        return File(name);
    }
    // A file that can't be opened reads as empty text; use Exists to tell the two apart.
    std::string Read(const std::string& name) const {
        std::string text;
        if (FILE* f = std::fopen((path_ / name).c_str(), "rb")) {
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
            std::fclose(f);
        }
        return text;
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

private:
    std::filesystem::path path_;
};

}  // namespace gw::test
