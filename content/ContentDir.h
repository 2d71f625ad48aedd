#pragma once
#include <string>

namespace kh::content {

// Folder of the designer data files: $KRAVENHOLT_CONTENT_DIR, else the source tree's content/.
std::string ContentDir();

}  // namespace kh::content
