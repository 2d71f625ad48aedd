// Replays the fuzz corpus and the inputs the fuzzer once crashed on (crash-*) through both
// decoders, so a regression shows up in the ordinary test run.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/FileIO.h"
#include "platform/nrbf/Error.h"
#include "promo/PromoFormat.h"
#include "state/ProfileFormat.h"

namespace {

namespace fs = std::filesystem;

template <typename F>
void RefusedOrRead(const std::string& name, F&& f) {
    try {
        f();
    } catch (const kh::nrbf::FormatError&) {
    } catch (const std::exception& e) {
        ADD_FAILURE() << name << ": unexpected " << e.what();
    }
}

TEST(NrbfCorpus, EveryInputIsReadOrRefusedCleanly) {
    const fs::path dir = fs::path(KH_TEST_DATA_DIR) / ".." / ".." / "fuzz" / "corpus" / "nrbf";
    int files = 0, seeds = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const std::string name = entry.path().filename().string();
        const auto bytes = kh::ReadFileCapped(entry.path().string(), 1 << 20);
        RefusedOrRead(name, [&] { (void)DecodeProfile(bytes); });
        RefusedOrRead(name, [&] { (void)DecodePromo(bytes); });
        // Seeds are valid files and must stay loadable.
        if (name.starts_with("seed-profile")) {
            ++seeds;
            EXPECT_NO_THROW((void)DecodeProfile(bytes)) << name;
        } else if (name.starts_with("seed-promo")) {
            ++seeds;
            EXPECT_NO_THROW((void)DecodePromo(bytes)) << name;
        }
    }
    EXPECT_GT(files, 0);
    EXPECT_GT(seeds, 0);
}

}  // namespace
