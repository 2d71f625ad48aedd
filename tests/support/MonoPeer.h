#pragma once
// Runs the interop peer (our C# program over mono's standard binary formatter).
#if defined(KH_MONO) && defined(KH_NRBF_PEER)
#include <cstdio>
#include <fmt/core.h>
#include <string>

namespace kh::test {

struct PeerRun {
    int status;
    std::string out;
};

inline PeerRun Peer(const std::string& args) {
    const std::string cmd = fmt::format("'{}' '{}' {} 2>&1", KH_MONO, KH_NRBF_PEER, args);
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return {-1, "popen failed"};
    std::string out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    return {::pclose(p), out};
}

}  // namespace kh::test
#endif
