#pragma once
// The front ends' sound device: SDL2's audio output, opened by the window and the terminal
// modules (each links it), never by a headless run.
#include <memory>

#include "FrontEnd.h"

namespace kh::app {

// Opens the default output (SDL_AUDIODRIVER and the like choose it) and has `front` make its
// sounds at the device's rate; nullptr, and silence, when SDL can open none.
std::unique_ptr<SoundDevice> OpenSdlSound(FrontEnd& front);

}  // namespace kh::app
