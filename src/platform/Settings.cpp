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
    if (def == defaults.end()) throw std::out_of_range("unknown setting: " + key);
    std::string envName = "KRAVENHOLT_";
    for (char c : key) envName += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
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

void Settings::Set(const std::string& key, const std::string& value) {
    if (!Defaults().count(key)) throw std::out_of_range("unknown setting: " + key);
    Overrides()[key] = value;
}

void Settings::ClearOverrides() { Overrides().clear(); }

}  // namespace kh
