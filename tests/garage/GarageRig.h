#pragma once
// The menu scene opened on the garage (main menu, level campaign, level 1), with the garage
// script and its widgets at hand.
#include "garage/VehicleMenuManager.h"
#include "menu/MenuRig.h"
#include "support/Checked.h"

namespace kh::test {

struct GarageRig : MenuRig {
    explicit GarageRig(bool open = true) {
        if (open) OpenGarage();
    }
    void OpenGarage() {
        Open();
        Tap("PlayButton");
        Tap("LevelCampaignButton");
        Tap("Level1");
    }
    VehicleMenuManager& garage() { return Checked(nav().menusList.at(3)->GetComponent<VehicleMenuManager>()); }
    // Showroom truck n, whichever garage script shows it.
    GameObject& Truck(int n) {
        for (Transform* part : nav().menusList.at(3)->transform().children())
            if (part->gameObject().name == "Showroom")
                for (Transform* car : part->children())
                    if (car->gameObject().name == "Truck" + std::to_string(n)) return car->gameObject();
        throw std::logic_error("no showroom truck " + std::to_string(n));
    }
    // Runs frames for `seconds` of game time at 50 frames per second.
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.02) engine.Step(0.02);
    }
};

}  // namespace kh::test
