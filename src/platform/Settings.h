#pragma once
// Deployment settings: addresses and identifiers that belong to a build, not to code.
// Each key has a built-in default; `settings.json` in the data folder or an environment
// variable KRAVENHOLT_<KEY in upper case> overrides it (the variable wins).
#include <cstddef>
#include <map>
#include <string>

namespace kh {

// Far above any real settings file; keeps a huge value out of the files that carry settings.
inline constexpr std::size_t kMaxSettingsFileBytes = 64u << 10;

class Settings {
public:
    // Value of `key`; an unknown key is a programming error and throws std::out_of_range.
    static std::string Get(const std::string& key);

    // Replaces the overrides with the ones in `<dataDir>/settings.json` (a flat object of
    // strings, nothing after it, at most kMaxSettingsFileBytes). A missing file means no
    // overrides; one that cannot be read, is too large or is malformed throws with its path.
    static void LoadOverrides(const std::string& dataDir);
    static void Set(const std::string& key, const std::string& value);
    static void ClearOverrides();

    static const std::map<std::string, std::string>& Defaults();

private:
    static std::map<std::string, std::string>& Overrides();
};

}  // namespace kh
