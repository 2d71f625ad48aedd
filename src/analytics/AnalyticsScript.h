#pragma once
// The event sink through which screens send gameplay and menu events.
#include <optional>
#include <string>

#include "platform/AnalyticsService.h"
#include "platform/Script.h"

class AnalyticsScript : public kh::Script {
public:
    static inline kh::Ref<AnalyticsScript> instance;

    void Awake() override;
    void Start() override;

    // Sends one custom event; a missing name goes out as the empty name.
    void AddEvent(const std::optional<std::string>& EventName, const kh::AnalyticsParams& parameters = {});
};
