#pragma once
// The menu scene for tests: the content's "UIScene" on a fresh data folder, with analytics,
// a scripted ad policy kept across loads (or none, so the navigator creates the real one),
// and driving scenes that only record that they were loaded.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "analytics/AnalyticsScript.h"
#include "content/AppRunState.h"
#include "content/MenuScene.h"
#include "menu/MainMenuManager.h"
#include "menu/OutOfCashMenu.h"
#include "platform/Engine.h"
#include "platform/FileIO.h"
#include "platform/vehicle/VehicleSettings.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"
#include "state/ProfileFormat.h"
#include "state/RecordWriter.h"
#include "support/ScriptedAds.h"
#include "support/TempDir.h"

namespace kh::test {

struct MenuRig {
    TempDir dir;
    Engine engine;
    ScriptedAds* ads = nullptr;
    // Driving scenes built while the rig lived, in load order.
    std::vector<std::string> drivingLoads;

    // `withAds` installs a scripted policy before the menu opens; without it the navigator
    // creates the content's own policy from its template.
    explicit MenuRig(bool withAds = true) {
        content::ResetAppRunState();
        engine.app().persistentDataPath = dir.path();
        for (const auto& name : {MConstants::MenuScene, MConstants::OffCityEnv, MConstants::MountainEnv, MConstants::MountainEnv6}) {
            if (auto* b = SceneRegistry::Find(name)) saved_[name] = *b;
        }
        content::RegisterMenuScene();
        for (const auto& name : {MConstants::OffCityEnv, MConstants::MountainEnv, MConstants::MountainEnv6})
            SceneRegistry::Register(name, [this, name] { drivingLoads.push_back(name); });
        engine.Build([&] {
            auto& a = GameObject::Create("Analytics");
            a.AddComponent<AnalyticsScript>();
            GameObject::DontDestroyOnLoad(a);
        });
        if (withAds) UseAds<ScriptedAds>();
    }

    // Installs a scripted policy of that kind (before Open).
    template <class Ads>
    Ads& UseAds() {
        Ads* made = nullptr;
        engine.Build([&] {
            auto& o = GameObject::Create("AdsManager");
            made = &o.AddComponent<Ads>();
            GameObject::DontDestroyOnLoad(o);
        });
        ads = made;
        return *made;
    }
    ~MenuRig() {
        for (const auto& name : {MConstants::MenuScene, MConstants::OffCityEnv, MConstants::MountainEnv, MConstants::MountainEnv6}) {
            auto it = saved_.find(name);
            if (it != saved_.end())
                SceneRegistry::Register(name, it->second);
            else
                SceneRegistry::Unregister(name);
        }
    }

    // The menu scene as a test build has it: with the test unlock buttons (before Open).
    void WithTestUnlocks() {
        auto design = std::make_shared<content::MenuDesign>(content::LoadMenuDesign());
        design->testUnlocks = true;
        SceneRegistry::Register(MConstants::MenuScene, [design] { content::BuildMenuScene(*design); });
    }

    // Loads the menu scene and runs its first frame.
    void Open() {
        SceneManager::LoadScene(MConstants::MenuScene);
        engine.Step(0.02);
        engine.Step(0.02);
    }

    MainMenuManager& nav() { return *MainMenuManager::Instance; }
    PlayerDataSerializeable& profile() { return PlayerDataController::Instance->playerData; }
    // The profile as the save file holds it once the saves made so far are written.
    PlayerDataSerializeable saved() const {
        kh::state::RecordWriter::WaitForAll();
        return DecodeProfile(ReadFileCapped(dir.file("GameState.Gd"), 1 << 22));
    }
    const std::vector<AnalyticsEvent>& events() { return engine.analytics().events(); }

    // A tap on the shown widget of that name; fails the test when there is none.
    bool Press(const std::string& name) {
        GameObject* o = GameObject::Find(name);
        Button* b = o ? o->GetComponent<Button>() : nullptr;
        if (!b) {
            ADD_FAILURE() << "no button " << name << " is shown";
            return false;
        }
        return b->Press();
    }
    // Presses and lets the frame run (the level list goes on after the press).
    void Tap(const std::string& name) {
        Press(name);
        engine.Step(0.02);
    }

    bool Shown(const std::string& name) { return GameObject::Find(name) != nullptr; }
    // A component of the shown object of that name; throws when there is none.
    template <class T>
    T& Get(const std::string& name) {
        GameObject* o = GameObject::Find(name);
        T* c = o ? o->GetComponent<T>() : nullptr;
        if (!c) throw std::logic_error("no shown " + name + " with that component");
        return *c;
    }
    // The object of a child of a shown object, by its name.
    GameObject& ChildOf(const std::string& parent, const std::string& child) {
        GameObject* o = GameObject::Find(parent);
        if (o)
            for (Transform* t : o->transform().children())
                if (t->gameObject().name == child) return t->gameObject();
        throw std::logic_error("no child " + child + " under a shown " + parent);
    }
    // Which sub-menus are open, by enum value.
    std::vector<int> OpenSubMenus() {
        std::vector<int> open;
        for (std::size_t i = 0; i < nav().subMenusList.size(); ++i)
            if (nav().subMenusList[i]->activeSelf()) open.push_back(static_cast<int>(i));
        return open;
    }
    // Which menus are shown, by enum value.
    std::vector<int> ShownMenus() {
        std::vector<int> shown;
        for (std::size_t i = 0; i < nav().menusList.size(); ++i)
            if (nav().menusList[i]->activeSelf()) shown.push_back(static_cast<int>(i));
        return shown;
    }
    std::string Text(const std::string& name) {
        GameObject* o = GameObject::Find(name);
        kh::Text* t = o ? o->GetComponent<kh::Text>() : nullptr;
        return t ? t->text : "<none>";
    }

private:
    std::map<std::string, SceneRegistry::Builder> saved_;
};

inline std::vector<MenuNames> Stack(std::initializer_list<MenuNames> s) { return s; }

}  // namespace kh::test
