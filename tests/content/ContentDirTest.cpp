// Where the command finds its designer data: `--content-dir`, else $KRAVENHOLT_CONTENT_DIR,
// else the install's share/kravenholt (tests/app/InstallTest), else the source tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A copy of the content whose main menu is titled `title`.
void CopyTitled(const kh::test::TempDir& dir, const std::string& title) {
    // The copy goes into a data subfolder because the content folder given to the command is the
    // parent of data.
    fs::copy(fs::path(KH_CONTENT_DIR) / "data", dir.file("data"), fs::copy_options::recursive);
    std::stringstream text;
    text << std::ifstream(dir.file("data/menu.json")).rdbuf();
    std::string menu = text.str();
    // The 12 characters are the ten letters and their two quotes. If the title is not in the file,
    // find returns npos and replace throws, so the copy cannot silently keep its old title.
    menu.replace(menu.find("\"KRAVENHOLT\""), 12, "\"" + title + "\"");
    std::ofstream(dir.file("data/menu.json")) << menu;
}

TEST(ContentDir, TheOptionComesBeforeTheVariableWhichComesBeforeTheSourceTree) {
    kh::test::TempDir option, variable, data;
    CopyTitled(option, "FROM THE OPTION");
    CopyTitled(variable, "FROM THE VARIABLE");
    // Each row takes away the strongest source left, so the title printed shows which one came
    // next.
    struct Case {
        bool withOption, withVariable;
        const char* title;
    } cases[] = {{true, true, "FROM THE OPTION"}, {false, true, "FROM THE VARIABLE"}, {false, false, "KRAVENHOLT"}};
    for (const auto& c : cases) {
        // The command inherits the variable from this process. It is unset again after the run, so
        // the last row really runs without it.
        if (c.withVariable) ::setenv("KRAVENHOLT_CONTENT_DIR", variable.path().c_str(), 1);
        const auto r = kh::test::RunKravenholt((c.withOption ? "--content-dir " + option.path() + " " : std::string()) +
                                               "app --data-dir " + data.path());
        ::unsetenv("KRAVENHOLT_CONTENT_DIR");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find(std::string("=== ") + c.title + " ===\n"), std::string::npos) << c.title << "\n" << r.out;
    }
}

TEST(ContentDir, AFolderThatIsNotThereIsABadArgument) {
    kh::test::TempDir data;
    // The path lies inside a new empty folder, so it cannot exist. Exit code 2 marks a bad
    // argument; broken data in a folder that exists gives 1.
    const auto r = kh::test::RunKravenholt("--content-dir " + data.file("missing") + " app --data-dir " + data.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("missing"), std::string::npos) << r.err;
}

}  // namespace
