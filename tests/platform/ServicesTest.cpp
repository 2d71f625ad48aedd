/*
 * Checks services reached mostly through static calls: random numbers, the data folder, deployment
 * settings, widgets and requests to the application. Tests of the random numbers, widgets and
 * application build an Engine first, and what a static call such as Application::OpenURL does is
 * then read back from that engine. Settings overrides and environment variables belong to the
 * whole process, so the settings tests clear the overrides at their end and the data folder test
 * puts its variables back. The settings tests write a real file into a temporary folder, load it,
 * then read a value or the text of the exception.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/Ui.h"
#include "support/TempDir.h"

namespace kh {
namespace {

TEST(RandomNumbers, IntegerRangesExcludeTheTopFloatRangesIncludeBothEndsAndSeedsRepeat) {
    Engine engine;
    Random::InitState(7);
    std::set<int> seen;
    // With 2000 draws over three values, missing one is next to impossible, so the set shows both
    // that 502 comes up and that 503 does not.
    for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(500, 503));
    EXPECT_EQ(seen, (std::set<int>{500, 501, 502}));
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its lower end";
    // The bounds start on the wrong sides of the range, so the first draw replaces both: 0.3 is
    // below 1 and above 0.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        float f = Random::Range(0.25f, 0.5f);
        lo = std::min(lo, f), hi = std::max(hi, f);
    }
    EXPECT_GE(lo, 0.25f);
    EXPECT_LE(hi, 0.5f);
    Random::InitState(42);
    const int a = Random::Range(0, 1000000);
    Random::InitState(42);
    EXPECT_EQ(Random::Range(0, 1000000), a);
}

TEST(DataFolder, CommandLineThenVariableThenXdgThenHomeAndNoTrailingSeparator) {
    const char* keep[] = {"KRAVENHOLT_DATA_DIR", "XDG_DATA_HOME", "HOME"};
    std::vector<std::optional<std::string>> saved;
    // An unset variable is kept as nullopt, apart from one set to an empty string, so that the
    // loop at the end can unset it again.
    for (auto* k : keep) saved.push_back(std::getenv(k) ? std::optional<std::string>(std::getenv(k)) : std::nullopt);
    setenv("KRAVENHOLT_DATA_DIR", "/var/kh/", 1);
    setenv("XDG_DATA_HOME", "/xdg", 1);
    setenv("HOME", "/home/p", 1);
    // All three variables are set here, so this shows the command line beating them, and both
    // trailing slashes being dropped.
    EXPECT_EQ(ResolveDataDir("/cli/dir//"), "/cli/dir");
    EXPECT_EQ(ResolveDataDir(""), "/var/kh");
    unsetenv("KRAVENHOLT_DATA_DIR");
    // The XDG and home folders are shared with other programs, so a folder name is added to them;
    // the command line and the game's own variable are taken as the folder itself.
    EXPECT_EQ(ResolveDataDir(""), "/xdg/kravenholt");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(ResolveDataDir(""), "/home/p/.local/share/kravenholt");
    // The checks above are EXPECTs, which do not return on failure, so the variables are restored
    // either way.
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i])
            setenv(keep[i], saved[i]->c_str(), 1);
        else
            unsetenv(keep[i]);
    }
}

TEST(DeploymentSettings, FileThenVariableOverrideTheDefaultsAndBadFilesAreRefused) {
    test::TempDir dir;
    // Read before anything is overridden, to compare with the value after ClearOverrides.
    const std::string host = Settings::Get("store_host");
    { std::ofstream(dir.file("settings.json")) << R"({"store_host": "store.test"})"; }
    // The braces above close the stream, so the whole text is in the file before it is read.
    Settings::LoadOverrides(dir.path());
    EXPECT_EQ(Settings::Get("store_host"), "store.test");
    // Set after the file was loaded and seen without loading again.
    setenv("KRAVENHOLT_STORE_HOST", "env.test", 1);
    EXPECT_EQ(Settings::Get("store_host"), "env.test") << "the variable wins";
    unsetenv("KRAVENHOLT_STORE_HOST");
    EXPECT_THROW(Settings::Get("no_such_setting"), std::out_of_range);

    // The last two texts begin with a valid object: whatever follows it must be refused too, not
    // ignored.
    const std::pair<const char*, const char*> bad[] = {{R"({"nope": "x"})", "unknown setting"},
                                                       {R"({"store_host": 3})", "must be a string"},
                                                       {"[1, 2]", "expected an object"},
                                                       {"{oops", "not valid JSON"},
                                                       {R"({"store_host": "a"} {"store_host": "b"})", "not valid JSON"},
                                                       {R"({"store_host": "a"} trailing)", "not valid JSON"}};
    for (auto [text, message] : bad) {
        { std::ofstream(dir.file("settings.json")) << text; }
        try {
            Settings::LoadOverrides(dir.path());
            // Reached only when nothing was thrown, since a refusal jumps to the handler.
            ADD_FAILURE() << text << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(dir.file("settings.json")), std::string::npos) << "names the file";
        }
    }
    Settings::ClearOverrides();
    EXPECT_EQ(Settings::Get("store_host"), host);
}

// A value big enough to make the save file too large never gets in, and a FIFO under the name
// is refused at once instead of holding start-up.
TEST(DeploymentSettings, TheFileIsCappedAndMustBeARegularFile) {
    test::TempDir dir;
    const auto refusal = [&] {
        try {
            Settings::LoadOverrides(dir.path());
            return std::string("accepted");
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
    };
    // The text around the padding takes 14 + 12 bytes, so the file ends up 14 bytes under the cap.
    const std::string padding(kMaxSettingsFileBytes - 40, ' ');
    { std::ofstream(dir.file("settings.json")) << R"({"store_host":)" << padding << R"("fits.test"})"; }
    EXPECT_EQ(refusal(), "accepted");
    EXPECT_EQ(Settings::Get("store_host"), "fits.test");
    { std::ofstream(dir.file("settings.json")) << R"({"save_library_name": ")" << std::string(5u << 20, 'L') << "\"}"; }
    EXPECT_NE(refusal().find("more than the limit of 65536"), std::string::npos) << refusal().substr(0, 200);
    // mkfifo fails when the name exists, so the regular file has to go first.
    std::filesystem::remove(dir.file("settings.json"));
    ASSERT_EQ(::mkfifo(dir.file("settings.json").c_str(), 0644), 0);
    EXPECT_NE(refusal().find("not a regular file"), std::string::npos) << refusal();
    Settings::ClearOverrides();
}

TEST(Widgets, AButtonPressesOnlyWhenInteractableOnAnActiveObjectAndSlidersClamp) {
    Engine engine;
    int presses = 0;
    GameObject& o = GameObject::Create("button");
    auto& b = o.AddComponent<Button>();
    b.onClick.AddListener([&] { ++presses; });
    EXPECT_TRUE(b.Press());
    b.interactable = false;
    EXPECT_FALSE(b.Press());
    b.interactable = true;
    o.SetActive(false);
    EXPECT_FALSE(b.Press());
    EXPECT_EQ(presses, 1);

    LogCapture cap;
    auto& failing = GameObject::Create("broken").AddComponent<Button>();
    failing.onClick.AddListener([] { throw std::out_of_range("index past the end"); });
    failing.onClick.AddListener([&] { ++presses; });
    EXPECT_TRUE(failing.Press()) << "the press is contained";
    EXPECT_EQ(cap.Lines(), (std::vector<std::string>{"Exception in button \"broken\": index past the end"}));

    auto& s = GameObject::Create("slider").AddComponent<Slider>();
    s.minValue = 0.5f;
    s.maxValue = 2;
    std::vector<float> heard;
    s.onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    // The first 5 is clamped to 2 and heard; the second clamps to the same 2, which is no change,
    // so the listener hears one value.
    s.SetValue(5);
    s.SetValue(5);
    s.SetValueWithoutNotify(1);
    EXPECT_EQ(heard, (std::vector<float>{2}));
    EXPECT_FLOAT_EQ(s.value(), 1);
}

TEST(ApplicationServices, LinksQuitVolumeAndQualityAreRecorded) {
    Engine engine;
    std::vector<std::string> opened;
    // Stands in for the real opener, so the link goes into a list instead of a browser.
    engine.app().urlOpener = [&](const std::string& u) { opened.push_back(u); };
    Application::OpenURL("https://example.test/page");
    EXPECT_EQ(engine.app().openedUrls, opened);
    AudioListener::SetVolume(3);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    QualitySettings::SetQualityLevel(5);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1) << "clamped to the known levels";
    // Quit leaves a request in the engine and returns, so the check after it can run.
    Application::Quit();
    EXPECT_TRUE(engine.app().quitRequested);
}

}  // namespace
}  // namespace kh
