#pragma once
// One plain GET over http or https with a time-out (any other scheme is refused without a
// transfer, redirects are not followed), done on a thread of its own. The main thread polls
// isDone() (a timed sequence does, once a frame); dropping the request aborts it at once. The transfer
// is the web module's (platform/WebTransfer.h), opened by the first real request; without the
// module a request fails as a network error that says so.
//
// A run that must not reach the network installs an answer with Simulate(): requests then
// complete on the next poll with that answer and open no connection.
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/WebTransfer.h"

namespace kh {

class WebRequest {
public:
    static std::unique_ptr<WebRequest> Get(const std::string& url, double timeoutSeconds);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    bool isDone() const { return done_.load(std::memory_order_acquire); }
    // Valid once isDone().
    const WebResult& result() const { return result_; }
    const std::string& url() const { return url_; }

    // Every later request gets `answer` without touching the network; nullopt goes back to
    // real requests. Main thread, between requests.
    static void Simulate(std::optional<WebResult> answer);

private:
    WebRequest(std::string url, double timeoutSeconds);
    void Finish(WebResult result);

    std::string url_;
    double timeout_;
    WebResult result_;
    std::atomic<bool> done_{false};
    std::atomic<bool> abort_{false};
    std::unique_ptr<WebTransfer> transfer_;  // woken to abort
    std::thread worker_;
};

}  // namespace kh
