#pragma once
// The static state of an app run (game state, menu hand-over flags, ad purposes and flags, the
// vehicle package's switches, the HUD's camera factor, the countdown) and its app-start values.

namespace kh::content {

// Puts every static of the app run back to its app-start value. The runtime calls it before
// anything of the game runs, and so does every test rig. Static instance handles are left:
// they read as missing once their objects are gone.
void ResetAppRunState();

}  // namespace kh::content
