#pragma once
// The engine's analytics service: custom events with string parameters. Every event is kept
// for tests and appended as one JSON line to analytics.jsonl in the data folder.
#include <string>
#include <utility>
#include <vector>

namespace kh {

// Keys and values in the order given; values are always text.
using AnalyticsParams = std::vector<std::pair<std::string, std::string>>;

struct AnalyticsEvent {
    std::string name;
    AnalyticsParams parameters;
    bool operator==(const AnalyticsEvent&) const = default;
};

class AnalyticsService {
public:
    // Records the event; appends it to `<dataDir>/analytics.jsonl` when a data folder is set.
    // A failed append (a full disk, say) is logged once and does not stop the game.
    void CustomEvent(const std::string& name, const AnalyticsParams& parameters);

    const std::vector<AnalyticsEvent>& events() const { return events_; }
    void Clear() { events_.clear(); }
    void SetDataDir(std::string dir) { dataDir_ = std::move(dir); }

private:
    std::vector<AnalyticsEvent> events_;
    std::string dataDir_;
    bool warned_ = false;
};

class Analytics {
public:
    static void CustomEvent(const std::string& name, const AnalyticsParams& parameters = {});
};

}  // namespace kh
