// Writes the benchmark profile's save-file bytes to the given path, so that
// bench/compare-with-mono can check them against what mono's formatter writes.
#include <cstdio>

#include "platform/FileIO.h"
#include "state/ProfileFormat.h"
#include "support/BenchProfile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_FILE\n", argv[0]);
        return 2;
    }
    kh::WriteFileAtomic(argv[1], EncodeProfile(kh::bench::BenchProfile(), kh::bench::kLibrary));
    return 0;
}
