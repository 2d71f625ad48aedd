/*
 * Collects the fields of a text share in an intent and, when it is started, records the share in
 * the engine's application state.
 */
#include "platform/ShareSheet.h"

#include "platform/Engine.h"
#include "platform/Log.h"

namespace kh {

void AndroidIntent::putExtra(const std::string& key, const std::string& value) {
    if (key == EXTRA_SUBJECT) subject_ = value;
    if (key == EXTRA_TEXT) text_ = value;
}

void CurrentActivity::startActivity(const AndroidIntent& intent) {
    // Both fields must match exactly; an intent whose action or type was never set ends here too.
    if (intent.action() != AndroidIntent::ACTION_SEND || intent.type() != "text/plain") {
        Log::Write("No activity for " + intent.action() + " " + intent.type());
        return;
    }
    Log::Write("Share \"" + intent.subject() + "\": " + intent.text());
    Engine::Current().app().shares.push_back({intent.subject(), intent.text()});
}

}  // namespace kh
