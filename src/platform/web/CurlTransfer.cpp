// The web module: the web request's transfer over libcurl's multi interface, so that a
// request dropped in flight is woken and aborted at once.
#include <curl/curl.h>

#include <mutex>

#include "platform/WebTransfer.h"

namespace kh {

namespace {

class CurlTransfer final : public WebTransfer {
public:
    explicit CurlTransfer(CURLM* multi) : multi_(multi) {}
    ~CurlTransfer() override { curl_multi_cleanup(multi_); }
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    void Wake() override { curl_multi_wakeup(multi_); }

    WebResult Run(const std::string& url, double timeoutSeconds, const std::atomic<bool>& abort) override {
        CURL* easy = curl_easy_init();
        if (!easy) return {true, 0, "cannot start a transfer"};
        // The address is a setting: a file:// one would read local files (and /dev/zero for
        // ever), telnet:// would send standard input to the remote end. No limit, no transfer.
        if (curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") != CURLE_OK ||
            curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") != CURLE_OK) {
            curl_easy_cleanup(easy);
            return {true, 0, "cannot limit the transfer to http and https"};
        }
        WebResult r;
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000));
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        // Only the status matters: the body is read and dropped.
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t n, void*) { return size * n; });
        curl_multi_add_handle(multi_, easy);
        int running = 1;
        CURLcode code = CURLE_OK;
        bool finished = false;
        while (!abort) {
            if (curl_multi_perform(multi_, &running) != CURLM_OK) break;
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left))
                if (msg->msg == CURLMSG_DONE) {
                    code = msg->data.result;
                    finished = true;
                }
            if (finished || !running) break;
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        if (abort) {
            r = {true, 0, "aborted"};
        } else if (!finished || code != CURLE_OK) {
            r = {true, 0, finished ? curl_easy_strerror(code) : "transfer stopped"};
        } else {
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
            if (r.failed()) r.error = "HTTP " + std::to_string(r.status);
        }
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);
        return r;
    }

private:
    CURLM* multi_;
};

}  // namespace

}  // namespace kh

extern "C" kh::WebTransfer* kh_web_transfer() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURLM* multi = curl_multi_init();
    return multi ? new kh::CurlTransfer(multi) : nullptr;
}
