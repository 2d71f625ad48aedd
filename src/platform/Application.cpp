/*
 * Answers static calls about the application, quality, screen and device from the state held by
 * whichever engine is current. Setters change only that state; quitting just raises a flag there.
 * Opening a link also passes an address check and may call a hook. The data folder lookup uses
 * only its argument and the environment.
 */
#include "platform/Application.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Address.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace kh {

namespace {
// Stops at one character, so "/" stays whole while "/data//" becomes "/data".
std::string TrimSeparators(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}
// A variable set to an empty string counts as unset, so the lookup falls through to the next
// choice.
const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}
}  // namespace

std::string ResolveDataDir(const std::string& cliDataDir) {
    if (!cliDataDir.empty()) return TrimSeparators(cliDataDir);
    if (const char* d = Env("KRAVENHOLT_DATA_DIR")) return TrimSeparators(d);
    if (const char* x = Env("XDG_DATA_HOME")) return TrimSeparators(std::string(x) + "/kravenholt");
    if (const char* h = Env("HOME")) return TrimSeparators(std::string(h) + "/.local/share/kravenholt");
    return "./kravenholt-data";
}

const std::string& Application::persistentDataPath() { return Engine::Current().app().persistentDataPath; }
const std::string& Application::version() { return Engine::Current().app().version; }

void Application::OpenURL(const std::string& url) {
    auto& app = Engine::Current().app();
    if (!IsOpenableAddress(url)) {
        Log::Write("Refused to open address " + PrintableAddress(url));
        return;
    }
    Log::Write("Open URL " + PrintableAddress(url));
    // The record and the opener get the address unchanged, not the escaped form logged above.
    app.openedUrls.push_back(url);
    if (app.urlOpener) app.urlOpener(url);
}

void Application::Quit() { Engine::Current().app().quitRequested = true; }

int QualitySettings::GetQualityLevel() { return Engine::Current().app().qualityLevel; }
void QualitySettings::SetQualityLevel(int level) {
    auto& app = Engine::Current().app();
    // With two names, 5 becomes 1 and -3 becomes 0. The list must not be empty: std::clamp needs
    // an upper bound no lower than 0.
    app.qualityLevel = std::clamp(level, 0, static_cast<int>(app.qualityNames.size()) - 1);
}

float Screen::dpi() { return Engine::Current().app().screenDpi; }
int Screen::width() { return Engine::Current().app().screenWidth; }
int Screen::height() { return Engine::Current().app().screenHeight; }

const std::string& SystemInfo::operatingSystem() { return Engine::Current().app().operatingSystem; }
int SystemInfo::systemMemorySize() { return Engine::Current().app().systemMemorySizeMb; }

}  // namespace kh
