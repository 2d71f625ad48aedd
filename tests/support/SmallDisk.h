#pragma once
// A data folder on a small file system of its own, for saves that fail as on a full or
// read-only disk: `check` runs in a forked child with a mount namespace of its own and a
// tmpfs on `dir` (nothing outside sees it, and it goes with the child). "SKIP" when no such
// namespace can be made here (it needs CAP_SYS_ADMIN).
#include <sched.h>
#include <sys/mount.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/InChild.h"

namespace kh::test {

template <class Check>
std::string OnSmallDisk(const std::string& dir, const Check& check) {
    return InChild([&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=512k") != 0)
            return "SKIP";
        std::string found = check();
        ::umount2(dir.c_str(), MNT_DETACH);
        return found;
    });
}

// Fills the file system that holds `dir` with "<dir>/filler"; false if it cannot be made.
inline bool FillDisk(const std::string& dir) {
    std::FILE* f = std::fopen((dir + "/filler").c_str(), "wb");
    if (!f) return false;
    const std::vector<char> block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
    }
    std::fclose(f);
    return true;
}

}  // namespace kh::test
