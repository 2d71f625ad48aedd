#pragma once
// Makes a widget blink while its object is active: drawn for 0.3 s, hidden for 0.3 s, in
// scaled time (so it stops while the game is paused). Only the drawing is switched, so the
// layout and taps stay; each activation starts again with the drawn half.
#include "platform/Script.h"
#include "platform/Ui.h"

template <class Widget>
class Blink : public kh::Script {
public:
    kh::Ref<Widget> flashingText;

    void OnEnable() override { StartCoroutine(BlinkTextE()); }

    kh::Routine BlinkTextE() {
        for (;;) {
            if (flashingText) flashingText->enabled = true;
            co_await kh::WaitForSeconds{0.3f};
            if (flashingText) flashingText->enabled = false;
            co_await kh::WaitForSeconds{0.3f};
        }
    }
};
