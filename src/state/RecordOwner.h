#pragma once
// The owner of one saved record for the whole app run: the profile owner and the promo
// owner. Created with its template, it loads the record file or builds the first-run record
// (the owner's LoadSaveDeafultData), keeps its object across scene loads, and saves on call.
#include <string>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Script.h"
#include "platform/Settings.h"
#include "state/RecordFile.h"

template <class Owner, class Record>
class RecordOwner : public kh::Script {
public:
    static inline kh::Ref<Owner> Instance;

    Record playerData;
    kh::Ref<kh::GameObject> defaultPlayerDataObject;

    void Awake() override {
        Instance = static_cast<Owner*>(this);
        Load();
        kh::GameObject::DontDestroyOnLoad(gameObject());
    }

    void Load() {
        file_ = kh::state::RecordFile(FilePath());
        if (!file_.Load([this](auto bytes) { playerData = Owner::Decode(bytes); }))
            static_cast<Owner*>(this)->LoadSaveDeafultData();
    }

    // Hands the whole record to the file's writer, which writes it a moment later (false: refused
    // at once). A failed write is logged, keeps the previous file and is kept in SaveFailure()
    // until a save succeeds; the game scripts go on either way.
    bool Save() {
        const std::string library = kh::Settings::Get("save_library_name");
        return file_.Save([&] { return Owner::Encode(playerData, library); });
    }

    // Why the latest save failed, for the commands to report; empty when it succeeded. Waits for
    // the writes handed over so far, so that after it every save made is on disk.
    const std::string& SaveFailure() const { return file_.failure(); }
    // The same without waiting, for a frame: what the writes finished so far came to.
    const std::string& SaveFailureSoFar() const { return file_.failureSoFar(); }

    // The record file's full path: the data folder followed directly by the file name.
    std::string FilePath() const { return kh::Application::persistentDataPath() + Owner::fileName; }

private:
    kh::state::RecordFile file_{""};
};
