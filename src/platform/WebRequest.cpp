/*
 * Runs a GET on a worker thread and hands its result to the polling thread through one atomic
 * flag. A simulated answer or a failed start finishes the request inside Get, with no thread
 * started.
 */
#include "platform/WebRequest.h"

#include "platform/Module.h"

namespace kh {

namespace {

std::optional<WebResult>& Simulated() {
    static std::optional<WebResult> answer;
    return answer;
}

}  // namespace

void WebRequest::Simulate(std::optional<WebResult> answer) { Simulated() = std::move(answer); }

std::unique_ptr<WebRequest> WebRequest::Get(const std::string& url, double timeoutSeconds) {
    std::unique_ptr<WebRequest> r(new WebRequest(url, timeoutSeconds));
    if (const auto& answer = Simulated()) {
        r->Finish(*answer);
        return r;
    }
    try {
        r->transfer_.reset(ModuleFunction<decltype(kh_web_transfer)>("web", "kh_web_transfer")());
    } catch (const ModuleError& e) {
        r->Finish({true, 0, e.what()});
        return r;
    }
    if (!r->transfer_) {
        r->Finish({true, 0, "cannot start a transfer"});
        return r;
    }
    r->worker_ = std::thread([p = r.get()] { p->Finish(p->transfer_->Run(p->url_, p->timeout_, p->abort_)); });
    return r;
}

WebRequest::WebRequest(std::string url, double timeoutSeconds) : url_(std::move(url)), timeout_(timeoutSeconds) {}

WebRequest::~WebRequest() {
    // The flag is set before the wake so that the woken transfer sees it; the join keeps the
    // worker from using destroyed members.
    if (worker_.joinable()) {
        abort_ = true;
        transfer_->Wake();
        worker_.join();
    }
}

// The result is written before the release store, so a poller that sees isDone() also sees the
// whole result.
void WebRequest::Finish(WebResult result) {
    result_ = std::move(result);
    done_.store(true, std::memory_order_release);
}

}  // namespace kh
