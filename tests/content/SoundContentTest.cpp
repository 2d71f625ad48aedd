// The content's sounds: every clip a scene's source or contact sound names is one of the
// designer sounds, so nothing the scenes play is silent for want of a sound.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/MenuScene.h"
#include "content/SoundData.h"
#include "platform/Audio.h"
#include "platform/audio/ContactSound.h"
#include "support/SceneRig.h"

namespace kh::test {
namespace {

// The clips named by every source and contact sound of the scene now loaded, inactive ones too.
std::set<std::string> NamedClips() {
    std::set<std::string> clips;
    for (const auto& o : Engine::Current().objects()) {
        if (!o) continue;
        for (auto* s : o->GetComponentsInChildren<AudioSource>(true)) clips.insert(s->clip);
        for (auto* c : o->GetComponentsInChildren<ContactSound>(true))
            for (const auto& clip : c->clips)
                if (!clip.clip.empty()) clips.insert(clip.clip);
    }
    return clips;
}

TEST(SoundContent, EveryClipTheScenesNameIsADesignerSound) {
    std::set<std::string> designed;
    for (const auto& d : content::LoadSoundDesigns()) designed.insert(d.name);
    std::set<std::string> named;
    for (const char* file : {content::kOffroadLevels, content::kSnowLevels, content::kSummerLevels}) {
        SceneRig rig(false);
        const auto design = content::LoadSceneDesign(file);
        rig.Load(design, design.freeDrive ? GAME_MODES::FREE : GAME_MODES::MOUNTAIN_LEVELS,
                 design.levels.front().number);
        named.merge(NamedClips());
    }
    {
        Engine engine;
        engine.Build([] { content::BuildMenuScene(content::MenuSceneDesign()); });
        named.merge(NamedClips());
    }
    for (const char* expected :
         {"engine", "tyre_squeal", "rumble", "coin", "splash", "cargo_hit_bed", "cargo_hit_ground", "checkpoint_pick",
          "popup_chime", "win", "loss", "lap", "countdown_beep", "explosion"})
        EXPECT_EQ(named.count(expected), 1u) << "no scene plays " << expected;
    for (const auto& clip : named) EXPECT_EQ(designed.count(clip), 1u) << "no designer sound \"" << clip << "\"";
}

}  // namespace
}  // namespace kh::test
