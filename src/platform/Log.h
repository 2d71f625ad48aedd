#pragma once
// The development log: plain text lines, one per call, as the game writes them.
#include <fmt/core.h>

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
    // Formats and writes a line, only when someone would read it: lines written every step
    // cost nothing in a run that drops the log.
    template <class... Args>
    static void Format(fmt::format_string<Args...> format, Args&&... args) {
        if (Listening()) Write(fmt::vformat(format, fmt::make_format_args(args...)));
    }
    // False only when every sink installed drops its lines. Kept as the sinks change: lines
    // written every step ask it.
    static bool Listening() { return listening_; }

    // Adds a sink and returns its id for RemoveSink. Sinks are called in the order added; an
    // empty sink drops every line.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

private:
    struct Entry {
        int id;
        Sink sink;
    };
    static std::vector<Entry>& Sinks();
    static void Relisten();
    static inline bool listening_ = true;  // no sink yet: lines go to stderr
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
