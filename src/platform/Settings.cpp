#include "platform/Settings.h"

#include <cctype>
#include <cstdlib>
#include <fmt/core.h>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "platform/FileIO.h"

namespace kh {

const std::map<std::string, std::string>& Settings::Defaults() {
    static const std::map<std::string, std::string> defaults{
        {"store_host", "play.google.com"},
        {"app_package", "com.kravenholt.offroad.cargo"},
        // Written into save and promo files; files already on players' phones carry this name.
        {"save_library_name", "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"},
        {"connectivity_probe_url", "https://clients3.google.com/generate_204"},
        {"video_channel_url", "https://www.youtube.com/@kravenholt"},
        {"social_page_url", "https://www.facebook.com/kravenholt"},
        // Ad units of the game's ad account, and the network's test units (test mode).
        {"admob_app_id", "ca-app-pub-7316420958132406~4481902736"},
        {"admob_banner", "ca-app-pub-7316420958132406/1190574820"},
        {"admob_static", "ca-app-pub-7316420958132406/6068339413"},
        {"admob_interstitial", "ca-app-pub-7316420958132406/3845129062"},
        {"admob_rewarded", "ca-app-pub-7316420958132406/9210476581"},
        {"admob_native_banner", "ca-app-pub-7316420958132406/5527803194"},
        {"ios_admob_app_id", "ca-app-pub-7316420958132406~8852017463"},
        {"ios_admob_banner", "ca-app-pub-7316420958132406/2639184570"},
        {"ios_admob_static", "ca-app-pub-7316420958132406/7406951328"},
        {"ios_admob_interstitial", "ca-app-pub-7316420958132406/4173068295"},
        {"ios_admob_rewarded", "ca-app-pub-7316420958132406/1958320746"},
        {"ios_admob_native_banner", "ca-app-pub-7316420958132406/6724593081"},
        {"admob_test_banner", "ca-app-pub-0000000000000000/test-banner"},
        {"admob_test_interstitial", "ca-app-pub-0000000000000000/test-interstitial"},
        {"admob_test_rewarded", "ca-app-pub-0000000000000000/test-rewarded"},
        // Device facts for the tier check; empty reads them from the machine.
        {"device_os", ""},
        {"device_memory_mb", ""},
        // "on" puts the test builds' unlock buttons in the menus; players never get them.
        {"test_unlocks", "off"},
        // The share of the window's pixels the 3D scene is drawn at, from 0.25 to 1, then
        // stretched to the window; "auto": half on a software GL, whole on a GPU.
        {"render_scale", "auto"},
    };
    return defaults;
}

std::map<std::string, std::string>& Settings::Overrides() {
    static std::map<std::string, std::string> overrides;
    return overrides;
}

std::string Settings::Get(const std::string& key) {
    const auto& defaults = Defaults();
    auto def = defaults.find(key);
    // Checked before the environment, so a variable for an unknown key cannot bring it into being.
    if (def == defaults.end()) throw std::out_of_range("unknown setting: " + key);
    std::string envName = "KRAVENHOLT_";
    // The key "store_host" is looked up as KRAVENHOLT_STORE_HOST. The cast to unsigned char is
    // needed because toupper is undefined for negative values.
    for (char c : key) envName += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A variable that is set but empty counts as absent. Blanking a setting therefore takes an
    // override, which is returned even when it is empty.
    if (const char* env = std::getenv(envName.c_str()); env && *env) return env;
    const auto& overrides = Overrides();
    if (auto it = overrides.find(key); it != overrides.end()) return it->second;
    return def->second;
}

void Settings::LoadOverrides(const std::string& dataDir) {
    ClearOverrides();
    const std::string path = dataDir + "/settings.json";
    if (!FileExists(path)) return;
    nlohmann::json j;
    try {
        const std::vector<std::uint8_t> bytes = ReadFileCapped(path, kMaxSettingsFileBytes);
        // One value with nothing after it: trailing text is refused, not ignored.
        j = nlohmann::json::parse(bytes.begin(), bytes.end());
    } catch (const FileError& e) {
        throw std::runtime_error(path + ": " + e.what());
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(path + ": not valid JSON: " + e.what());
    }
    if (!j.is_object()) throw std::runtime_error(path + ": expected an object of strings");
    for (auto& [key, value] : j.items()) {
        if (!Defaults().count(key)) throw std::runtime_error(fmt::format("{}: unknown setting \"{}\"", path, key));
        if (!value.is_string()) throw std::runtime_error(fmt::format("{}: setting \"{}\" must be a string", path, key));
        Overrides()[key] = value.get<std::string>();
    }
}

// Changes the override layer only; a non-empty environment variable for the key still wins in Get.
void Settings::Set(const std::string& key, const std::string& value) {
    if (!Defaults().count(key)) throw std::out_of_range("unknown setting: " + key);
    Overrides()[key] = value;
}

void Settings::ClearOverrides() { Overrides().clear(); }

}  // namespace kh
