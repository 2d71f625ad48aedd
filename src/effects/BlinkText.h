#pragma once
// A blinking text label.
#include "effects/Blink.h"

class BlinkText : public Blink<kh::Text> {};
