/*
 * Keeps each event in memory, then writes it as a JSON line; without a data folder it stops after
 * the first step.
 */
#include "platform/AnalyticsService.h"

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/FileIO.h"
#include "platform/Log.h"

namespace kh {

void AnalyticsService::CustomEvent(const std::string& name, const AnalyticsParams& parameters) {
    events_.push_back({name, parameters});
    if (dataDir_.empty()) return;
    nlohmann::ordered_json line;
    line["event"] = name;
    // Without this an event that has no parameters would lack the key.
    line["parameters"] = nlohmann::ordered_json::object();
    for (const auto& [k, v] : parameters) line["parameters"][k] = v;
    const std::string path = dataDir_ + "/analytics.jsonl";
    try {
        // Text that is not valid UTF-8 gets replacement characters; by default dump would throw on
        // it.
        AppendToFile(path, line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n');
    } catch (const FileError& e) {
        if (!warned_) Log::Write(std::string("analytics: ") + e.what());
        warned_ = true;
    }
}

void Analytics::CustomEvent(const std::string& name, const AnalyticsParams& parameters) {
    Engine::Current().analytics().CustomEvent(name, parameters);
}

}  // namespace kh
