#pragma once
// A temporary data folder for a benchmark, removed at the end.
#include <filesystem>
#include <string>
#include <unistd.h>

namespace kh::bench {

class TempDir {
public:
    // `name` tells apart the folders one benchmark keeps at the same time.
    explicit TempDir(const std::string& name = "")
        : path_(std::filesystem::temp_directory_path() / ("kh-bench-" + std::to_string(::getpid()) + name)) {
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

}  // namespace kh::bench
