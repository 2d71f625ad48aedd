#pragma once
// The values the game works with for the profile's top-level fields that have a range (what
// the menus, the garage and the game-over screen write), for `save set` to keep to. Files
// that hold other values still load: the game's scripts skip what they cannot use.
#include <string>

#include "state/PlayerDataSerializeable.h"

namespace kh::app {

// Why `field`'s value in `p` is outside its range, naming the range; empty when it is inside
// or the field has none. Trucks are counted in `p`'s own list.
std::string OutOfRange(const PlayerDataSerializeable& p, const std::string& field);

}  // namespace kh::app
