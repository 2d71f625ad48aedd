/*
 * Picks the content folder from an ordered list of sources; an unset or empty one falls through to
 * the next.
 */
#include "content/ContentDir.h"

#include <cstdlib>
#include <filesystem>

#include "platform/Install.h"

namespace kh::content {

namespace {

std::string& Chosen() {
    static std::string dir;
    return dir;
}

}  // namespace

void SetContentDir(std::string dir) { Chosen() = std::move(dir); }

std::string ContentDir() {
    if (!Chosen().empty()) return Chosen();
    if (const char* env = std::getenv("KRAVENHOLT_CONTENT_DIR"); env && *env) return env;
    // Looked up once and kept; an install folder without data gives an empty string.
    static const std::string installed = [] {
        const auto dir = InstalledDir("share/kravenholt");
        std::error_code error;
        return std::filesystem::is_directory(dir / "data", error) ? dir.string() : std::string();
    }();
    return installed.empty() ? KH_CONTENT_DIR : installed;
}

}  // namespace kh::content
