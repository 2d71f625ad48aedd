#pragma once
// Widgets that show a reading rather than take touches: a dial (a needle over a scale from 0 to
// its maximum), an arrow turned to a bearing, and a map of the ground around a spot. Scripts
// write them each frame; a front end draws them in the widget's rectangle.
#include "platform/Component.h"

namespace kh {

class Dial : public Component {
public:
    float value = 0;
    float maxValue = 1;
    float Fraction() const { return maxValue > 0 ? value / maxValue : 0; }
};

// Points `bearing` degrees clockwise from straight up (what lies ahead); hidden while not shown.
class DirectionArrow : public Component {
public:
    float bearing = 0;
    bool shown = false;
};

// The ground seen from above: `metres` of it across the widget, centred on (centerX, centerZ),
// turned so that the heading `up` (degrees clockwise from north, +z) points up the widget.
class MapView : public Component {
public:
    float centerX = 0, centerZ = 0;
    float up = 0;
    float metres = 120;
};

}  // namespace kh
