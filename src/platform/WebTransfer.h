#pragma once
// What a web request's transfer answers, and the transfer itself. The transfer lives in the
// web module (kravenholt-web.so, over libcurl), opened by the first real request, so that a
// run that never sends one never loads curl.
#include <atomic>
#include <string>

namespace kh {

struct WebResult {
    bool networkError = false;  // no answer: refused, unreachable, timed out, aborted
    long status = 0;            // HTTP status when an answer came
    std::string error;          // what went wrong, for the log
    // A network error or any answer but a success (2xx): a redirect or an error page is no
    // proof of a way out.
    bool failed() const { return networkError || status < 200 || status >= 300; }
};

// One GET. Made on the requesting thread and run on the request's own; Wake() may be called
// from any thread while Run() is going and makes it look at `abort` at once.
class WebTransfer {
public:
    virtual ~WebTransfer() = default;
    virtual WebResult Run(const std::string& url, double timeoutSeconds, const std::atomic<bool>& abort) = 0;
    virtual void Wake() = 0;
};

}  // namespace kh

// The web module's entry: a new transfer, or nullptr when none can be started.
extern "C" kh::WebTransfer* kh_web_transfer();
