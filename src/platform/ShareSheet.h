#pragma once
// The system share sheet for plain text, as the Android intent builds it: action "send",
// type "text/plain", a subject and a text, started on the current activity without a chooser.
// Here the share is kept in the application state (tests and the app command read it) and
// logged.
#include <string>

namespace kh {

class AndroidIntent {
public:
    static inline const std::string ACTION_SEND = "android.intent.action.SEND";
    static inline const std::string EXTRA_SUBJECT = "android.intent.extra.SUBJECT";
    static inline const std::string EXTRA_TEXT = "android.intent.extra.TEXT";

    void setAction(const std::string& action) { action_ = action; }
    void setType(const std::string& type) { type_ = type; }
    // Only the two text extras exist here; other keys are ignored.
    void putExtra(const std::string& key, const std::string& value);

    const std::string& action() const { return action_; }
    const std::string& type() const { return type_; }
    const std::string& subject() const { return subject_; }
    const std::string& text() const { return text_; }

private:
    std::string action_, type_, subject_, text_;
};

class CurrentActivity {
public:
    // A text share reaches the share sheet; any other intent is logged and dropped.
    static void startActivity(const AndroidIntent& intent);
};

}  // namespace kh
