/*
 * Sends each line to the installed sinks in order, or to stderr when there are none. AddSink and
 * RemoveSink both finish with Relisten, which refreshes the flag that Format tests before it
 * formats.
 */
#include "platform/Log.h"

#include <algorithm>
#include <cstdio>

namespace kh {

std::vector<Log::Entry>& Log::Sinks() {
    static std::vector<Entry> sinks;
    return sinks;
}

void Log::Write(std::string_view line) {
    auto& sinks = Sinks();
    if (sinks.empty()) {
        // A string_view need not end in a null, so its length goes along as the precision.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        return;
    }
    for (auto& e : sinks)
        if (e.sink) e.sink(line);
}

void Log::Relisten() {
    const auto& sinks = Sinks();
    listening_ = sinks.empty() || std::any_of(sinks.begin(), sinks.end(), [](const Entry& e) { return bool(e.sink); });
}

int Log::AddSink(Sink sink) {
    static int next = 1;
    Sinks().push_back({next, std::move(sink)});
    Relisten();
    return next++;
}

void Log::RemoveSink(int id) {
    auto& sinks = Sinks();
    sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [id](const Entry& e) { return e.id == id; }),
                sinks.end());
    Relisten();
}

// The sink holds `this`, which is why copying is deleted; lines_ is declared before id_ and so
// exists before the sink is installed.
LogCapture::LogCapture() : id_(Log::AddSink([this](std::string_view l) { lines_.emplace_back(l); })) {}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace kh
