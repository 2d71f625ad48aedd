#pragma once
// The device facts the tier check reads: the operating system's text and the system memory.
// Read from this machine (uname, /proc/meminfo); the settings "device_os" and
// "device_memory_mb", when not empty, stand in for them (tests, and the command's runs of a
// given phone).
#include <string>

namespace kh {

struct ApplicationState;

struct DeviceFacts {
    std::string operatingSystem;
    int systemMemoryMb = 0;
};

DeviceFacts ReadMachineFacts();
// The machine's facts with the settings' overrides applied; throws std::invalid_argument on
// a memory setting that is not a whole number of megabytes.
DeviceFacts ReadDeviceFacts();
void ApplyDeviceFacts(ApplicationState& app, const DeviceFacts& facts);

}  // namespace kh
