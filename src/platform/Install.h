#pragma once
// Where the program's own files are, relative to its binary: installed, the binary is
// PREFIX/bin/kravenholt beside PREFIX/lib/kravenholt (the modules) and PREFIX/share/kravenholt
// (the designer data); a build puts the binary in build/<preset>/app and the modules in
// build/<preset>/lib/kravenholt, the same step up.
#include <filesystem>

namespace kh {

// The folder of the running program's file (through /proc/self/exe).
const std::filesystem::path& BinaryDir();

// `relative` (e.g. "share/kravenholt") under the folder above the binary's.
std::filesystem::path InstalledDir(const std::filesystem::path& relative);

}  // namespace kh
