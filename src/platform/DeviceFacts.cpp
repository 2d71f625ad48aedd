/*
 * Facts come from the machine first, then non-empty settings replace them one by one; the app
 * state changes only when ApplyDeviceFacts copies them in.
 */
#include "platform/DeviceFacts.h"

#include <fstream>
#include <stdexcept>
#include <sys/utsname.h>

#include "platform/Application.h"
#include "platform/Settings.h"

namespace kh {

DeviceFacts ReadMachineFacts() {
    DeviceFacts f;
    utsname u{};
    if (uname(&u) == 0) f.operatingSystem = std::string(u.sysname) + " " + u.release + " (" + u.machine + ")";
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    long long kb = 0;
    // Reads a key and its number, then skips the unit: 8000000 kB becomes 7812 MB. An unreadable
    // file leaves the memory at 0.
    while (meminfo >> key >> kb) {
        if (key == "MemTotal:") {
            f.systemMemoryMb = static_cast<int>(kb / 1024);
            break;
        }
        meminfo.ignore(256, '\n');
    }
    return f;
}

DeviceFacts ReadDeviceFacts() {
    DeviceFacts f = ReadMachineFacts();
    if (auto os = Settings::Get("device_os"); !os.empty()) f.operatingSystem = os;
    if (auto mb = Settings::Get("device_memory_mb"); !mb.empty()) {
        std::size_t used = 0;
        long n = -1;
        try {
            n = std::stol(mb, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // stol stops at the first non-digit, so "4096MB" uses 4 of 6 characters and is refused, as
        // is a failed parse with used at 0.
        if (used != mb.size() || n < 0 || n > 1 << 24)
            throw std::invalid_argument("device_memory_mb: expected megabytes, got \"" + mb + "\"");
        f.systemMemoryMb = static_cast<int>(n);
    }
    return f;
}

void ApplyDeviceFacts(ApplicationState& app, const DeviceFacts& facts) {
    app.operatingSystem = facts.operatingSystem;
    app.systemMemorySizeMb = facts.systemMemoryMb;
}

}  // namespace kh
