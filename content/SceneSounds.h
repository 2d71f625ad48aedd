#pragma once
// Where the scenes' objects get their sounds: the scene builders call these as they build a
// camera, a truck, a cargo piece, a coin, water, the HUD's screens or a menu. The clip names are
// those of content/data/sounds.json.
#include <string>

#include "platform/Audio.h"
#include "platform/GameObject.h"

class HudMenuManager;

namespace kh::content {

void AddListener(GameObject& camera);
// The engine note, tyre squeal and rumble of a truck (its root, with the vehicle controller).
void AddTruckSounds(GameObject& truck);
// Strikes on the bed and the cargo (moving bodies) and on the ground (anything static).
void AddCargoSound(GameObject& piece);
void AddCoinSound(GameObject& coin);
void AddWaterSound(GameObject& water);
// Ground the wheels rumble on: off the road, or a snowy road (`rumble` 0 to 1).
void AddRoughGround(GameObject& ground, float rumble);
// A winter level's drivable way (its static, untagged solids: road, shoulders, ramps) is snow.
void AddSnowRoads(GameObject& level);
// A sound placed in the world that plays whenever `o` is switched on (the explosion).
AudioSource& AddSoundOnShow(GameObject& o, const std::string& clip);
// A screen sound that plays whenever `o` is shown (pop-ups, stings, countdown steps).
AudioSource& AddScreenSound(GameObject& o, const std::string& clip);
// Clicks for every button under `root` (a toggle is pressed as a button) and ticks for its
// sliders as they move.
void AddClicks(GameObject& root);
// The checkpoint chime, countdown, stings, lap, pop-ups and the clock's warning.
void AddHudSounds(HudMenuManager& hud);

}  // namespace kh::content
