/*
 * Keeps a campaign's run lines and the matching saved profile in step on disk, so that a kill at
 * any point leaves a state to resume from. Resume comes first: it cuts the record to its whole
 * lines, rebuilds the data folder and sets the line count that Append numbers its profiles by.
 * Each Append then adds a new profile, a line and only then drops the old profile.
 */
#include "report/Journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/FileIO.h"

namespace kh::app::report {

namespace fs = std::filesystem;

namespace {

constexpr const char* kProfile = "GameState.Gd";

// A missing file reads as empty text, which makes a campaign not yet begun look like one with no
// lines.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
    throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// The length of the text up to its last whole line, and those lines. A line is whole when it
// ends in a newline and holds one JSON object; the first that is not ends the record.
std::size_t WholeLines(const std::string& text, std::vector<std::string>* lines) {
    // For two whole lines of 3 bytes each and then a torn piece, this ends at 6, the size the file
    // is cut to.
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        std::string line = text.substr(at, end - at);
        if (!nlohmann::json::accept(line)) break;
        if (lines) lines->push_back(std::move(line));
        at = end + 1;
    }
    return at;
}

}  // namespace

Journal::Journal(std::string folder) : folder_(std::move(folder)) {}

std::string Journal::ProfileAfter(std::size_t lines) const {
    return folder_ + "/profile-" + std::to_string(lines) + ".Gd";
}

std::vector<std::string> Journal::ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    WholeLines(Slurp(path), &lines);
    return lines;
}

std::vector<std::string> Journal::Resume() {
    fs::create_directories(folder_);
    std::vector<std::string> lines;
    const std::string text = Slurp(runsPath());
    const std::size_t keep = WholeLines(text, &lines);
    // Without the cut the next line would be glued to the torn one. A new campaign has no file to
    // resize, but there both sizes are 0.
    if (keep != text.size()) fs::resize_file(runsPath(), keep);
    // A line whose profile is missing cannot be resumed from: the campaign starts again.
    if (!lines.empty() && !fs::exists(ProfileAfter(lines.size()))) {
        lines.clear();
        fs::remove(runsPath());
    }
    lines_ = lines.size();
    const std::string data = dataDir();
    // Whatever was saved after the last whole line is thrown away, since that run will be played
    // again.
    fs::remove_all(data);
    fs::create_directories(data);
    if (lines_ > 0) fs::copy_file(ProfileAfter(lines_), data + "/" + kProfile);
    // Sweeps up after a kill inside Append: with 7 lines, profile-8 may lack its line, or
    // profile-6 may not have been removed yet.
    for (const auto& e : fs::directory_iterator(folder_)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("profile-", 0) == 0 && e.path() != fs::path(ProfileAfter(lines_))) fs::remove(e.path());
    }
    return lines;
}

void Journal::Append(const std::string& line) {
    const std::string saved = Slurp(dataDir() + "/" + kProfile);
    WriteFileAtomic(ProfileAfter(lines_ + 1),
                    std::span(reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size()));
    const std::string whole = line + "\n";
    const int fd = ::open(runsPath().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) Fail("cannot open", runsPath());
    // A short write counts as a failure and is not continued; Resume cuts off the part that got
    // out.
    const ssize_t n = ::write(fd, whole.data(), whole.size());
    const bool synced = n == static_cast<ssize_t>(whole.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!synced) Fail("cannot write", runsPath());
    // Before the first line there is no profile-0, and removing a file that does not exist is no
    // error.
    fs::remove(ProfileAfter(lines_));
    ++lines_;
}

void Journal::MarkDone() {
    const std::string mark = "done\n";
    WriteFileAtomic(folder_ + "/done", std::span(reinterpret_cast<const std::uint8_t*>(mark.data()), mark.size()));
}

bool Journal::Done() const { return fs::exists(folder_ + "/done"); }

}  // namespace kh::app::report
