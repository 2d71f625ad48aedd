#include "platform/WebRequest.h"

#include <curl/curl.h>
#include <mutex>

namespace kh {

namespace {

std::optional<WebResult>& Simulated() {
    static std::optional<WebResult> answer;
    return answer;
}

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

void WebRequest::Simulate(std::optional<WebResult> answer) { Simulated() = std::move(answer); }

std::unique_ptr<WebRequest> WebRequest::Get(const std::string& url, double timeoutSeconds) {
    std::unique_ptr<WebRequest> r(new WebRequest(url, timeoutSeconds));
    if (const auto& answer = Simulated()) {
        r->result_ = *answer;
        r->done_.store(true, std::memory_order_release);
        return r;
    }
    GlobalInit();
    r->multi_ = curl_multi_init();
    if (!r->multi_) {
        r->result_ = {true, 0, "cannot start a transfer"};
        r->done_.store(true, std::memory_order_release);
        return r;
    }
    r->worker_ = std::thread([p = r.get()] { p->Perform(); });
    return r;
}

WebRequest::WebRequest(std::string url, double timeoutSeconds) : url_(std::move(url)), timeout_(timeoutSeconds) {}

WebRequest::~WebRequest() {
    if (worker_.joinable()) {
        abort_ = true;
        curl_multi_wakeup(static_cast<CURLM*>(multi_));
        worker_.join();
    }
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void WebRequest::Perform() {
    auto* multi = static_cast<CURLM*>(multi_);
    CURL* easy = curl_easy_init();
    WebResult r;
    if (!easy) {
        r = {true, 0, "cannot start a transfer"};
    } else if (curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") != CURLE_OK ||
               curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") != CURLE_OK) {
        // The address is a setting: a file:// one would read local files (and /dev/zero for
        // ever), telnet:// would send standard input to the remote end. No limit, no transfer.
        r = {true, 0, "cannot limit the transfer to http and https"};
        curl_easy_cleanup(easy);
    } else {
        curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_ * 1000));
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        // Only the status matters: the body is read and dropped.
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t n, void*) { return size * n; });
        curl_multi_add_handle(multi, easy);
        int running = 1;
        CURLcode code = CURLE_OK;
        bool finished = false;
        while (!abort_) {
            if (curl_multi_perform(multi, &running) != CURLM_OK) break;
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left))
                if (msg->msg == CURLMSG_DONE) {
                    code = msg->data.result;
                    finished = true;
                }
            if (finished || !running) break;
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        if (abort_) {
            r = {true, 0, "aborted"};
        } else if (!finished || code != CURLE_OK) {
            r = {true, 0, finished ? curl_easy_strerror(code) : "transfer stopped"};
        } else {
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
            if (r.failed()) r.error = "HTTP " + std::to_string(r.status);
        }
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
    }
    result_ = std::move(r);
    done_.store(true, std::memory_order_release);
}

}  // namespace kh
