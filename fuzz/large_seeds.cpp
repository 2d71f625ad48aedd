// Writes the reader fuzzer's large seeds into the folder given, up to near the 4 MiB file cap:
// files a real writer could produce (long lists, long links), so that mutations reach the paths
// that only large inputs take. Generated at each run rather than kept in the repository.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "promo/PromoFormat.h"
#include "state/ProfileFormat.h"

namespace {

const char* const kLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];

    PlayerDataSerializeable many;
    for (int i = 1; i <= 20000; ++i)
        many.CarsList.push_back({i, i * 10, i * 5, i % 7, 0.5f, 0.25f, 0.125f, 1.0f / static_cast<float>(i), i % 2 == 0,
                                 i % 3 == 0});
    for (int i = 1; i <= 2000; ++i) many.envioronmentList.push_back({i, i * 100, i % 2 == 1});
    Write(folder + "/large-profile_many_cars", EncodeProfile(many, kLibrary));

    PromoDataSrialized promo;
    promo.PromoListList.push_back({1, std::string(3u << 20, 'l'), false});
    for (int i = 2; i <= 20000; ++i)
        promo.PromoListList.push_back({i, "https://store/" + std::to_string(i % 5000), i % 2 == 0});
    Write(folder + "/large-promo_long_links", EncodePromo(promo, kLibrary));
    return 0;
}
