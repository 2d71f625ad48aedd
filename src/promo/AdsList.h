#pragma once
// One cross-promoted game, as designers fill it in: name, pictures, store package and pitch.
#include <string>

struct AdsList {
    std::string Name;
    std::string Icon;           // square picture
    std::string RectangleIcon;  // wide picture; empty when the game has none
    std::string BundleId;       // store package identifier
    std::string PunchLine;
    std::string Rating;         // shown as written
};
