#pragma once
// Static ad flags shared by the tier check, the policy and the adapter.

class AdConstants {
public:
    // The low-end flag: no video interstitial and no rewarded video is loaded or shown.
    static inline bool limitAds = false;
    // The current showing of a rewarded video has paid its reward.
    static inline bool sawCompleteRewardedAd = false;
};
