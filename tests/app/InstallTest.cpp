// The install: `cmake --install` into a fresh prefix gives a command that runs from there alone.
// The source tree's content is hidden from the installed command (a private mount over it, in a
// mount namespace of its own, so the other tests running meanwhile still see it).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

struct Shell {
    int exitCode = -1;
    std::string out, err;
};

Shell Sh(const std::string& command) {
    const kh::test::TempDir errors;
    Shell r;
    if (FILE* p = popen(("(" + command + ") 2>'" + errors.file("err") + "'").c_str(), "r")) {
        std::array<char, 4096> buf{};
        std::size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
        const int status = pclose(p);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    r.err = Read(errors.file("err"));
    return r;
}

// `command` run where the source tree's content folder is an empty one: as root in a mount
// namespace of its own, else as root of a user namespace. Empty when neither can be made here.
std::string WithoutSourceContent(const std::string& command) {
    const std::string hide = "mount -t tmpfs kh-hidden '" + std::string(KH_CONTENT_DIR) + "' && test ! -e '" +
                             KH_CONTENT_DIR + "/data' && " + command;
    for (const char* unshare : {"unshare --mount --propagation private", "unshare --user --map-root-user --mount"})
        if (Sh(std::string(unshare) + " sh -c 'mount -t tmpfs kh-probe /mnt'").exitCode == 0)
            return std::string(unshare) + " sh -c \"" + hide + "\"";
    return "";
}

TEST(Install, TheInstalledCommandPlaysLevelOneAndOpensTheMenuWithTheSourceTreeOutOfReach) {
    kh::test::TempDir dir;
    const fs::path prefix = dir.file("prefix");
    const Shell install =
        Sh("'" + std::string(KH_CMAKE) + "' --install '" + KH_BUILD_DIR + "' --prefix '" + prefix.string() + "'");
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;

    // The command, its modules, the designer data (every file of the source's), the menu entry
    // with its icon, the man page and the README.
    for (const char* file :
         {"bin/kravenholt", "lib/kravenholt/kravenholt-window.so", "lib/kravenholt/kravenholt-terminal.so",
          "lib/kravenholt/kravenholt-web.so", "share/applications/kravenholt.desktop",
          "share/icons/hicolor/scalable/apps/kravenholt.svg", "share/man/man6/kravenholt.6.gz",
          "share/doc/kravenholt/README.md"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    for (const char* part : {"data", "icons"})
        for (const auto& source : fs::directory_iterator(fs::path(KH_CONTENT_DIR) / part))
            EXPECT_EQ(Read(prefix / "share/kravenholt" / part / source.path().filename()), Read(source.path()))
                << part << "/" << source.path().filename();
    const std::string entry = Read(prefix / "share/applications/kravenholt.desktop");
    EXPECT_NE(entry.find("\nExec=kravenholt app --front window\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=kravenholt\n"), std::string::npos) << entry;
    if (Sh("command -v desktop-file-validate").exitCode == 0) {
        const Shell valid =
            Sh("desktop-file-validate '" + (prefix / "share/applications/kravenholt.desktop").string() + "'");
        EXPECT_EQ(valid.exitCode, 0) << valid.out << valid.err;
    }

    const std::string exe = (prefix / "bin/kravenholt").string();
    const std::string data = " --data-dir '" + dir.file("data") + "' ";
    const std::string played = WithoutSourceContent("'" + exe + "'" + data + "play --level 1 --autopilot --json");
    if (played.empty()) GTEST_SKIP() << "no mount namespace can be made here to hide the source tree's content";
    // The build's own command, which falls back on the source tree, finds nothing there.
    const Shell unhidden =
        Sh(WithoutSourceContent("'" + std::string(KH_KRAVENHOLT_EXE) + "'" + data + "play --level 1"));
    EXPECT_EQ(unhidden.exitCode, 1);
    EXPECT_NE(unhidden.err.find(".json: cannot be opened"), std::string::npos) << unhidden.err;

    const Shell play = Sh(played);
    ASSERT_EQ(play.exitCode, 0) << play.out << play.err;
    const auto summary = nlohmann::json::parse(play.out);
    EXPECT_EQ(summary["result"], "won");
    EXPECT_EQ(summary["pieces"]["delivered"], summary["pieces"]["loaded"]);

    const Shell menu = Sh(WithoutSourceContent("'" + exe + "'" + data + "app --json"));
    ASSERT_EQ(menu.exitCode, 0) << menu.out << menu.err;
    const auto screen = kh::test::JsonLines(menu.out).at(0);
    EXPECT_EQ(screen["scene"], "UIScene");
    EXPECT_EQ(screen["menu"], "MAIN_MENU");

    // The window opens from the install alone: its art (each picture is read as it opens) and the
    // font, and draws the main menu with a picture for every sprite.
    if (Sh("command -v xvfb-run && command -v Xvfb").exitCode != 0) return;
    const std::string script = dir.file("window.script"), shot = dir.file("menu.png");
    std::ofstream(script) << "until MAIN_MENU\nshot " << shot << "\nquit\n";
    const Shell window =
        Sh(WithoutSourceContent("LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 timeout -k 10 120 "
                                "xvfb-run -a -s '-screen 0 1280x800x24 -noreset' '" +
                                exe + "'" + data + "app --front window --window-script '" + script + "'"));
    ASSERT_EQ(window.exitCode, 0) << window.out << window.err;
    const auto marks = nlohmann::json::parse(std::ifstream(shot + ".json"));
    EXPECT_EQ(marks["screen"], "UIScene · MAIN_MENU");
    EXPECT_TRUE(marks["missingPictures"].empty()) << marks["missingPictures"];
}

}  // namespace
