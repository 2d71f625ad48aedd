// What a run of the command loads: the window (SDL2), the terminal view (ncurses, and SDL2 for
// its sound) and the web request (libcurl) are modules, opened only by the runs that use them. Read from the dynamic
// loader's own record of the files it opened (LD_DEBUG=files).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support/LoopbackHttp.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace {

using kh::test::TempDir;

// The base names of the shared objects that the command's own process opened.
std::set<std::string> LoadedBy(const std::string& args, const std::string& feed, const TempDir& dir) {
    const std::string log = dir.file("ld");
    ::setenv("LD_DEBUG", "files", 1);
    ::setenv("LD_DEBUG_OUTPUT", log.c_str(), 1);
    const auto r = kh::test::RunKravenholtFed(args + " --data-dir " + dir.file("data"), feed);
    ::unsetenv("LD_DEBUG");
    ::unsetenv("LD_DEBUG_OUTPUT");
    EXPECT_NE(r.exitCode, 2) << r.out << r.err;
    // One log per process (the shell and `timeout` write theirs too): the program's is the one
    // that initialised it.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename().string().rfind("ld.", 0) != 0) continue;
        std::stringstream text;
        text << std::ifstream(entry.path()).rdbuf();
        const std::string s = text.str();
        if (s.find(std::string("initialize program: ") + KH_KRAVENHOLT_EXE) == std::string::npos) continue;
        std::set<std::string> names;
        // Lines "file=NAME [0];  needed by ..." and "file=NAME [0];  dynamically loaded by ...".
        for (auto at = s.find("file="); at != std::string::npos; at = s.find("file=", at + 1)) {
            const auto begin = at + 5, end = s.find(' ', begin);
            names.insert(std::filesystem::path(s.substr(begin, end - begin)).filename().string());
        }
        return names;
    }
    ADD_FAILURE() << "no loader log of the program for: " << args;
    return {};
}

bool AnyStartsWith(const std::set<std::string>& names, const std::string& prefix) {
    for (const auto& n : names)
        if (n.rfind(prefix, 0) == 0) return true;
    return false;
}

TEST(LeanProcess, EachRunLoadsOnlyTheModulesItUses) {
    kh::test::LoopbackHttp probe(204);
    ::setenv("KRAVENHOLT_CONNECTIVITY_PROBE_URL", probe.url().c_str(), 1);
    struct Case {
        const char* name;
        std::string args, feed;
        bool window, terminal, web;
    } cases[] = {
        {"headless play", "play --level 1 --autopilot --json", "true", false, false, false},
        {"headless app", "app --press PlayButton --json", "true", false, false, false},
        {"keys from a pipe", "play --level 1 --front terminal", "printf q", false, true, false},
        {"the real probe", "play --level 1 --autopilot --json --net probe", "true", false, false, true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const auto loaded = LoadedBy(c.args, c.feed, dir);
        EXPECT_EQ(loaded.count("kravenholt-window.so") == 1, c.window) << c.name;
        // The terminal view's sound is SDL2's audio too; only the window draws with GL.
        EXPECT_EQ(AnyStartsWith(loaded, "libSDL2"), c.window || c.terminal) << c.name;
        EXPECT_EQ(AnyStartsWith(loaded, "libGL"), c.window) << c.name;
        EXPECT_EQ(loaded.count("kravenholt-terminal.so") == 1, c.terminal) << c.name;
        EXPECT_EQ(AnyStartsWith(loaded, "libncurses"), c.terminal) << c.name;
        EXPECT_EQ(loaded.count("kravenholt-web.so") == 1, c.web) << c.name;
        EXPECT_EQ(AnyStartsWith(loaded, "libcurl"), c.web) << c.name;
        // Text is measured and set with FreeType only in the window.
        EXPECT_EQ(AnyStartsWith(loaded, "libfreetype"), c.window) << c.name;
    }
    ::unsetenv("KRAVENHOLT_CONNECTIVITY_PROBE_URL");
    EXPECT_GE(probe.requests(), 1);  // the probe's run really sent its request
}

// A run reads the designer files of the scenes it can reach and no others: a content folder
// with only a single run's files plays it, and a run that could reach the menu stops at once on
// the missing menu files, before anything is played or saved.
TEST(LeanProcess, ARunReadsOnlyTheDesignerFilesOfTheScenesItCanReach) {
    TempDir content, data;
    std::filesystem::create_directories(content.file("data"));
    for (const char* file :
         {"materials.json", "trucks.json", "offroad_levels.json", "player_defaults.json", "promo_defaults.json", "ui.json"})
        std::filesystem::copy_file(std::filesystem::path(KH_CONTENT_DIR) / "data" / file, content.file("data/") + file);
    const std::string run = "--content-dir " + content.path() + " play --level 1 --autopilot --json --data-dir ";
    const auto one = kh::test::RunKravenholt(run + data.file("one"));
    EXPECT_EQ(one.exitCode, 0) << one.err;
    EXPECT_NE(one.out.find("\"result\":\"won\""), std::string::npos) << one.out;

    const auto next = kh::test::RunKravenholt(run + data.file("next") + " --next");
    EXPECT_EQ(next.exitCode, 1);
    EXPECT_NE(next.err.find("content/data/menu.json: cannot be opened"), std::string::npos) << next.err;
    EXPECT_EQ(next.out, "");
    EXPECT_FALSE(std::filesystem::exists(data.file("next/analytics.jsonl")));
}

}  // namespace
