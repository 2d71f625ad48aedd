#pragma once
// A player model's hands in the menu scene: taps by widget name on what the screen shows (as
// `app --press` taps), the way from any menu to a campaign's level list, a level unlocked by
// video, and the garage's shopping rule.
#include <string>
#include <vector>

#include "ScreenView.h"
#include "report/RunRecord.h"
#include "state/MConstants.h"

namespace kh::app::report {

class Menus {
public:
    virtual ~Menus() = default;

protected:
    // One frame of the game.
    virtual void Step() = 0;

    void Frames(int n);
    // Runs the menu scene until nothing visible has changed for a second with no cover up.
    Screen Settle();
    // Taps the button of that name on the screen (or the widget lying over it), between two
    // frames; throws when the screen has none.
    void Tap(const std::string& name);
    void AwaitMenu(const std::string& menu);
    // From any menu to the mode's level list (free drive: its garage), closing pop-ups on the way.
    void ToLevelList(GAME_MODES mode);
    // Taps the level offered for a video; true once the video has unlocked it.
    bool UnlockByVideo(GAME_MODES mode, int level);
    // In the garage: buys the next truck whenever the gold allows, drives the newest truck
    // owned and upgrades it while the cash allows; a player who watches videos also takes the
    // free coins once. Each purchase is added to `bought`.
    void Shop(bool watchesVideos, std::vector<Purchase>& bought);

private:
    void CloseSubMenu(const Screen& s);
    void BrowseTo(int truck);
};

}  // namespace kh::app::report
