#pragma once
// The HUD's readouts of the run, written each frame from what the scene holds: the speed dial
// (the truck's speed against its top speed), the free resets left, the load aboard, the guide
// arrow (the scene helper's heading, as the truck sees it), the minimap (what the minimap
// package shows) and the race's lap and place labels, hidden outside a race.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Script.h"
#include "platform/Ui.h"
#include "platform/ui/Gauges.h"

class Helper;
namespace kh {
class Minimap;
class VehicleController;
class BoxCollider;
}  // namespace kh

class HudReadouts : public kh::Script {
public:
    kh::Ref<kh::Dial> speedDial;
    kh::Ref<kh::Text> speedText;
    kh::Ref<kh::Text> resetsText;
    kh::Ref<kh::Text> loadText;
    kh::Ref<kh::DirectionArrow> guideArrow;
    kh::Ref<Helper> helper;
    kh::Ref<kh::MapView> minimapView;
    kh::Ref<kh::Minimap> minimap;
    std::vector<kh::Ref<kh::GameObject>> raceLabels;  // shown only in a lap race
    // The mission's line on the HUD, hidden while the start panel shows the mission itself.
    kh::Ref<kh::GameObject> missionLine, missionPanel;

    void Start() override;
    void LateUpdate() override;

    // The load as of the last frame: the most pieces out at once, those still in play (not
    // taken away by a reset) and those of them on the truck. The snow heap is one piece.
    int piecesLoaded() const { return loaded_; }
    int piecesInPlay() const { return inPlay_; }
    int piecesAboard() const { return aboard_; }

    // What the labels say.
    static std::string ResetsWord(int left);
    static std::string LoadWord(int aboard, int loaded, int inPlay, bool awaitingPickUp);

private:
    void ReadSpeed(kh::GameObject* truck);
    void ReadLoad(kh::GameObject* truck);
    void ReadArrow(kh::GameObject* truck);
    void ReadMinimap();
    void Write(kh::Text* label, const std::string& text);

    std::vector<kh::Ref<kh::GameObject>> pieces_;
    std::uint64_t piecesSeenAt_ = ~0ull;  // objects made plus activations when last gathered
    kh::Ref<kh::GameObject> truck_;
    kh::Ref<kh::VehicleController> vehicle_;
    kh::Ref<kh::BoxCollider> chassis_;
    int loaded_ = 0, inPlay_ = 0, aboard_ = 0;
    int shownSpeed_ = -1, shownResets_ = -1, shownLoad_ = -1;
};
