#include "SaveCommand.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fmt/core.h>
#include <fmt/ranges.h>
#include <iostream>
#include <memory>

#include "ProfileRanges.h"
#include "RecordJson.h"
#include "Runtime.h"
#include "content/DesignerData.h"
#include "content/Owners.h"
#include "platform/FileIO.h"
#include "promo/PromoDataController.h"
#include "promo/PromoFormat.h"
#include "state/PlayerDataController.h"
#include "state/ProfileFormat.h"

namespace kh::app {

namespace {

struct SaveOptions {
    bool promo = false;
    bool yes = false;
    std::vector<std::string> assignments;
};

// Creates the owner as the menu scene would: it loads the file or builds the first run.
template <class Owner>
Owner& CreateOwner(const Prefab& prefab) {
    GameObject::Instantiate(prefab);
    // The exception ends up in Guarded, which prints it and returns 1.
    if (!Owner::Instance) throw std::runtime_error("the owner could not be created");
    return *Owner::Instance;
}

// A first run whose save failed (the folder is held by another process, the file cannot be
// opened, the disk is full) shows a record that is in no file: report why instead.
template <class Owner>
bool Unsaved(const Owner& owner, const char* command, const char* record = "profile") {
    if (owner.SaveFailure().empty()) return false;
    fmt::print(stderr, "kravenholt save {}: the {} was not saved: {}\n", command, record, owner.SaveFailure());
    return true;
}

// The folder's lock, without waiting; empty with the reason when another process holds it
// or its lock file cannot be used. A folder that can take no lock file gives none and no reason.
std::shared_ptr<FolderLock> TryLock(const std::string& dir, std::string& why) {
    try {
        return FolderLock::Acquire(dir, std::chrono::milliseconds(0));
    } catch (const FolderLockError& e) {
        why = e.what();
    } catch (const FileError&) {
    }
    return nullptr;
}

// While a game holds the folder: the file as it was last saved, read without the lock (a save
// replaces it whole, so a read sees one save or another). Nothing is created or moved aside.
int ShowAsSaved(const std::string& dir, const SaveOptions& opt, const std::string& why) {
    const std::string path = dir + (opt.promo ? "/Promodata.Gd" : "/GameState.Gd");
    if (!FileExists(path)) {
        fmt::print(stderr, "kravenholt save show: nothing is saved yet in {}, and {}\n", dir, why);
        return 1;
    }
    try {
        const auto bytes = ReadFileCapped(path, state::kMaxRecordFileBytes);
        if (opt.promo)
            PrintJson(stdout, DecodePromo(bytes));
        else
            PrintJson(stdout, DecodeProfile(bytes));
    } catch (const std::exception& e) {
        fmt::print(stderr, "kravenholt save show: {} cannot be shown ({}), and {}\n", path, e.what(), why);
        return 1;
    }
    std::fflush(stdout);
    fmt::print(stderr, "kravenholt save show: {}: this is {} as last saved\n", why, path);
    return 0;
}

int Show(const CommonOptions& common, const SaveOptions& opt) {
    const std::string dir = DataDirReady(common.dataDir);
    std::string why;
    const auto lock = TryLock(dir, why);  // the owner below shares it
    if (!why.empty()) return ShowAsSaved(dir, opt, why);
    Runtime rt(common.dataDir);
    if (opt.promo) {
        auto& owner = CreateOwner<PromoDataController>(content::PromoOwnerPrefab());
        if (Unsaved(owner, "show", "promo record")) return 1;
        PrintJson(stdout, owner.playerData);
    } else {
        auto& owner = CreateOwner<PlayerDataController>(content::ProfileOwnerPrefab());
        if (Unsaved(owner, "show")) return 1;
        PrintJson(stdout, owner.playerData);
    }
    return 0;
}

int Set(const CommonOptions& common, const SaveOptions& opt) {
    PlayerDataSerializeable edited;
    // Check every assignment before touching the file, so a bad one changes nothing.
    std::vector<std::pair<std::string, std::string>> edits;
    for (const auto& a : opt.assignments) {
        auto eq = a.find('=');
        if (eq == std::string::npos || eq == 0) {
            fmt::print(stderr, "kravenholt save set: \"{}\" is not FIELD=VALUE\n", a);
            return 2;
        }
        edits.emplace_back(a.substr(0, eq), a.substr(eq + 1));
        try {
            SetProfileField(edited, edits.back().first, edits.back().second);
        } catch (const std::invalid_argument& e) {
            fmt::print(stderr, "kravenholt save set: {}\n", e.what());
            if (std::string_view(e.what()).starts_with("unknown field"))
                fmt::print(stderr, "fields: {}\n", fmt::join(EditableProfileFields(), ", "));
            return 2;
        }
    }
    Runtime rt(common.dataDir);
    auto& owner = CreateOwner<PlayerDataController>(content::ProfileOwnerPrefab());
    for (const auto& [field, value] : edits) SetProfileField(owner.playerData, field, value);
    for (const auto& [field, value] : edits)
        if (const std::string why = OutOfRange(owner.playerData, field); !why.empty()) {
            fmt::print(stderr, "kravenholt save set: {}\n", why);
            return 2;
        }
    owner.Save();
    if (Unsaved(owner, "set")) return 1;
    PrintJson(stdout, owner.playerData);
    return 0;
}

int Reset(const CommonOptions& common, const SaveOptions& opt) {
    const std::string dir = ResolveDataDir(common.dataDir);
    const std::string path = dir + (opt.promo ? "/Promodata.Gd" : "/GameState.Gd");
    if (!std::filesystem::exists(path)) {
        fmt::print("nothing to remove: {} does not exist\n", path);
        return 0;
    }
    if (!opt.yes) {
        fmt::print("Remove {}? Progress in it is lost. [y/N] ", path);
        std::fflush(stdout);
        std::string answer;
        if (!std::getline(std::cin, answer) || (answer != "y" && answer != "Y" && answer != "yes")) {
            fmt::print("\nkept {}\n", path);
            return 1;
        }
    }
    // Under the folder's lock: a game still running would write the old record back.
    std::shared_ptr<FolderLock> lock;
    try {
        lock = FolderLock::Acquire(dir, state::kFolderLockWait);
    } catch (const FolderLockError& e) {
        fmt::print(stderr, "kravenholt save reset: {}; {} is kept\n", e.what(), path);
        return 1;
    } catch (const FileError&) {
        // No lock file can be made in this folder: no game can save in it either.
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (ec) {
        fmt::print(stderr, "kravenholt save reset: cannot remove {}: {}\n", path, ec.message());
        return 1;
    }
    fmt::print("removed {}\n", path);
    return 0;
}

template <class F>
std::function<int()> Guarded(F f) {
    // The returned function owns a copy of f, and with it whatever f captured by value.
    return [f] {
        try {
            return f();
        } catch (const std::exception& e) {
            fmt::print(stderr, "kravenholt save: {}\n", e.what());
            return 1;
        }
    };
}

}  // namespace

std::vector<Command> SaveCommands(CLI::App& cli, CommonOptions& common) {
    // The parser writes into these options after this function has returned; the copies of opt in
    // the three lambdas keep them alive. common is captured by reference and must outlive the
    // returned commands.
    auto opt = std::make_shared<SaveOptions>();
    CLI::App* save = cli.add_subcommand("save", "Show, edit or remove the save file");
    save->require_subcommand(1);

    CLI::App* show = save->add_subcommand("show", "Print the profile (or the promo record) as JSON");
    show->add_flag("--promo", opt->promo, "The promo file instead of the save file");

    CLI::App* set = save->add_subcommand("set", "Change top-level profile fields and save");
    set->add_option("assignments", opt->assignments, "FIELD=VALUE, e.g. PlayerGold=5000 isSoundOn=false")
        ->required();

    CLI::App* reset = save->add_subcommand("reset", "Remove the save file (after asking)");
    reset->add_flag("--yes,-y", opt->yes, "Do not ask");
    // Shares its flag with show, which works because exactly one subcommand is accepted per run.
    reset->add_flag("--promo", opt->promo, "Remove the promo file instead");

    return {{show, Guarded([&common, opt] { return Show(common, *opt); })},
            {set, Guarded([&common, opt] { return Set(common, *opt); })},
            {reset, Guarded([&common, opt] { return Reset(common, *opt); })}};
}

}  // namespace kh::app
