/*
 * Picks the content folder; an empty environment variable counts as unset.
 */
#include "content/ContentDir.h"

#include <cstdlib>

namespace kh::content {

std::string ContentDir() {
    if (const char* env = std::getenv("KRAVENHOLT_CONTENT_DIR"); env && *env) return env;
    return KH_CONTENT_DIR;
}

}  // namespace kh::content
