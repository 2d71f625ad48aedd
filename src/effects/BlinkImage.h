#pragma once
// A blinking image (its link keeps the label's field name).
#include "effects/Blink.h"

class BlinkImage : public Blink<kh::Image> {};
