#pragma once
// One plain GET over http or https with a time-out, done on a thread of its own; any other
// scheme (file, telnet, ...) is refused without a transfer, and redirects are not followed.
// The main thread polls isDone() (a timed sequence does, once a frame); dropping the request
// aborts it at once.
//
// A run that must not reach the network installs an answer with Simulate(): requests then
// complete on the next poll with that answer and open no connection.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace kh {

struct WebResult {
    bool networkError = false;  // no answer: refused, unreachable, timed out, aborted
    long status = 0;            // HTTP status when an answer came
    std::string error;          // what went wrong, for the log
    // A network error or any answer but a success (2xx): a redirect or an error page is no
    // proof of a way out.
    bool failed() const { return networkError || status < 200 || status >= 300; }
};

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
    void Perform();

    std::string url_;
    double timeout_;
    WebResult result_;
    std::atomic<bool> done_{false};
    std::atomic<bool> abort_{false};
    void* multi_ = nullptr;  // the transfer's handle set, woken to abort
    std::thread worker_;
};

}  // namespace kh
