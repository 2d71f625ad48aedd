#pragma once
// The development log: plain text lines, one per call, as the game writes them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kh {

class Log {
public:
    using Sink = std::function<void(std::string_view line)>;

    // Writes one line to every sink; with no sink installed the line goes to stderr.
    static void Write(std::string_view line);

    // Adds a sink and returns its id for RemoveSink. Sinks are called in the order added.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

private:
    struct Entry {
        int id;
        Sink sink;
    };
    static std::vector<Entry>& Sinks();
};

// Collects every line written while it lives; tests assert on Lines().
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(std::string_view line) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    int id_;
};

}  // namespace kh
