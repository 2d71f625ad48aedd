/*
 * Start and LihgtsOn schedule each other, so the lamp keeps alternating after the first Start.
 */
#include "effects/lightOnoff.h"

void lightOnoff::Start() {
    if (Lights) Lights->SetActive(true);
    Invoke("LihgtsOn", OnOffTime, [this] { LihgtsOn(); });
}

void lightOnoff::LihgtsOn() {
    if (Lights) Lights->SetActive(false);
    Invoke("Start", OnOffTime, [this] { Start(); });
}
