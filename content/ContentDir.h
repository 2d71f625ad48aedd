#pragma once
#include <string>

namespace kh::content {

// Folder of the designer data files (data/*.json), first of: the command line's
// `--content-dir` (SetContentDir), $KRAVENHOLT_CONTENT_DIR, the install's share/kravenholt
// beside the binary's folder (platform/Install.h), the source tree's content/ that a
// development build was made from.
std::string ContentDir();
// The command line's choice; empty: none.
void SetContentDir(std::string dir);

}  // namespace kh::content
