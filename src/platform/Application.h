#pragma once
// Application services: data folder, version, links, quitting, master volume (AudioListener in
// Audio.h), quality, screen, device.
// Each is plain state a test can read; the command line wires the real behaviour in.
#include <functional>
#include <string>
#include <vector>

namespace kh {

// What the system share sheet was given.
struct SharedText {
    std::string subject;
    std::string text;
    bool operator==(const SharedText&) const = default;
};

struct ApplicationState {
    std::string persistentDataPath;  // never ends in a separator
    std::string version = KH_VERSION;
    std::vector<std::string> openedUrls;  // accepted addresses only
    std::function<void(const std::string&)> urlOpener;  // optional: what really opens a URL
    std::vector<SharedText> shares;
    bool quitRequested = false;
    float masterVolume = 1;
    int qualityLevel = 0;
    std::vector<std::string> qualityNames{"Low", "High"};
    float screenDpi = 320;
    int screenWidth = 1920;
    int screenHeight = 1080;
    std::string operatingSystem = "Linux";
    int systemMemorySizeMb = 4096;
};

// The data folder: `--data-dir`, else $KRAVENHOLT_DATA_DIR, else $XDG_DATA_HOME/kravenholt,
// else ~/.local/share/kravenholt; trailing separators removed.
std::string ResolveDataDir(const std::string& cliDataDir);

class Application {
public:
    static const std::string& persistentDataPath();
    static const std::string& version();
    // Logs and opens an `https` or store-app (`market`) address; refuses and logs any other.
    static void OpenURL(const std::string& url);
    static void Quit();
};

class QualitySettings {
public:
    static int GetQualityLevel();
    static void SetQualityLevel(int level);  // clamped to the known levels
};

class Screen {
public:
    static float dpi();
    static int width();
    static int height();
};

class SystemInfo {
public:
    static const std::string& operatingSystem();
    static int systemMemorySize();  // megabytes
};

}  // namespace kh
