/*
 * Resolves the binary's folder once, then builds sibling paths from it by text alone.
 */
#include "platform/Install.h"

namespace kh {

const std::filesystem::path& BinaryDir() {
    static const std::filesystem::path dir = [] {
        std::error_code error;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
        // If the link can't be read, the working directory at the first call serves for the whole
        // run.
        return error ? std::filesystem::current_path() : self.parent_path();
    }();
    return dir;
}

std::filesystem::path InstalledDir(const std::filesystem::path& relative) {
    // From /opt/bin, "share/x" gives /opt/share/x, whether or not it exists.
    return (BinaryDir().parent_path() / relative).lexically_normal();
}

}  // namespace kh
