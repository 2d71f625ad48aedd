/*
 * Passes custom events to the platform's analytics through one shared instance, which Awake
 * publishes and Start keeps across scene loads.
 */
#include "analytics/AnalyticsScript.h"

#include "platform/GameObject.h"

void AnalyticsScript::Awake() { instance = this; }

void AnalyticsScript::Start() { kh::GameObject::DontDestroyOnLoad(gameObject()); }

void AnalyticsScript::AddEvent(const std::optional<std::string>& EventName, const kh::AnalyticsParams& parameters) {
    kh::Analytics::CustomEvent(EventName.value_or(std::string{}), parameters);
}
