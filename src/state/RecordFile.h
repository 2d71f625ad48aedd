#pragma once
// Loading and saving one record file in the data folder, shared by the profile and promo
// owners: a missing file is a first run; an unreadable one is moved aside, never overwritten.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kh::state {

class RecordFile {
public:
    using Decode = std::function<void(std::span<const std::uint8_t>)>;
    using Encode = std::function<std::vector<std::uint8_t>()>;

    explicit RecordFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // True when the file was there and `decode` took it. False for a first run: no file, or
    // a file that could not be read, which has been moved aside (both logged).
    bool Load(const Decode& decode);

    // Writes atomically; a failure is logged and leaves the previous file. Returns success.
    bool Save(const Encode& encode);

private:
    std::string path_;
    bool blocked_ = false;  // an unreadable file could not be moved aside: never overwrite it
};

// Largest record file we accept; real profiles are a few kilobytes.
inline constexpr std::size_t kMaxRecordFileBytes = 4u << 20;

}  // namespace kh::state
