// libFuzzer target: the settings file and the designer data loader on arbitrary bytes. The
// input is one file that settings.json, a level file and the truck file all point to. Their
// refusals (the settings' runtime_error, DesignerDataError) are expected; anything else
// (crash, sanitizer report, another exception) is a find.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "content/DesignerData.h"
#include "content/LevelData.h"
#include "platform/Settings.h"

namespace {

namespace fs = std::filesystem;

// A folder of this process's own, serving as data folder and content folder at once; removed
// when the process ends.
struct Scratch {
    std::string path;
    Scratch() {
        path = (fs::temp_directory_path() / "kh-data-fuzz-XXXXXX").string();
        if (!::mkdtemp(path.data())) throw std::runtime_error("no temporary folder");
        fs::create_directory(path + "/data");
        fs::create_symlink("input", path + "/settings.json");
        fs::create_symlink("../input", path + "/data/offroad_levels.json");
        fs::create_symlink("../input", path + "/data/trucks.json");
        ::setenv("KRAVENHOLT_CONTENT_DIR", path.c_str(), 1);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const std::string& Folder() {
    static const Scratch scratch;
    return scratch.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = Folder();
    {
        std::ofstream out(folder + "/input", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        kh::Settings::LoadOverrides(folder);
    } catch (const std::runtime_error&) {
    }
    kh::Settings::ClearOverrides();
    try {
        (void)kh::content::LoadSceneDesign(kh::content::kOffroadLevels);
    } catch (const kh::content::DesignerDataError&) {
    }
    try {
        (void)kh::content::LoadTruckSpecs();
    } catch (const kh::content::DesignerDataError&) {
    }
    return 0;
}
