/*
 * Reads the garage design from JSON and builds from it the garage menu, its showroom and the
 * pop-ups that go with it. LoadGarageDesign checks the values and throws on a bad one, and the
 * builders rely on those checks, for example on there being three controls. BuildGarage makes the
 * trucks and the camera, then puts one of two garage scripts on the menu object. BuildGaragePopup
 * fills one pop-up, whose confirm button looks that script up again when pressed, so both calls
 * need a design of the same variant. The button callbacks hold references to scripts and objects,
 * which must outlive the buttons.
 */
#include "content/GarageScene.h"

#include "ads/AdsManager.h"
#include "content/DesignerData.h"
#include "content/SceneParts.h"
#include "content/ShowroomDisplay.h"
#include "effects/BlinkText.h"
#include "garage/OrbitCameraMenu.h"
#include "garage/VehicleMenuManager.h"
#include "garage/VehicleMenuManagerOffRoad.h"
#include "menu/CarUnlockPopupMenu.h"
#include "menu/CongratsPopup.h"
#include "menu/LevelUpMenuManager.h"
#include "menu/MainMenuManager.h"
#include "menu/OutOfCashMenu.h"
#include "menu/SenstivityController.h"
#include "menu/SettingMenuManger.h"
#include "platform/Animation.h"
#include "platform/Rendering.h"

namespace kh::content {

namespace {

// Starts from the struct's defaults, so an absent key keeps its default. The limits are compared
// after the defaults are filled in: a file that gives only a distanceMin above the default
// distanceMax fails too.
GarageDesign::Camera ReadCamera(const Field& c) {
    GarageDesign::Camera cam;
    cam.distance = c.FloatOr("distance", cam.distance);
    cam.distanceMin = c.FloatOr("distanceMin", cam.distanceMin);
    cam.distanceMax = c.FloatOr("distanceMax", cam.distanceMax);
    if (cam.distanceMin > cam.distanceMax) c.Fail("distanceMin", "must not be above distanceMax");
    cam.yMinLimit = c.FloatOr("yMinLimit", cam.yMinLimit);
    cam.yMaxLimit = c.FloatOr("yMaxLimit", cam.yMaxLimit);
    if (cam.yMinLimit > cam.yMaxLimit) c.Fail("yMinLimit", "must not be above yMaxLimit");
    cam.smoothTime = c.FloatOr("smoothTime", cam.smoothTime);
    cam.autoRotateOn = c.BoolOr("autoRotateOn", cam.autoRotateOn);
    cam.autoRotateSpeed = c.FloatOr("autoRotateSpeed", cam.autoRotateSpeed);
    return cam;
}

// The garage script on the garage menu, found at press time.
template <class Garage>
Garage& GarageOf(GameObject& menu) {
    // Garage must be the script type that BuildGarage added for this variant, because the result
    // is used without a null test.
    return *menu.GetComponent<Garage>();
}

// A row of two bars: index 0 the value after one more upgrade, index 1 the value now; both over
// a track of the bar's whole length.
std::vector<Ref<Image>> BarRow(GameObject& parent, const std::string& name, const std::string& stat) {
    auto& row = Child(parent, name);
    Label(row, "Name", stat);
    Child(row, "Track").AddComponent<Image>();
    std::vector<Ref<Image>> bars;
    // The order of the names fixes the indexes the garage script sees, so swapping them would swap
    // the two bars' meanings.
    for (const char* part : {"AfterUpgrade", "Now"}) bars.emplace_back(&Child(row, part).AddComponent<Image>());
    return bars;
}

void BuildTruckGarage(GameObject& menu, MainMenuManager& nav, const GarageDesign& design,
                      const std::vector<Ref<GameObject>>& cars, GameObject& driveOff) {
    // The callbacks below capture g by reference. That stays valid after this function returns,
    // because g names the component on the menu and not a local object.
    auto& g = menu.AddComponent<VehicleMenuManager>();
    g.GarageCars = cars;
    g.menuManger = &nav;
    g.target = &driveOff;
    g.speed = design.driveOffSpeed;
    g.carLock = &Child(menu, "CarLock");
    Label(*g.carLock, "LockSign", "LOCKED");
    Captioned(menu, "PreviousButton", "<", [&g] { g.loadPreviousCar(); });
    Captioned(menu, "NextButton", ">", [&g] { g.loadNextCar(); });
    // Pressing this buys nothing yet: it opens the unlock pop-up, whose confirm button calls
    // Unlock on the garage script.
    Button& buy = Captioned(menu, "BuyButton", "BUY", [&nav] { nav.openCarUnlockPopup(); });
    g.BuyButton = &buy.gameObject();
    g.BuyPrice = &Label(buy.gameObject(), "BuyPrice");
    // Works like the buy button: the upgrade itself runs from the confirm button of the pop-up.
    Button& up = Captioned(menu, "UpgradeButton", "UPGRADE", [&nav] { nav.openCarUpGradePopup(); });
    g.UpgradeButton = &up.gameObject();
    g.UpgradePrice = &Label(up.gameObject(), "UpgradePrice");
    g.FullyUpgradedButton = &Child(menu, "FullyUpgraded");
    Label(*g.FullyUpgradedButton, "Sign", "FULLY UPGRADED");
    auto& stats = Child(menu, "Stats");
    g.SpeedBars = BarRow(stats, "SpeedBars", "SPEED");
    g.AccBars = BarRow(stats, "AccBars", "ACCELERATION");
    g.CtrlBars = BarRow(stats, "CtrlBars", "CONTROL");
    g.N2oBars = BarRow(stats, "N2oBars", "NITRO");
    Button& coins = Captioned(menu, "FreeCoinsButton", "FREE COINS", [&g] { g.ShowRewardedAdd(); });
    auto& hint = Label(coins.gameObject(), "WatchHint", "WATCH A VIDEO");
    coins.gameObject().AddComponent<BlinkText>().flashingText = &hint;
    Captioned(menu, "PlayButton", "PLAY", [&nav] { nav.openGameModesMenu(); });
}

// The reduced garage: it has no lock sign, upgrade button, stat bars or drive-off point, so the
// script gets only the trucks, the navigator, the buy widgets and the play button.
void BuildOffRoadGarage(GameObject& menu, MainMenuManager& nav, const std::vector<Ref<GameObject>>& cars) {
    auto& g = menu.AddComponent<VehicleMenuManagerOffRoad>();
    g.GarageCars = cars;
    g.menuManger = &nav;
    Captioned(menu, "PreviousButton", "<", [&g] { g.loadPreviousCar(); });
    Captioned(menu, "NextButton", ">", [&g] { g.loadNextCar(); });
    Button& buy = Captioned(menu, "BuyButton", "BUY", [&nav] { nav.openCarUnlockPopup(); });
    g.BuyButton = &buy.gameObject();
    g.BuyPrice = &Label(buy.gameObject(), "BuyPrice");
    Captioned(menu, "FreeCoinsButton", "FREE COINS", [&g] { g.ShowRewardedAdd(); });
    g.Startbtn = &Captioned(menu, "PlayButton", "PLAY", [&nav] { nav.openGameModesMenu(); }).gameObject();
}

// The confirm of a truck pop-up: the garage's purchase, then the pop-up closes.
void Confirm(GameObject& sub, const std::string& caption, MainMenuManager& nav, std::function<void()> purchase) {
    // The purchase returns nothing, so the pop-up closes without regard to whether anything was
    // bought. The function is moved into the callback because it has to live as long as the
    // button.
    Captioned(sub, "ConfirmButton", caption, [&nav, purchase = std::move(purchase)] {
        purchase();
        nav.CloseSubMenu();
    });
}

void BuildSettings(GameObject& sub, const GarageDesign& design) {
    auto& s = sub.AddComponent<SettingMenuManger>();
    // Both arrays are indexed by control number: 0 is buttons, 1 is tilt, 2 is steering. The loop
    // below runs over design.controls, so a design with more than three controls would read past
    // their ends; LoadGarageDesign demands exactly three.
    Ref<Image>* images[] = {&s.buttons, &s.Tilt, &s.Steering};
    std::array<std::string, 2>* sprites[] = {&s.buttonsSprite, &s.TiltSprite, &s.SteeringSprite};
    for (std::size_t i = 0; i < design.controls.size(); ++i) {
        const auto& c = design.controls[i];
        // Captured by value, since the loop counter no longer exists when the button is pressed.
        // The same number picks the image, the pictures and the argument of ChangeController.
        const int index = static_cast<int>(i);
        Button& b = Captioned(sub, c.name, c.caption, [&s, index] { s.ChangeController(index); });
        *images[i] = &b.gameObject().AddComponent<Image>();
        *sprites[i] = c.pictures;
    }
    // A toggle is pressed like a button: the press flips it, the change is the script's.
    auto toggle = [&sub](const std::string& name, const std::string& caption, std::function<void()> changed) -> Toggle& {
        auto& o = Child(sub, name);
        o.AddComponent<Text>().text = caption;
        auto& t = o.AddComponent<Toggle>();
        // The new state passed by the toggle is dropped, as the script's functions take no
        // argument; the script holds the toggles themselves through toggleSound and toggleQuality.
        t.onValueChanged.AddListener([changed = std::move(changed)](bool) { changed(); });
        o.AddComponent<Button>().onClick.AddListener([&t] { t.SetIsOn(!t.isOn()); });
        return t;
    };
    s.toggleSound = &toggle("SoundToggle", "SOUND", [&s] { s.ToggleSound(); });
    s.toggleQuality = &toggle("QualityToggle", "HIGH QUALITY", [&s] { s.ToggleQuality(); });
    auto& wait = Child(sub, "QualityWait", false);
    Modal(wait);
    Label(wait, "WaitText", design.qualityWait);
    s.qualityDialog = &wait;
    s.highQualityWarning = &Label(wait, "HighQualityWarning", design.highQualityWarning).gameObject();

    Label(sub, "SensitivityCaption", "CAMERA SENSITIVITY");
    auto& sliderObj = Child(sub, "SensitivitySlider");
    auto& slider = sliderObj.AddComponent<Slider>();
    slider.minValue = design.sensitivityMin;
    slider.maxValue = design.sensitivityMax;
    auto& sens = sliderObj.AddComponent<SenstivityController>();
    sens.slr = &slider;
    // Attached last, once the range and the script's slider are set, so a change cannot reach a
    // half-prepared script.
    slider.onValueChanged.AddListener([&sens](float v) { sens.OnValueChanged(v); });
    // Has to stay after the last widget is made, or a later child would come after the wait panel
    // in sibling order.
    wait.transform().SetAsLastSibling();  // the wait covers the panel's widgets
}

}  // namespace

// Reads and checks the whole design before anything is built, and throws DesignerDataError at the
// first bad value. profileTrucks is the number of trucks the profile has entries for, and it caps
// the list.
GarageDesign LoadGarageDesign(std::size_t profileTrucks) {
    DesignerFile file("data/garage.json");
    Field root = file.root();
    GarageDesign d;
    const std::string variant = root.StringOr("variant", "truck");
    // A misspelled variant must fail here, because the next line would take anything other than
    // "offroad" for the truck garage.
    if (variant != "truck" && variant != "offroad") root.Fail("variant", "must be \"truck\" or \"offroad\"");
    d.offRoad = variant == "offroad";
    d.driveOffSpeed = root.Float("driveOffSpeed");
    if (d.driveOffSpeed <= 0) root.Fail("driveOffSpeed", "must be above 0");
    d.driveOffPoint = Vec(root, "driveOffPoint");
    d.showroomFocus = Vec(root, "showroomFocus");
    Field trucks = root.Array("trucks");
    for (std::size_t i = 0; i < trucks.Size(); ++i) d.trucks.push_back({trucks[i].String("name"), Vec(trucks[i], "position")});
    // The truck garage shows exactly its five; the reduced one any number the profile holds.
    if (!d.offRoad && d.trucks.size() != static_cast<std::size_t>(VehicleMenuManager::maxCars))
        root.Fail("trucks", "the truck garage shows five trucks");
    // With profileTrucks at 5, an off-road list may hold 1 to 5 trucks. The truck variant has to
    // pass both tests, so it is also refused when the profile holds fewer than maxCars entries.
    if (d.trucks.empty() || d.trucks.size() > profileTrucks)
        root.Fail("trucks", "needs 1 to " + std::to_string(profileTrucks) + " trucks (one profile entry each)");
    // The whole camera block may be left out, which keeps the defaults of the design.
    if (root.Has("camera")) d.camera = ReadCamera(root.At("camera"));
    Field popups = root.At("popups");
    // The two rewards fall back to 50 when absent, while the texts have no fallback and must be
    // present.
    d.congratsReward = popups.IntOr("congratsReward", 50);
    d.levelUpReward = popups.IntOr("levelUpReward", 50);
    d.noVideoText = popups.String("noVideoText");
    Field settings = root.At("settings");
    Field controls = settings.Array("controls");
    // Only the count can be checked. Names and captions are free text, so entries in another order
    // would load and then put a caption on the wrong control.
    if (controls.Size() != 3) settings.Fail("controls", "needs buttons, tilt and steering wheel, in that order");
    for (std::size_t i = 0; i < controls.Size(); ++i) {
        Field c = controls[i];
        Field pics = c.Array("pictures");
        if (pics.Size() != 2) c.Fail("pictures", "needs the not-chosen and the chosen picture");
        GarageDesign::Control control{c.String("name"), c.String("caption"), {}};
        for (std::size_t k = 0; k < 2; ++k) {
            // The picture's number is passed as a key, so the error path reads
            // settings.controls[0].pictures.1, with a dot and no brackets.
            if (!pics[k].IsString()) pics.Fail(std::to_string(k), "expected a string");
            control.pictures[k] = pics[k].Text();
        }
        d.controls.push_back(std::move(control));
    }
    d.sensitivityMin = settings.Float("sensitivityMin");
    d.sensitivityMax = settings.Float("sensitivityMax");
    // Equal limits pass, which leaves the slider a single value.
    if (d.sensitivityMin > d.sensitivityMax) settings.Fail("sensitivityMin", "must not be above sensitivityMax");
    d.qualityWait = settings.String("qualityWait");
    d.highQualityWarning = settings.String("highQualityWarning");
    d.privacyPolicy = root.String("privacyPolicy");
    return d;
}

// The order of design.trucks becomes the order of the garage script's car list, and the same index
// picks the truck's specification. Moving an entry in the file therefore changes which model goes
// with its name.
void BuildGarage(GameObject& menu, MainMenuManager& nav, const GarageDesign& design) {
    auto& showroom = Child(menu, "Showroom");
    std::vector<Ref<GameObject>> cars;
    const std::vector<TruckDesign> specs = LoadTruckSpecs();
    for (std::size_t i = 0; i < design.trucks.size(); ++i) {
        // Object names count from 1, so index 0 becomes Truck1.
        auto& car = Child(showroom, "Truck" + std::to_string(i + 1), false);
        car.transform().SetPosition(design.trucks[i].position);
        car.AddComponent<Animator>().enabled = false;
        Label(car, "TruckName", design.trucks[i].name);
        // The specifications come from a separate load and may be fewer than the trucks; a truck
        // beyond their end keeps its name label but gets no model here.
        if (i < specs.size()) ShowroomModel(car, specs[i]);
        cars.emplace_back(&car);
    }
    auto& driveOff = Child(showroom, "DriveOffPoint");
    driveOff.transform().SetPosition(design.driveOffPoint);
    auto& focus = Child(showroom, "ShowroomFocus");
    focus.transform().SetPosition(design.showroomFocus);
    auto& camera = Child(showroom, "ShowroomCamera");
    // Geometry closer to the camera than 0.05 units is cut away.
    camera.AddComponent<Camera>().nearClipPlane = 0.05f;
    auto& orbit = camera.AddComponent<OrbitCameraMenu>();
    orbit.target = &focus;
    orbit.distance = design.camera.distance;
    orbit.distanceMin = design.camera.distanceMin;
    orbit.distanceMax = design.camera.distanceMax;
    orbit.yMinLimit = design.camera.yMinLimit;
    orbit.yMaxLimit = design.camera.yMaxLimit;
    orbit.smoothTime = design.camera.smoothTime;
    orbit.autoRotateOn = design.camera.autoRotateOn;
    orbit.autoRotateSpeed = design.camera.autoRotateSpeed;
    // Comes last because the garage scripts take the finished car list, and the truck garage also
    // the drive-off point.
    if (design.offRoad)
        BuildOffRoadGarage(menu, nav, cars);
    else
        BuildTruckGarage(menu, nav, design, cars, driveOff);
}

// Fills the pop-up named by which and returns true. For a name it does not handle it returns false
// and leaves sub untouched, so the caller can tell that nothing was built.
bool BuildGaragePopup(GameObject& sub, SubMenuNames which, MainMenuManager& nav, GameObject& garageMenu,
                      const GarageDesign& design) {
    switch (which) {
        case SubMenuNames::CAR_UNLOCK_POPUP: {
            auto& p = sub.AddComponent<CarUnlockPopupMenu>();
            p.requiredCoins = &Label(sub, "RequiredCoins");
            // The variant is decided while building, so each callback is tied to one script type;
            // only the lookup of the script waits for the press.
            if (design.offRoad)
                Confirm(sub, "BUY", nav, [&garageMenu] { GarageOf<VehicleMenuManagerOffRoad>(garageMenu).Unlock(); });
            else
                Confirm(sub, "BUY", nav, [&garageMenu] { GarageOf<VehicleMenuManager>(garageMenu).Unlock(); });
            return true;
        }
        case SubMenuNames::CAR_UPGRADE_POPUP: {
            auto& p = sub.AddComponent<CarUnlockPopupMenu>();
            // Upgrade and unlock share one script, and this flag tells them apart.
            p.isUpgrade = true;
            p.requiredCoins = &Label(sub, "RequiredCash");
            // The off-road garage gets no confirm button here, in line with its menu, which has no
            // upgrade button.
            if (!design.offRoad) Confirm(sub, "UPGRADE", nav, [&garageMenu] { GarageOf<VehicleMenuManager>(garageMenu).upgrade(); });
            return true;
        }
        case SubMenuNames::OUT_OF_CASH: {
            auto& p = sub.AddComponent<OutOfCashMenu>();
            Label(sub, "HaveCaption", "YOU HAVE");
            p.totalCoins = &Label(sub, "TotalCoins");
            Label(sub, "MissingCaption", "STILL MISSING");
            p.requiredCoins = &Label(sub, "MissingCoins");
            p.goldSign = &Label(sub, "GoldSign", "GOLD").gameObject();
            p.cashSign = &Label(sub, "CashSign", "CASH").gameObject();
            Captioned(sub, "FreeGoldButton", "GET FREE GOLD", [&nav] { nav.showSubMenu(SubMenuNames::FREE_GOLD_POPUP); });
            return true;
        }
        case SubMenuNames::CONGRATS_POPUP: {
            auto& p = sub.AddComponent<CongratsPopup>();
            p.Reward = design.congratsReward;
            p.requiredCoins = &Label(sub, "Reward");
            Captioned(sub, "ClaimButton", "CLAIM", [&p, &nav] {
                // The reward is given before the refresh, which would otherwise work from the data
                // as it stood before the claim.
                p.giveReward();
                nav.RefreshData();
                nav.CloseSubMenu();
            });
            return true;
        }
        case SubMenuNames::LEVEL_UP: {
            auto& p = sub.AddComponent<LevelUpMenuManager>();
            p.Reward = design.levelUpReward;
            p.requiredCoins = &Label(sub, "Reward");
            p.rankText = &Label(sub, "NewRank");
            Captioned(sub, "ClaimButton", "CLAIM", [&p, &nav] {
                // Keeps the same order as the congratulations claim: give, refresh, close.
                p.giveReward();
                nav.RefreshData();
                nav.CloseSubMenu();
            });
            return true;
        }
        case SubMenuNames::FREE_GOLD_POPUP:
            // Neither purpose set: the finished video opens the congratulations pop-up.
            Captioned(sub, "WatchVideoButton", "WATCH VIDEO", [&nav] {
                nav.CloseSubMenu();
                // Has to run before the video is requested, so that a purpose left from an earlier
                // request is not applied to this one. The instance is read at press time, so the
                // ads manager need not exist when the pop-up is built.
                AdsManager::instance->ResetBols();
                AdsManager::instance->ShowRewardedAdd();
            });
            return true;
        case SubMenuNames::NO_VIDEO_POPUP: Label(sub, "Description", design.noVideoText); return true;
        case SubMenuNames::PRIVACY_POLICY: Label(sub, "PolicyText", design.privacyPolicy); return true;
        case SubMenuNames::SETTING_MENU: BuildSettings(sub, design); return true;
        default: return false;
    }
}

}  // namespace kh::content
