// The main menu's secondary buttons: store, channel and social links, panels, the share
// sheet, the promoted game and the two hidden test unlocks.
#include "analytics/AnalyticsScript.h"
#include "menu/MainMenuManager.h"
#include "platform/Application.h"
#include "platform/Settings.h"
#include "platform/ShareSheet.h"
#include "promo/PromotedGame.h"
#include "state/PlayerDataController.h"

namespace {

// Analytics is optional here: without an AnalyticsScript instance the event is dropped and the
// button still does its work.
void Event(const char* name, const kh::AnalyticsParams& parameters = {}) {
    if (AnalyticsScript::instance) AnalyticsScript::instance->AddEvent(name, parameters);
}

// Every level of both campaigns and every truck open; both currencies set to `money`.
void UnlockEverything(int money) {
    auto& p = PlayerDataController::Instance->playerData;
    // The balances are assigned, not added to, so a balance above `money` goes down to it.
    p.PlayerGold = p.PlayerCash = money;
    p.LastUnlockedLevel = p.LastUnlockedMountainLevel = MConstants::MAX_LEVELS;
    for (auto& car : p.CarsList) car.isLocked = false;
    // Saved once, after the balances, levels and trucks have all been changed.
    PlayerDataController::Instance->Save();
}

}  // namespace

void MainMenuManager::RateUs() {
    kh::Application::OpenURL(MConstants::RATE_US);
    Event("Rate Us");
}

void MainMenuManager::YoutubeSubscribe() {
    // The address is looked up in the settings at each press, whereas the rating link is a
    // constant.
    kh::Application::OpenURL(kh::Settings::Get("video_channel_url"));
    Event("Youtube");
}

void MainMenuManager::FB() {
    kh::Application::OpenURL(kh::Settings::Get("social_page_url"));
    Event("FB");
}

void MainMenuManager::MoreGames() {
    showSubMenu(SubMenuNames::MORE_GAMES);
    Event("More Games");
}

void MainMenuManager::PrivacyPolicyGame() {
    showSubMenu(SubMenuNames::PRIVACY_POLICY);
    Event("Privacy Policy");
}

void MainMenuManager::ShowLeaderBoard() { Event("Leaderboard"); }

void MainMenuManager::AdGold() {
    showSubMenu(SubMenuNames::FREE_GOLD_POPUP);
    Event("FreeGold", {{"position", "MainMenu"}});
}

void MainMenuManager::shareText() {
    // ACTION_SEND with plain text and no named target leaves the choice of the receiving app to
    // Android.
    kh::AndroidIntent intent;
    intent.setAction(kh::AndroidIntent::ACTION_SEND);
    intent.setType("text/plain");
    intent.putExtra(kh::AndroidIntent::EXTRA_SUBJECT, subject);
    intent.putExtra(kh::AndroidIntent::EXTRA_TEXT, body);
    kh::CurrentActivity::startActivity(intent);
}

// The PromotedGame is a temporary that ends with the statement, so each call builds a new one from
// the menu's members.
void MainMenuManager::refreshPromoData() { promo::PromotedGame{promoSpriteList, promoImage, promo}.refreshPromoData(); }

void MainMenuManager::PromoteGame() { promo::PromotedGame{promoSpriteList, promoImage, promo}.PromoteGame(); }

void MainMenuManager::unlockAllLevels() {
    UnlockEverything(50000);
    // The labels do not follow the profile by themselves, so the new gold shows only after this
    // call.
    RefreshData();
}

void MainMenuManager::UnlockAll() {
    // Presses 1 to 50 only count; the 51st and each later one set both currencies to 5000000 and
    // open everything. The counter belongs to this object, so a new menu starts again from 0.
    if (++unlockCounter < 51) return;
    UnlockEverything(5000000);
    RefreshData();
}
