#pragma once
// Short words on the HUD for what just happened in the run: a coin taken, the pick-up done, a
// checkpoint passed, the finish, the clock running out, the truck reset and why (a piece of
// cargo lost, and where). Each shows for a few seconds of game time; passing news (a coin, a
// checkpoint) never covers a weightier word (the load lost) that is still showing.
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Script.h"
#include "platform/Ui.h"

class CheckPoint;
class CoinCollector;
class HudReadouts;

class HudMessages : public kh::Script {
public:
    static constexpr float kSeconds = 3;
    static constexpr float kCargoSeconds = 6;  // long enough to read why the truck jumped back

    kh::Ref<kh::Text> message;
    kh::Ref<HudReadouts> readouts;  // the load as it was before a reset took it away

    void Start() override;
    void Update() override;

    // What the messages say. A place is "CHECKPOINT 2" or "THE START" (no checkpoint passed).
    static std::string CoinWord(int gold);
    static std::string CheckpointWord(int passed, int of);
    static std::string FinishWord(bool pickUpMissed);
    static std::string TimeWord(int seconds, bool survival);
    static std::string PlaceWord(int checkpointsPassed);
    static std::string ResetWord(int checkpointsPassed, int resetsLeft, bool loadTaken);
    static std::string CargoWord(bool water, float metres, int checkpointsPassed, bool reset, int resetsLeft);

private:
    // Weightier kinds come later.
    enum class Kind { Coin, PickUp, Checkpoint, Time, Reset, Cargo };
    void Show(Kind kind, std::string text, float seconds);
    void WatchCheckpoints();
    void WatchResets();
    void WatchClock();

    std::vector<kh::Ref<CoinCollector>> coins_;
    std::vector<kh::Ref<CheckPoint>> checkpoints_;
    int ofCheckpoints_ = 0;  // to pass before the finish
    int coinsTaken_ = 0, passed_ = 0;
    kh::Ref<kh::GameObject> resetPoint_;
    int resets_ = 0, losses_ = 0, health_ = 0;
    bool picked_ = false, timeOver_ = false;
    float clock_ = 0;  // what the clock showed in the last frame
    Kind kind_ = Kind::Coin;
    float left_ = 0;  // seconds the current word still shows
};
