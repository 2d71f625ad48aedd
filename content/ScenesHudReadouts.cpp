// The HUD's readouts, words and on-screen driving controls; their rectangles are in ui.json.
#include "content/ScenesBuild.h"
#include "effects/Helper.h"
#include "level/HudMenuManager.h"
#include "level/HudMessages.h"
#include "level/HudReadouts.h"
#include "level/ReadyToGO.h"
#include "level/TruckSpawnManager.h"
#include "platform/ui/Gauges.h"
#include "platform/vehicle/MobileDrivingButtons.h"

namespace kh::content::scenes {

namespace {

// A widget a finger holds: it takes touches, and says what it is.
DrivingControl& Control(GameObject& parent, const std::string& name, DrivingControl::Kind kind,
                        const std::string& caption = "") {
    // Picture, optional words and DrivingControl share one object, so the area that takes the
    // touch is the widget itself.
    auto& o = Child(parent, name);
    o.AddComponent<Image>().raycastTarget = true;
    // With no caption the widget gets no Text at all, as for Left, Right and SteeringWheel.
    if (!caption.empty()) o.AddComponent<Text>().text = caption;
    auto& c = o.AddComponent<DrivingControl>();
    c.kind = kind;
    return c;
}

}  // namespace

// HudReadouts and HudMessages both go on the HUD object itself, where LinkReadouts later finds the
// former. The links that need the truck manager stay unset until then.
void BuildReadouts(GameObject& hudObj, HudMenuManager& hud) {
    auto& readouts = hudObj.AddComponent<HudReadouts>();
    auto& map = Child(hudObj, "MinimapView");
    map.AddComponent<Image>().sprite = "minimap";
    readouts.minimapView = &map.AddComponent<MapView>();
    auto& speed = Child(hudObj, "SpeedDial");
    readouts.speedDial = &speed.AddComponent<Dial>();
    readouts.speedText = &speed.AddComponent<Text>();
    readouts.speedText->text = "0 KM/H";
    // playerHealth is read once here, for the first wording only.
    readouts.resetsText = &Label(hudObj, "ResetsLeft", HudReadouts::ResetsWord(hud.playerHealth));
    readouts.loadText = &Label(hudObj, "LoadAboard");
    auto& arrow = Child(hudObj, "CheckpointArrow");
    readouts.guideArrow = &arrow.AddComponent<DirectionArrow>();
    // Takes the labels present now and skips empty ones; BuildHud's one lap and one position label
    // give two entries. A label added to the lists later is not picked up.
    for (auto& labels : {hud.lapText, hud.posText})
        for (const auto& label : labels)
            if (label) readouts.raceLabels.emplace_back(&label->gameObject());

    auto& messages = hudObj.AddComponent<HudMessages>();
    messages.message = &Label(hudObj, "Message");
    messages.readouts = &readouts;
}

// Pedals hang directly from DrivingControls, while each way of steering has a parent of its own,
// so `buttons` can switch a whole scheme through one pointer. Tilt holds only a hint and no
// DrivingControl.
void BuildDrivingControls(GameObject& hudObj, MobileDrivingButtons& buttons) {
    using Kind = DrivingControl::Kind;
    auto& controls = Child(hudObj, "DrivingControls");
    buttons.controls = &controls;
    Control(controls, "Gas", Kind::Gas, "GAS");
    Control(controls, "Brake", Kind::Brake, "BRAKE");
    Control(controls, "HandBrake", Kind::HandBrake, "HAND BRAKE");
    auto& steerButtons = Child(controls, "Buttons");
    Control(steerButtons, "Left", Kind::Left);
    Control(steerButtons, "Right", Kind::Right);
    buttons.buttonSteering = &steerButtons;
    auto& wheel = Child(controls, "Wheel");
    Control(wheel, "SteeringWheel", Kind::Wheel);
    buttons.wheelSteering = &wheel;
    auto& tilt = Child(controls, "Tilt");
    Label(tilt, "TiltHint", "TILT TO STEER");
    buttons.tiltSteering = &tilt;
}

// Called from FinishHud, once the truck manager is known. Without a PlayerFollower the helper link
// is left as it was.
void LinkReadouts(HudMenuManager& hud, TruckSpawnManager& spawner) {
    auto* readouts = hud.GetComponent<HudReadouts>();
    if (!readouts) return;
    if (spawner.PlayerFollower) readouts->helper = spawner.PlayerFollower->GetComponentInChildren<Helper>();
    readouts->minimap = spawner.blMiniMap;
    // The name must match the label made by BuildStartPanel; if it is not found, missionLine is
    // simply not set.
    if (Transform* line = hud.transform().Find("MissionText")) readouts->missionLine = &line->gameObject();
    if (auto* ready = hud.GetComponentInChildren<ReadyToGO>(true)) readouts->missionPanel = ready->MissionInfo;
}

}  // namespace kh::content::scenes
