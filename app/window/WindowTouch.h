#pragma once
// The mouse and the touch screen as the engine's touches, in the window's pixels (what the
// canvases are laid out to, Screen::width() by Screen::height()): the left button is finger 0
// and each finger on the screen one more, so several fingers drive at once (gas and steering);
// the mouse events SDL makes up from a finger are not a second finger.
#include <SDL2/SDL.h>

#include "platform/Input.h"

namespace kh::app {

// The engine's screen size from the window's size in pixels (a high-density screen's too).
void SetEngineScreen(SDL_Window* window);

// Puts a mouse button, mouse motion or finger event into `in`'s touches; others are ignored.
void TouchEvent(SDL_Window* window, const SDL_Event& e, InputState& in);

}  // namespace kh::app
