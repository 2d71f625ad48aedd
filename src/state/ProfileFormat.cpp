#include "state/ProfileFormat.h"

#include <limits>
#include <stdexcept>

#include "platform/nrbf/GenericList.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Resolver.h"
#include "platform/nrbf/Writer.h"

using kh::nrbf::BinaryType;
using kh::nrbf::MemberDecl;
using kh::nrbf::PrimitiveType;

namespace {

constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;

constexpr MemberDecl I32(std::string_view n) { return {n, BinaryType::Primitive, PrimitiveType::Int32}; }
constexpr MemberDecl F32(std::string_view n) { return {n, BinaryType::Primitive, PrimitiveType::Single}; }
constexpr MemberDecl Bool(std::string_view n) { return {n, BinaryType::Primitive, PrimitiveType::Boolean}; }

constexpr MemberDecl kCarMembers[] = {I32("ID"),    I32("UnlockPrice"),  I32("UpgradePrice"), I32("UpgradeLevel"),
                                      F32("Speed"), F32("Acceleration"), F32("Control"),      F32("N2O"),
                                      Bool("isLocked"), Bool("isFullyUpgraded")};
constexpr MemberDecl kEnvironmentMembers[] = {I32("ID"), I32("UnlockPrice"), Bool("isLocked")};

// Names as the decoder reads them, by position (the lists are read by name, at 4 and 5).
constexpr std::string_view kRootNames[] = {
    "PlayerGold", "PlayerCash", "Rank", "xpoints", "CarsList", "envioronmentList", "CurrentSelectedVehicle",
    "LastUnlockedVehicle", "CurrentMode", "CurrentEnvironment", "SelectedControl", "isSoundOn", "isPromoClicked",
    "currentSelectMountainLevel", "currentSelectLevel", "isRateUSDone", "LastUnlockedLevel",
    "LastUnlockedMountainLevel", "BestTime", "isNotFirstTime", "SensivityValue", "isHighQuality"};
constexpr std::string_view kCarNames[] = {"ID", "UnlockPrice", "UpgradePrice", "UpgradeLevel", "Speed",
                                          "Acceleration", "Control", "N2O", "isLocked", "isFullyUpgraded"};
constexpr std::string_view kEnvironmentNames[] = {"ID", "UnlockPrice", "isLocked"};

void WriteCar(kh::nrbf::Writer& w, std::int32_t id, std::int32_t firstId, const PlayerCar& c) {
    if (id == firstId) w.ClassWithMembersAndTypes(id, "PlayerCar", kCarMembers, kLibraryId);
    else w.ClassWithId(id, firstId);
    w.Int32(c.ID);
    w.Int32(c.UnlockPrice);
    w.Int32(c.UpgradePrice);
    w.Int32(c.UpgradeLevel);
    w.Single(c.Speed);
    w.Single(c.Acceleration);
    w.Single(c.Control);
    w.Single(c.N2O);
    w.Boolean(c.isLocked);
    w.Boolean(c.isFullyUpgraded);
}

void WriteEnvironment(kh::nrbf::Writer& w, std::int32_t id, std::int32_t firstId, const PlayerEnvironment& e) {
    if (id == firstId) w.ClassWithMembersAndTypes(id, "PlayerEnvironment", kEnvironmentMembers, kLibraryId);
    else w.ClassWithId(id, firstId);
    w.Int32(e.ID);
    w.Int32(e.UnlockPrice);
    w.Boolean(e.isLocked);
}

}  // namespace

std::vector<std::uint8_t> EncodeProfile(const PlayerDataSerializeable& d, const std::string& libraryName) {
    // Ids in the order the standard writer hands them out: breadth first from the root.
    if (d.CarsList.size() + d.envioronmentList.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 2))
        throw std::length_error("profile lists too long for a binary stream");
    const auto cars = static_cast<std::int32_t>(d.CarsList.size());
    const auto envs = static_cast<std::int32_t>(d.envioronmentList.size());
    const std::int32_t carsListId = 3, envListId = 4, carsItemsId = 5, envItemsId = 6;
    const std::int32_t firstCarId = 7, firstEnvId = firstCarId + cars;

    const std::string carListType = kh::nrbf::ListTypeName("PlayerCar", libraryName);
    const std::string envListType = kh::nrbf::ListTypeName("PlayerEnvironment", libraryName);
    const MemberDecl root[] = {
        I32("PlayerGold"), I32("PlayerCash"), I32("Rank"), I32("xpoints"),
        {"CarsList", BinaryType::SystemClass, PrimitiveType::Null, carListType},
        {"envioronmentList", BinaryType::SystemClass, PrimitiveType::Null, envListType},
        I32("CurrentSelectedVehicle"), I32("LastUnlockedVehicle"), I32("CurrentMode"), I32("CurrentEnvironment"),
        I32("SelectedControl"), Bool("isSoundOn"), Bool("isPromoClicked"), I32("currentSelectMountainLevel"),
        I32("currentSelectLevel"), Bool("isRateUSDone"), I32("LastUnlockedLevel"), I32("LastUnlockedMountainLevel"),
        F32("BestTime"), Bool("isNotFirstTime"), F32("SensivityValue"), Bool("isHighQuality"),
    };

    kh::nrbf::Writer w(1200 + 2 * libraryName.size() + 40 * d.CarsList.size() + 20 * d.envioronmentList.size());
    w.Header(kRootId);
    w.Library(kLibraryId, libraryName);
    w.ClassWithMembersAndTypes(kRootId, "PlayerDataSerializeable", root, kLibraryId);
    w.Int32(d.PlayerGold);
    w.Int32(d.PlayerCash);
    w.Int32(d.Rank);
    w.Int32(d.xpoints);
    w.Reference(carsListId);
    w.Reference(envListId);
    w.Int32(d.CurrentSelectedVehicle);
    w.Int32(d.LastUnlockedVehicle);
    w.Int32(d.CurrentMode);
    w.Int32(d.CurrentEnvironment);
    w.Int32(d.SelectedControl);
    w.Boolean(d.isSoundOn);
    w.Boolean(d.isPromoClicked);
    w.Int32(d.currentSelectMountainLevel);
    w.Int32(d.currentSelectLevel);
    w.Boolean(d.isRateUSDone);
    w.Int32(d.LastUnlockedLevel);
    w.Int32(d.LastUnlockedMountainLevel);
    w.Single(d.BestTime);
    w.Boolean(d.isNotFirstTime);
    w.Single(d.SensivityValue);
    w.Boolean(d.isHighQuality);

    // A list built by Add has _version equal to its element count.
    kh::nrbf::WriteListObject(w, carsListId, carListType, "PlayerCar", kLibraryId, carsItemsId, cars, cars);
    kh::nrbf::WriteListObject(w, envListId, envListType, "PlayerEnvironment", kLibraryId, envItemsId, envs, envs);
    kh::nrbf::WriteListItems(w, carsItemsId, "PlayerCar", kLibraryId, firstCarId, cars, kh::nrbf::ListCapacity(d.CarsList.size()));
    kh::nrbf::WriteListItems(w, envItemsId, "PlayerEnvironment", kLibraryId, firstEnvId, envs,
                             kh::nrbf::ListCapacity(d.envioronmentList.size()));
    for (std::int32_t i = 0; i < cars; ++i) WriteCar(w, firstCarId + i, firstCarId, d.CarsList[static_cast<std::size_t>(i)]);
    for (std::int32_t i = 0; i < envs; ++i)
        WriteEnvironment(w, firstEnvId + i, firstEnvId, d.envioronmentList[static_cast<std::size_t>(i)]);
    w.MessageEnd();
    return w.Take();
}

PlayerDataSerializeable DecodeProfile(std::span<const std::uint8_t> bytes) {
    const kh::nrbf::Document doc = kh::nrbf::Read(bytes);
    kh::nrbf::Resolver r(doc);
    const kh::nrbf::ClassView root = r.Root("PlayerDataSerializeable");
    kh::nrbf::Members rm(kRootNames), cm(kCarNames), em(kEnvironmentNames);
    PlayerDataSerializeable d;
    d.PlayerGold = r.Int32(root, rm, 0);
    d.PlayerCash = r.Int32(root, rm, 1);
    d.Rank = r.Int32(root, rm, 2);
    d.xpoints = r.Int32(root, rm, 3);
    const auto cars = r.List(root, "CarsList", "PlayerCar", 4);
    d.CarsList.reserve(cars.size());
    for (const auto& c : cars) {
        PlayerCar& car = d.CarsList.emplace_back();
        car.ID = r.Int32(c, cm, 0);
        car.UnlockPrice = r.Int32(c, cm, 1);
        car.UpgradePrice = r.Int32(c, cm, 2);
        car.UpgradeLevel = r.Int32(c, cm, 3);
        car.Speed = r.Single(c, cm, 4);
        car.Acceleration = r.Single(c, cm, 5);
        car.Control = r.Single(c, cm, 6);
        car.N2O = r.Single(c, cm, 7);
        car.isLocked = r.Boolean(c, cm, 8);
        car.isFullyUpgraded = r.Boolean(c, cm, 9);
    }
    const auto envs = r.List(root, "envioronmentList", "PlayerEnvironment", 5);
    d.envioronmentList.reserve(envs.size());
    for (const auto& e : envs) {
        PlayerEnvironment& env = d.envioronmentList.emplace_back();
        env.ID = r.Int32(e, em, 0);
        env.UnlockPrice = r.Int32(e, em, 1);
        env.isLocked = r.Boolean(e, em, 2);
    }
    d.CurrentSelectedVehicle = r.Int32(root, rm, 6);
    d.LastUnlockedVehicle = r.Int32(root, rm, 7);
    d.CurrentMode = r.Int32(root, rm, 8);
    d.CurrentEnvironment = r.Int32(root, rm, 9);
    d.SelectedControl = r.Int32(root, rm, 10);
    d.isSoundOn = r.Boolean(root, rm, 11);
    d.isPromoClicked = r.Boolean(root, rm, 12);
    d.currentSelectMountainLevel = r.Int32(root, rm, 13);
    d.currentSelectLevel = r.Int32(root, rm, 14);
    d.isRateUSDone = r.Boolean(root, rm, 15);
    d.LastUnlockedLevel = r.Int32(root, rm, 16);
    d.LastUnlockedMountainLevel = r.Int32(root, rm, 17);
    d.BestTime = r.Single(root, rm, 18);
    d.isNotFirstTime = r.Boolean(root, rm, 19);
    d.SensivityValue = r.Single(root, rm, 20);
    d.isHighQuality = r.Boolean(root, rm, 21);
    return d;
}
