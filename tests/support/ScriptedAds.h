/*
 * Replaces the ad policy with one that shows nothing: each override logs a name in calls, and the
 * queries answer from public fields. A test sets the fields first, runs the game code, then checks
 * the log with Count.
 */
#pragma once
// An ad placement policy whose answers a test sets, recording what it was asked.
#include <string>
#include <vector>

#include "ads/AdsManager.h"

namespace kh::test {

class ScriptedAds : public AdsManager {
public:
    bool gamePlayAdReady = false;
    bool rewardedReady = false;
    bool resetAdShows = false;
    // A rewarded video plays to the end at once when asked for, and reports success.
    bool videoCompletes = true;
    std::vector<std::string> calls;

    // The comma operator logs the call, then yields the value on its right; here that is a fixed
    // false.
    bool isMenuAdReadyToShow() override { return Note("isMenuAdReadyToShow"), false; }
    bool isGamePlayAdReadyToShow() override { return Note("isGamePlayAdReadyToShow"), gamePlayAdReady; }
    bool isAdReady() override { return Note("isAdReady"), rewardedReady; }
    void showMenuInterstitial() override { Note("showMenuInterstitial"); }
    void ShowPlacementAd() override { Note("ShowPlacementAd"); }
    bool ShowPlacementAdForReset() override { return Note("ShowPlacementAdForReset"), resetAdShows; }
    void RequestInterstitial() override { Note("RequestInterstitial"); }
    void RequestBanner() override { Note("RequestBanner"); }
    void RemoveBanner() override { Note("RemoveBanner"); }
    // Logged under two names by argument, so Count("ShowHideNativeAd") gives 0.
    void ShowHideNativeAd(bool isShow) override { Note(isShow ? "ShowNativeAd" : "HideNativeAd"); }
    void ResetBols() override {
        Note("ResetBols");
        // IsDoubleCoin is left as it was.
        isUnLockLevel = isRevive = false;
    }
    void ShowRewardedAdd() override {
        Note("ShowRewardedAdd");
        // The payout runs inside this call, with no later callback, and needs both fields true.
        if (rewardedReady && videoCompletes) PayDoubleCoinIfAsked();
    }

    int Count(const std::string& call) const {
        int n = 0;
        // Adds 1 per exact match: a log of isAdReady, ShowRewardedAdd, isAdReady gives 2 for
        // "isAdReady".
        for (auto& c : calls) n += c == call;
        return n;
    }

private:
    void Note(const char* c) { calls.emplace_back(c); }
};

}  // namespace kh::test
