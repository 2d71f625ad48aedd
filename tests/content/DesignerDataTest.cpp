/*
 * Breaks one value at a time in a private copy of the designer data and checks that loading stops
 * with a message naming the file, the field and the rule. ContentCopy makes the copy and points
 * the content variable at it, Mutate edits a JSON file there, and LoadError runs the loader that
 * belongs to the file and returns its message. The environment variable is the shared state:
 * loaders in this process and commands started from it both follow it, so a copy must stay alive
 * until the last load or run that needs it. The later tests run the play and app commands on such
 * a copy and compare exit code, output and error text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "content/DesignerData.h"
#include "content/LevelData.h"
#include "content/MenuScene.h"
#include "content/Owners.h"
#include "content/SoundData.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using kh::content::DesignerDataError;

// A copy of content/data that the loaders read instead of the real one while it lives.
class ContentCopy {
public:
    ContentCopy() {
        // Tests edit the files freely, so they work on a copy and the source tree stays as it was.
        fs::copy(fs::path(KH_CONTENT_DIR) / "data", fs::path(dir_.path()) / "data", fs::copy_options::recursive);
        // The old value is copied into a string before setenv, which may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv(kVar)) old_ = old;
        setenv(kVar, dir_.path().c_str(), 1);
    }
    ~ContentCopy() {
        // An optional tells a variable that was unset from one set to empty text, so either state
        // comes back exactly.
        if (old_)
            setenv(kVar, old_->c_str(), 1);
        else
            unsetenv(kVar);
    }
    // A second owner would restore the variable a second time, perhaps while another copy is in
    // use, so copying is ruled out.
    ContentCopy(const ContentCopy&) = delete;
    ContentCopy& operator=(const ContentCopy&) = delete;

    std::string path(const std::string& file) const { return dir_.file("data/" + file); }

    // Sets (or adds) the member at `pointer` to the JSON `value`; an empty value removes it.
    void Mutate(const std::string& file, const std::string& pointer, const std::string& value) {
        // The whole file is parsed, changed in memory and written back, so the members not named
        // by the pointer keep their values.
        nlohmann::json doc;
        // The unnamed stream closes at the end of this statement, before the same file is opened
        // for writing below.
        std::ifstream(path(file)) >> doc;
        const nlohmann::json::json_pointer at(pointer);
        // A list erases by index and an object by key, so the last part of the pointer is turned
        // into a number only for a list: "/envioronmentList/2" erases index 2. Entries after an
        // erased one move down by one.
        if (value.empty()) {
            auto& parent = doc.at(at.parent_pointer());
            if (parent.is_array())
                parent.erase(std::stoul(at.back()));
            else
                parent.erase(at.back());
        } else {
            // The value is parsed as JSON, so text needs its own quotes, as in "\"fast\"". Writing
            // to the index just past the end of a list appends: "/menus/4" makes a fifth menu out
            // of four.
            doc[at] = nlohmann::json::parse(value);
        }
        std::ofstream(path(file)) << doc.dump(2);
    }

private:
    static constexpr const char* kVar = "KRAVENHOLT_CONTENT_DIR";
    // Destroyed after the destructor's body has run, so the variable no longer names the folder
    // when it is removed.
    kh::test::TempDir dir_;
    std::optional<std::string> old_;
};

// Loads the file the way the game does (afresh: the game reads it once per process) and returns
// the error it stops with.
std::string LoadError(const std::string& file) {
    // The outer lambda is called at once and hands back the loader picked by file name. A name
    // with no branch of its own is read as a scene file, so a new kind of data file needs a branch
    // here.
    const std::function<void()> load = [&file]() -> std::function<void()> {
        if (file == "trucks.json") return [] { kh::content::LoadTruckSpecs(); };
        if (file == "sounds.json") return [] { kh::content::LoadSoundDesigns(); };
        // Both defaults files go through one check, so a fault in either stops it; the message
        // tells which file it was.
        if (file == "player_defaults.json" || file == "promo_defaults.json")
            return [] { kh::content::CheckOwnerDefaults(); };
        if (file == "menu.json") return [] { kh::content::LoadMenuDesign(); };
        // The name is captured by value because this loader is called after the lambda that made
        // it has returned.
        return [file] { kh::content::LoadSceneDesign("data/" + file); };
    }();
    try {
        load();
    } catch (const DesignerDataError& e) {
        // Only designer data errors become text. Another exception leaves the function and fails
        // the test.
        return e.what();
    }
    // Stands for a clean load, and the mutation test compares against exactly this text before it
    // changes anything.
    return "no error";
}

// One change and the message it must cause. The pointer and the message name the same place in two
// notations: "/levels/0/start/position/1" is levels[0].start.position[1]. Where a rule concerns a
// whole group, the message names the group: a bad "/trucks/0/body/2" is reported at
// trucks[0].body.
struct Case {
    const char* name;
    const char* file;
    const char* pointer;  // JSON pointer of the member changed
    const char* value;    // JSON text; "" removes the member
    std::string message;  // after "content/data/<file>: "
};

// Must stay above kCases: both are filled at start-up in the order they are written, and the rows
// build their messages from this string.
const std::string kFinite = "expected a finite number (a float reaches about 3.4e38)";

// The numbers sit just past a limit. 3000000000 is above the int maximum of 2147483647, and
// 18446744073709551615 fits only an unsigned 64-bit number. 4294967297 is 2^32 + 1, which would
// become 1, a valid lap count, if it were cut to 32 bits before the range check. 1e39 is an
// ordinary double but too large for a float. List indices in the messages count from 0, while IDs
// and level numbers count from 1.
const Case kCases[] = {
    // Kinds and ranges of values.
    {"MissingMember", "player_defaults.json", "/PlayerGold", "", "PlayerGold: missing"},
    {"NotAnObject", "player_defaults.json", "/CarsList/0", "5", "CarsList[0]: expected an object"},
    {"FractionForAWholeNumber", "player_defaults.json", "/PlayerGold", "1.5", "PlayerGold: expected a whole number"},
    {"WholeNumberPastInt", "player_defaults.json", "/PlayerCash", "3000000000", "PlayerCash: out of range"},
    {"WholeNumberPastInt64", "player_defaults.json", "/PlayerCash", "18446744073709551615", "PlayerCash: out of range"},
    {"TextForANumber", "player_defaults.json", "/CarsList/0/Speed", "\"fast\"", "CarsList[0].Speed: expected a number"},
    {"FloatPastTheFloatRange", "player_defaults.json", "/CarsList/0/Speed", "1e39", "CarsList[0].Speed: " + kFinite},
    {"NumberForABool", "player_defaults.json", "/CarsList/0/isLocked", "0",
     "CarsList[0].isLocked: expected true or false"},
    {"NumberForText", "promo_defaults.json", "/PromoListList/0/BundleId", "7",
     "PromoListList[0].BundleId: expected text"},
    {"ObjectForAList", "player_defaults.json", "/CarsList", "{}", "CarsList: expected a list"},
    // The profile's and the promo record's defaults.
    {"TruckOutOfOrder", "player_defaults.json", "/CarsList/1/ID", "3",
     "CarsList[1].ID: must be 2 (numbers run 1, 2, 3 … in list order)"},
    {"PromoOutOfOrder", "promo_defaults.json", "/PromoListList/0/Id", "2",
     "PromoListList[0].Id: must be 1 (numbers run 1, 2, 3 … in list order)"},
    {"NoTrucks", "player_defaults.json", "/CarsList", "[]", "CarsList: needs at least one truck"},
    {"TwoEnvironments", "player_defaults.json", "/envioronmentList/2", "",
     "envioronmentList: needs the three environments"},
    // Levels.
    {"UnknownGoods", "offroad_levels.json", "/levels/0/goodType", "\"GOLD\"",
     "levels[0].goodType: \"GOLD\" is not one of CEMENT_GOODS, HEYSACK_GOODS, PLASTIC_GOODS, WOOD_GOODS, TREE_GOODS, "
     "BOX_GOODS, SACK_GOODS, GAS_GOODS, FUEL_GOODS, Snow_Goods"},
    {"UnknownEnvironment", "snow_levels.json", "/levels/0/lvlEnv", "\"MOON\"",
     "levels[0].lvlEnv: \"MOON\" is not one of SUMMER_04, SUMMER_05, WINTER_04, WINTER_05, AUTOMN_04, AUTOMN_05"},
    {"TwoPartPosition", "offroad_levels.json", "/levels/0/start/position", "[0, 0]",
     "levels[0].start.position: expected [x, y, z]"},
    {"TextInAPosition", "offroad_levels.json", "/levels/0/start/position/1", "\"up\"",
     "levels[0].start.position[1]: expected a number"},
    {"PositionPastTheFloatRange", "offroad_levels.json", "/levels/0/start/position/1", "1e39",
     "levels[0].start.position[1]: " + kFinite},
    {"HeadingPastTheFloatRange", "offroad_levels.json", "/levels/0/start/heading", "-1e39",
     "levels[0].start.heading: " + kFinite},
    {"TwoPartCoin", "offroad_levels.json", "/levels/0/coins/0", "[1, 2]", "levels[0].coins[0]: expected [x, y, z]"},
    {"CoinPastTheFloatRange", "offroad_levels.json", "/levels/0/coins/0/2", "1e39",
     "levels[0].coins[0][2]: " + kFinite},
    {"FreeDriveCoinPastTheFloatRange", "offroad_levels.json", "/freeDrive/coins/0/0", "1e39",
     "freeDrive.coins[0][0]: " + kFinite},
    {"WaypointPastTheFloatRange", "offroad_levels.json", "/levels/4/race/waypoints/0/0", "1e39",
     "levels[4].race.waypoints[0][0]: " + kFinite},
    {"FlatWater", "offroad_levels.json", "/levels/0/water/0/size/1", "0",
     "levels[0].water[0].size: every size must be above 0"},
    {"NoTime", "offroad_levels.json", "/levels/0/time", "0", "levels[0].time: must be above 0"},
    {"TimePastTheFloatRange", "summer_levels.json", "/levels/0/time", "1e39", "levels[0].time: " + kFinite},
    {"NoLaps", "offroad_levels.json", "/ranksList/0", "0", "ranksList[0]: expected a lap count of 1 or more"},
    {"LapsPastInt", "offroad_levels.json", "/ranksList/0", "4294967297", "ranksList[0]: out of range"},
    {"NoLevels", "offroad_levels.json", "/levels", "[]", "levels: needs at least one level"},
    {"LevelPastTwenty", "offroad_levels.json", "/levels/0/number", "21", "levels[0].number: must be 1 to 20"},
    {"LevelTwice", "offroad_levels.json", "/levels/1/number", "1", "levels[1].number: level 1 twice"},
    {"UntimedSurvival", "offroad_levels.json", "/levels/0/isSurvivalMission", "true",
     "levels[0].isSurvivalMission: a survival level must be timed (isTimedMission true)"},
    {"TwoWaypoints", "offroad_levels.json", "/levels/4/race/waypoints", "[[0, 0, 0], [9, 0, 9]]",
     "levels[4].race.waypoints: a loop needs at least three waypoints"},
    {"NoCheckpoints", "offroad_levels.json", "/levels/0/checkpoints", "[]",
     "levels[0].checkpoints: needs at least the start checkpoint"},
    {"ZoneOnAPlainLevel", "offroad_levels.json", "/levels/0/pickup", "{\"position\": [0, 0, 0]}",
     "levels[0].pickup: a pick-up zone needs isPickUpLevel true"},
    {"PickUpLevelWithoutZone", "offroad_levels.json", "/levels/3/pickup", "",
     "levels[3].isPickUpLevel: a pick-up level needs its \"pickup\" zone"},
    // Trucks.
    {"TruckIdOutOfOrder", "trucks.json", "/trucks/1/ID", "1", "trucks[1].ID: must be 2 (profile order)"},
    {"InsideOutBody", "trucks.json", "/trucks/0/body/2", "-1", "trucks[0].body: every size must be above 0"},
    {"WeightlessTruck", "trucks.json", "/trucks/0/mass", "0", "trucks[0].mass: must be above 0"},
    {"MassPastTheFloatRange", "trucks.json", "/trucks/0/mass", "1e39", "trucks[0].mass: " + kFinite},
    {"NoTruckDesigns", "trucks.json", "/trucks", "[]", "trucks: needs at least one truck"},
    // The menu scene: one screen per menu and sub-menu, one caption per mode and environment.
    {"FifthMenu", "menu.json", "/menus/4", "{\"name\": \"Extra\", \"title\": \"EXTRA\"}",
     "menus: needs 4 entries, in enum order"},
    {"ThirteenSubMenus", "menu.json", "/subMenus/13", "", "subMenus: needs 14 entries, in enum order"},
    {"FourthMode", "menu.json", "/modes/3", "\"ENDLESS\"", "modes: needs three captions"},
    {"TwoEnvironmentCaptions", "menu.json", "/environments/2", "", "environments: needs three captions"},
    {"NoEndlessModeText", "menu.json", "/endlessModeInfo", "", "endlessModeInfo: missing"},
    // Sounds.
    {"UnknownWave", "sounds.json", "/sounds/0/notes/0/wave", "\"organ\"",
     "sounds[0].notes[0].wave: expected sine, square, triangle, saw or noise"},
    {"InaudiblePitch", "sounds.json", "/sounds/0/notes/0/pitch", "0",
     "sounds[0].notes[0].pitch: expected a pitch of 1 to 20000 Hz"},
    {"ThreePartEnvelope", "sounds.json", "/sounds/0/notes/0/envelope", "[0, 0, 1]",
     "sounds[0].notes[0].envelope: expected [attack, decay, sustain, release]"},
    {"SustainPastFull", "sounds.json", "/sounds/0/notes/0/envelope", "[0, 0, 2, 0]",
     "sounds[0].notes[0].envelope: expected a sustain level of 0 to 1"},
    {"SoundTwice", "sounds.json", "/sounds/1/name", "\"engine\"", "sounds[1].name: expected a name no other sound has"},
    {"EndlessSound", "sounds.json", "/sounds/1/length", "60",
     "sounds[1].length: expected 0.05 (a loop) or 0.001 to 10 seconds"},
};

// Keeps the test names stable: gtest would otherwise print the row's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Empty because nothing is shared between rows: each test makes its own ContentCopy.
class DesignerData : public testing::TestWithParam<Case> {};

TEST_P(DesignerData, RefusesTheMutationNamingFileAndField) {
    const Case& c = GetParam();
    ContentCopy content;
    // Without this first load, a row could pass on a fault the copy already had. It also shows
    // that the loaders read the file again on each call, since the second load in the same process
    // must see the change.
    ASSERT_EQ(LoadError(c.file), "no error") << "the copy loads before the change";
    content.Mutate(c.file, c.pointer, c.value);
    // The whole message is compared, not a part of it, so changing the wording of a loader's error
    // means changing its row too.
    EXPECT_EQ(LoadError(c.file), std::string("content/data/") + c.file + ": " + c.message);
}

// The row's name becomes the end of the test's name, so names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Mutations, DesignerData, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

// The cross-promotion list needs one game: a list of one loads, an empty one is refused.
TEST(DesignerDataFile, ACrossPromotionOfOneGameLoadsAndOfNoneIsRefused) {
    ContentCopy content;
    // Removed from the back, because erasing an entry shifts the later ones down: with index 1
    // gone first, index 3 would no longer exist. The list starts with four games, and the one at
    // index 0 is left.
    for (const char* game : {"/crossPromotion/3", "/crossPromotion/2", "/crossPromotion/1"})
        content.Mutate("promo.json", game, "");
    // LoadError has no branch for promo.json and would read it as a scene, so this test calls the
    // loader itself. It also reports the list's size, which shows that the entries were really
    // removed.
    auto load = []() -> std::string {
        try {
            return std::to_string(kh::content::LoadPromoDesign().crossPromotion.size()) + " game(s)";
        } catch (const DesignerDataError& e) {
            return e.what();
        }
    };
    EXPECT_EQ(load(), "1 game(s)");
    content.Mutate("promo.json", "/crossPromotion/0", "");
    EXPECT_EQ(load(), "content/data/promo.json: crossPromotion: needs at least one game");
}

TEST(DesignerDataFile, AMissingOrBrokenFileIsNamed) {
    ContentCopy content;
    fs::remove(content.path("promo_defaults.json"));
    // The message carries two paths: the short name a designer knows and, in brackets, the path
    // that was tried, here inside the copy.
    EXPECT_EQ(LoadError("promo_defaults.json"),
              "content/data/promo_defaults.json: cannot be opened (" + content.path("promo_defaults.json") + ")");
    // Opening for writing empties the file first, so what remains is an object and a list that are
    // never closed.
    std::ofstream(content.path("trucks.json")) << "{\"trucks\": [";
    // Only the start is compared; the details after the colon are left free.
    EXPECT_TRUE(LoadError("trucks.json").starts_with("content/data/trucks.json: not valid JSON: "))
        << LoadError("trucks.json");
}

TEST(DesignerDataFile, ThePlayCommandStopsOnABadValueNamingFileAndField) {
    ContentCopy content;  // the command inherits the copy through the environment
    // The same fault kind as in the table, but met through the command: the loader's message must
    // come out unchanged behind the command's own prefix.
    content.Mutate("offroad_levels.json", "/levels/0/time", "1e39");
    kh::test::TempDir data;
    auto r = kh::test::RunKravenholt("play --autopilot --json --data-dir " + data.path());
    EXPECT_EQ(r.exitCode, 1);
    // The run asks for JSON, so a reader of the output must get nothing at all instead of half a
    // result.
    EXPECT_EQ(r.out, "") << "no run is played";
    EXPECT_EQ(r.err, "kravenholt play: content/data/offroad_levels.json: levels[0].time: " + kFinite + "\n");
}

// Played by hand, the front end's sounds are read before anything is played; headless, never (the
// autopilot plays on with the broken file).
TEST(DesignerDataFile, HandPlayStopsOnABadSoundNamingFileAndFieldAndHeadlessNeverReadsIt) {
    ContentCopy content;
    content.Mutate("sounds.json", "/sounds/0/notes/0/wave", "\"organ\"");
    kh::test::TempDir data;
    // The two runs get separate subfolders for their data, so the second cannot be affected by
    // what the first leaves.
    auto byHand = kh::test::RunKravenholtFed("play --front terminal --json --data-dir " + data.file("hand"), "printf q");
    EXPECT_EQ(byHand.exitCode, 1);
    EXPECT_EQ(byHand.out, "") << "no run is played";
    EXPECT_EQ(byHand.err, "kravenholt play: content/data/sounds.json: sounds[0].notes[0].wave: expected sine, square, "
                          "triangle, saw or noise\n");
    // The broken copy is still in place here, so exit code 0 means this run got by without the
    // sound file.
    EXPECT_EQ(kh::test::RunKravenholt("play --autopilot --json --data-dir " + data.file("headless")).exitCode, 0);
}

// With presses too: the files are read before the presses are tried, so the one at fault is
// named instead of the first press, which no screen would have shown.
TEST(DesignerDataFile, TheAppWithPressesStopsOnABadValueNamingFileAndField) {
    // Case is reused for its fields only. These rows are not in kCases, and two of the files,
    // garage.json and promo.json, have no branch in LoadError.
    const Case broken[] = {
        {"Garage", "garage.json", "/variant", "\"bus\"", "variant: must be \"truck\" or \"offroad\""},
        {"Menu", "menu.json", "/menus", "{}", "menus: expected a list"},
        {"PlayerDefaults", "player_defaults.json", "/PlayerGold", "1.5", "PlayerGold: expected a whole number"},
        {"Promo", "promo.json", "/promotedGamePictures", "7", "promotedGamePictures: expected a list"},
    };
    for (const Case& c : broken) {
        // A new copy for each row, so faults do not pile up: with one shared copy, a file broken
        // by an earlier row could be the one named.
        ContentCopy content;
        content.Mutate(c.file, c.pointer, c.value);
        kh::test::TempDir data;
        auto r = kh::test::RunKravenholt("app --data-dir " + data.path() + " --press PlayButton");
        // Bad data ends the command with 1, the same code as for play, and not with the 2 of a bad
        // argument.
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name << ": nothing is shown";
        EXPECT_EQ(r.err, std::string("kravenholt app: content/data/") + c.file + ": " + c.message + "\n") << c.name;
    }
}

}  // namespace
