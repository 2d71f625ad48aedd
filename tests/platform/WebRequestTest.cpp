/*
 * Drives WebRequest against loopback servers and checks how each request ends: by status, network
 * error, refused scheme, abort or simulated answer. Get starts a request, Await polls it to its
 * end, and the result is compared with the expected failure flags and status. The servers count
 * the requests they receive, which shows whether a transfer really reached them or was never
 * opened.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/WebRequest.h"
#include "support/LoopbackHttp.h"

namespace {

using kh::WebRequest;
using kh::test::LoopbackHttp;

kh::WebResult Await(WebRequest& r) {
    // Polls for about 5 s at least (1000 sleeps of 5 ms), well over the 0.3 s time-out used below,
    // so a stuck request fails the test instead of hanging it.
    for (int i = 0; i < 1000 && !r.isDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(r.isDone()) << r.url();
    return r.result();
}

TEST(WebRequest, AnswersErrorsAndTimeOutsFromALoopbackServer) {
    LoopbackHttp ok(200), empty(204), broken(500), missing(404), moved(301), silent(0);
    struct Case {
        const char* name;
        std::string url;
        bool failed;
        bool networkError;
        long status;
    } cases[] = {
        {"200", ok.url(), false, false, 200},
        {"204", empty.url(), false, false, 204},
        {"500", broken.url(), true, false, 500},
        {"404", missing.url(), true, false, 404},
        {"a redirect, not followed", moved.url(), true, false, 301},
        {"closed port", LoopbackHttp::ClosedUrl(), true, true, 0},
        {"never answers", silent.url(), true, true, 0},
    };
    for (auto& c : cases) {
        auto r = WebRequest::Get(c.url, 0.3);
        const auto result = Await(*r);
        // An HTTP error and a network error both count as failed; only the latter has networkError
        // set and status 0.
        EXPECT_EQ(result.failed(), c.failed) << c.name << ": " << result.error;
        EXPECT_EQ(result.networkError, c.networkError) << c.name;
        EXPECT_EQ(result.status, c.status) << c.name;
    }
    EXPECT_EQ(ok.requests(), 1);
    // The request did arrive, so this case timed out waiting for the answer, not while connecting.
    EXPECT_EQ(silent.requests(), 1);
}

// The address is a setting: only http and https are spoken. Another scheme ends at once as a
// network error, opening nothing (a telnet:// transfer would send standard input out).
TEST(WebRequest, AnySchemeButHttpAndHttpsIsRefusedWithoutATransfer) {
    LoopbackHttp listener(200);
    const std::string port = std::to_string(listener.port());
    const std::string urls[] = {"file:///etc/passwd", "file:///dev/zero", "telnet://127.0.0.1:" + port,
                                "dict://127.0.0.1:" + port + "/d:x", "gopher://127.0.0.1:" + port + "/"};
    for (const auto& url : urls) {
        auto r = WebRequest::Get(url, 5);
        const auto result = Await(*r);
        EXPECT_TRUE(result.failed()) << url;
        EXPECT_TRUE(result.networkError) << url;
        EXPECT_EQ(result.status, 0) << url;
    }
    EXPECT_EQ(listener.requests(), 0) << "no connection was opened";
}

TEST(WebRequest, DroppingARequestInFlightAbortsIt) {
    LoopbackHttp silent(0);
    const auto start = std::chrono::steady_clock::now();
    {
        auto r = WebRequest::Get(silent.url(), 30);
        // Wait up to about 2 s for the server to see the request, so that the drop below hits a
        // transfer in flight.
        for (int i = 0; i < 400 && silent.requests() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(r->isDone());
    }
    // Far below the 30 s time-out: the drop woke the transfer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(WebRequest, ASimulatedAnswerOpensNoConnection) {
    LoopbackHttp ok(200);
    WebRequest::Simulate(kh::WebResult{true, 0, "offline"});
    auto r = WebRequest::Get(ok.url(), 1);
    // Cleared before the assertions, since a failing ASSERT_TRUE returns early and would leave the
    // simulation set for later tests.
    WebRequest::Simulate(std::nullopt);
    ASSERT_TRUE(r->isDone());
    EXPECT_TRUE(r->result().failed());
    // Gives a stray connection time to show up in the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ok.requests(), 0);
}

}  // namespace
