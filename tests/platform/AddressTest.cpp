/*
 * Checks the way an address takes from the game to the desktop. IsOpenableAddress decides whether
 * it may be opened, Application::OpenURL logs the outcome and hands accepted addresses to the
 * app's urlOpener, and DesktopOpener starts a program with the address. PrintableAddress shapes
 * the text for the log, while the opener and openedUrls get the address unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Address.h"
#include "platform/Application.h"
#include "platform/DesktopOpener.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "support/TempDir.h"

namespace kh::test {
namespace {

TEST(Address, OnlyHttpsWithAHostAndStoreAppAddressesAreOpenable) {
    struct Case {
        const char* url;
        bool ok;
    };
    // The scheme is compared without regard to case. For https, a host must remain once the user
    // part and the port are taken away: "user@:443" leaves nothing, while in "[::1]:443" the
    // colons inside the brackets belong to the host. A blank or a line break refuses an address
    // whose host is fine.
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=a.b", true},
        {"HTTPS://example.com", true},
        {"market://details?id=a.b", true},
        {"http://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;end", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        // No host: only a user part or a port.
        {"https://@", false},
        {"https://:443", false},
        {"https://user@:443/x", false},
        {"https://@/path", false},
        {"https://?q", false},
        {"https://user:pw@example.com/x", true},
        {"https://example.com:8443/x", true},
        {"https://[::1]:443/", true},
        {"https:example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nInjected line", false},
        {"", false},
        {"-https://example.com", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsOpenableAddress(c.url), c.ok) << c.url;
}

TEST(Address, AnotherSchemeIsRefusedWithALoggedLineAndNothingOpened) {
    Engine engine;
    std::vector<std::string> handed;
    // Stands in for the desktop opener and records what it is given, so no program is started.
    engine.app().urlOpener = [&](const std::string& u) { handed.push_back(u); };
    LogCapture log;
    Application::OpenURL("file:///etc/passwd");
    // Scheme and host are fine here; the escape byte alone gets it refused. The log shows that
    // byte as the four characters \x1b.
    Application::OpenURL("https://example.com/\x1b[2J");
    EXPECT_TRUE(handed.empty());
    EXPECT_TRUE(engine.app().openedUrls.empty());
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Refused to open address file:///etc/passwd",
                                                     "Refused to open address https://example.com/\\x1b[2J"}));
    Application::OpenURL("https://example.com/ok");
    EXPECT_EQ(handed, std::vector<std::string>{"https://example.com/ok"});
    EXPECT_TRUE(log.Contains("Open URL https://example.com/ok"));
}

// Nothing an address holds steers the terminal or the text around it when it is printed.
TEST(Address, PrintingEscapesControlsDirectionMarksAndBrokenBytes) {
    struct Case {
        std::string url, printed;
    };
    const Case cases[] = {
        {"https://example.com/a-b_c~d?e=%20f", "https://example.com/a-b_c~d?e=%20f"},
        {"https://example.com/\x1b[2J\x7f", "https://example.com/\\x1b[2J\\x7f"},
        {"https://example.com/\xe2\x80\xaegpj.exe", "https://example.com/\\u{202e}gpj.exe"},  // right-to-left override
        {"https://x/\xe2\x81\xa6\xe2\x80\x8f\xd8\x9c\xef\xbb\xbf\xc2\x85",
         "https://x/\\u{2066}\\u{200f}\\u{061c}\\u{feff}\\u{0085}"},
        {"https://x/\xc3\xa9\xe6\x97\xa5", "https://x/\xc3\xa9\xe6\x97\xa5"},  // letters stay as they are
        {"https://x/\xff\xe2\x80", "https://x/\\xff\\xe2\\x80"},               // no UTF-8: byte by byte
        {"https://x/\xc0\xaf", "https://x/\\xc0\\xaf"},                        // an overlong '/'
    };
    for (const auto& c : cases) EXPECT_EQ(PrintableAddress(c.url), c.printed) << c.printed;
    // The log line of an address opened carries the escaped form.
    Engine engine;
    LogCapture log;
    Application::OpenURL("https://example.com/\xe2\x80\xaetxt.exe");
    // A direction mark does not get an address refused. The record keeps its raw bytes and the log
    // line alone is escaped.
    EXPECT_EQ(engine.app().openedUrls, std::vector<std::string>{"https://example.com/\xe2\x80\xaetxt.exe"});
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Open URL https://example.com/\\u{202e}txt.exe"});
}

// The address reaches the opener as one argument: nothing in it runs as a command.
TEST(DesktopOpener, HandsTheAddressOverAsOneArgumentWithoutAShell) {
    TempDir dir;
    const std::string script = dir.file("opener.sh"), out = dir.file("args.txt");
    {
        // The inner block closes the stream, so the script is complete on disk before it is run.
        std::ofstream s(script);
        // The script writes its argument count and then each argument on a line of its own, so an
        // address split in two would show as a count above 1.
        s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out << "'\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // A shell would split this at the ';', expand ${IFS} to a blank and create the file "pwned".
    // Passed as a plain argument, it arrives letter for letter.
    const std::string url = "https://example.com/a;touch${IFS}" + dir.file("pwned") + "&b=$(id)";
    DesktopOpener(script)(url);
    // Read straight after the call, which works because the opener comes back after the program
    // has finished.
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("pwned")));
}

TEST(DesktopOpener, AProgramThatCannotStartIsLogged) {
    LogCapture log;
    DesktopOpener("/nonexistent/kh-opener")("https://example.com");
    // Stops the test here if there is no line, since the next check reads Lines()[0].
    ASSERT_EQ(log.Lines().size(), 1u);
    // rfind from position 0 is a prefix test; the reason that follows the program's name is left
    // open.
    EXPECT_EQ(log.Lines()[0].rfind("Could not start /nonexistent/kh-opener", 0), 0u) << log.Lines()[0];
}

}  // namespace
}  // namespace kh::test
