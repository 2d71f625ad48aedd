#pragma once
// What a front end draws, built from the running scenes once per drawn frame and then only
// read: the driving scene from above, the HUD, the current screen and its overlays. It holds
// no game state of its own; headless runs never build one.
#include <string>
#include <vector>

#include "ScreenView.h"

namespace kh::app {

// A rectangle on the ground seen from above: centre, half extents along its own axes, and
// the heading of its long (z) axis in radians, clockwise from north (+z).
struct ViewBox {
    float x = 0, z = 0;
    float halfWidth = 0, halfLength = 0;
    float heading = 0;
};

struct ViewCheckPoint {
    float x = 0, z = 0, radius = 0;
    bool armed = false;   // the one to reach next
    bool finish = false;
};

struct DrivingView {
    bool present = false;  // a driving scene with its truck
    std::vector<ViewBox> roads, water, rocks;
    std::vector<ViewCheckPoint> checkpoints;
    bool hasPickup = false;
    ViewBox pickup;
    std::vector<ViewBox> coins, traffic, computerCars;
    std::vector<ViewBox> tracks;  // tyre marks of the skid-mark manager, one point each
    ViewBox truck;
    std::vector<ViewBox> cargo;  // every piece of the shown load, aboard or not
    // A recorded run's truck where it was as long into its run (a ghost: the front end adds it).
    bool hasGhost = false;
    ViewBox ghost;
};

struct HudView {
    std::string clock;
    float speedKmh = 0, topSpeedKmh = 0;  // the speed dial
    int resetsLeft = 0;
    // The HUD's load label and its count: the most pieces loaded, those on the truck now.
    std::string load;
    int piecesAboard = 0, pieces = 0;
    std::string mission, lap, position;
    std::string message;   // the HUD's word on what just happened, while it shows
    std::string steering;  // the on-screen steering the settings chose: buttons, tilt, steering wheel
    // The HUD's guide arrow, turned as the scene helper's: degrees, + to the right.
    bool arrowShown = false;
    float arrowBearing = 0;
    // The armed checkpoint from the truck: metres and the bearing in degrees, + to the right.
    bool hasTarget = false;
    float targetMetres = 0, targetBearing = 0;
};

enum class Overlay { None, StartPanel, Pause, Revive, GameOver, Loading };

struct ViewModel {
    Screen screen;
    DrivingView driving;
    HudView hud;
    Overlay overlay = Overlay::None;
    std::string reward;  // the game-over screen's gold reward
    std::string notice;  // the session's own word to the player (a failed save), drawn over all
};

ViewModel BuildViewModel();
// The same into `v`, reusing its lists' room (a front end's every drawing).
void BuildViewModel(ViewModel& v);

}  // namespace kh::app
