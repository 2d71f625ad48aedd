#pragma once
// The game's development log is for developers: on stderr with --log, else dropped, so it
// never mixes into the player's printout or the JSON.
#include <fmt/core.h>
#include <string_view>

#include "platform/Log.h"

namespace kh::app {

class LogRoute {
public:
    explicit LogRoute(bool show)
        : id_(Log::AddSink(show ? Log::Sink([](std::string_view line) { fmt::print(stderr, "log: {}\n", line); })
                                : Log::Sink())) {}
    ~LogRoute() { Log::RemoveSink(id_); }
    LogRoute(const LogRoute&) = delete;
    LogRoute& operator=(const LogRoute&) = delete;

private:
    int id_;
};

}  // namespace kh::app
