#pragma once
// The three steering inputs a player can choose (0 buttons, 1 tilt, 2 steering wheel) and
// the vehicle package's switches for them.

// Sets the two steering switches for choice 0, 1 or 2 and returns its event name ("Buttons",
// "Tilt", "Steering"); any other number changes nothing and returns null.
const char* ApplySteeringChoice(int index);
