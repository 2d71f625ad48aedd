/*
 * Turns a report's run records into statistics per skill and level, and prints them as text
 * tables. Analyse walks the runs one campaign at a time and adds sums into the Analysis, then
 * divides the balances and final gold by their campaign counts, and last compares levels to
 * collect warnings. SummaryTable comes after it and relies on the entries Analyse makes for each
 * skill and mode. The prices from the designer data serve the affordability warnings and the truck
 * columns.
 */
#include "report/Analysis.h"

#include <fmt/core.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "content/ContentDir.h"
#include "report/CampaignPlan.h"

namespace kh::app::report {

namespace {

// In percentage points: 80% on one level and 45% on the next differ by 35 and give a warning,
// while a fall of exactly 30 does not.
constexpr double kDropPoints = 30;  // a level's win rate this far under the level before

}  // namespace

// Throws when the file can't be read, isn't valid JSON or lacks one of the keys, so no half-filled
// price list gets out.
Economy Economy::FromContent() {
    const std::string path = content::ContentDir() + "/data/player_defaults.json";
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    const auto j = nlohmann::json::parse(in);
    Economy e;
    for (const auto& c : j.at("CarsList")) {
        // A truck open from the start has no price to reach and is left out, but its upgrades
        // still cost cash, so the next line takes every truck.
        if (c.at("isLocked").get<bool>()) e.trucks.push_back({c.at("ID"), c.at("UnlockPrice")});
        e.upgrades.push_back({c.at("ID"), c.at("UpgradePrice")});
    }
    for (const auto& env : j.at("envioronmentList"))
        if (env.at("isLocked").get<bool>()) e.environments.push_back({env.at("ID"), env.at("UnlockPrice")});
    return e;
}

Analysis Analyse(const std::vector<RunRecord>& runs, const std::vector<Skill>& skills, int levels,
                 const Economy& economy) {
    Analysis a;
    a.levels = levels;
    a.economy = economy;
    for (const Skill& s : skills) {
        a.skills.push_back(s.name);
        // One slot more than there are levels, so that a level number is its own index. Unplayed
        // levels keep zeroed entries, which SummaryTable prints as a dash.
        for (const char* m : kModes) a.perLevel[s.name][m].resize(static_cast<std::size_t>(levels) + 1);
        a.balance[s.name].resize(static_cast<std::size_t>(2 * levels) + 1);
    }
    std::set<int> affordableByAny;
    // One campaign at a time: its runs are side by side in the file.
    for (std::size_t from = 0; from < runs.size();) {
        // Ends up one past the campaign's last run. A campaign whose runs were split in the list
        // would be counted as two.
        std::size_t to = from;
        while (to < runs.size() && runs[to].skill == runs[from].skill && runs[to].campaign == runs[from].campaign) ++to;
        const std::string& skill = runs[from].skill;
        // Runs of a skill not asked for are passed over whole; going on would create map entries
        // for it.
        if (!a.perLevel.count(skill)) {
            from = to;
            continue;
        }
        ++a.campaigns[skill];
        // Sets, because a level retried three times still counts its campaign once.
        std::set<std::pair<std::string, int>> played, passed;
        std::set<int> affordable;  // trucks bought, or whose price the gold reached, in the level campaign
        bool done[2] = {false, false};
        for (std::size_t i = from; i < to; ++i) {
            const RunRecord& r = runs[i];
            ++a.runs[skill];
            for (const Purchase& p : r.purchases)
                if (p.kind == "truck") {
                    // Runs are numbered from 1 and a purchase is recorded with the run that
                    // followed it, so one in run 7 had 6 runs before it.
                    TruckBuys& t = a.trucks[skill][p.truck];
                    ++t.campaigns;
                    t.runs += r.run - 1;
                    t.step += r.mode == "mountain" ? levels + r.level : r.level;
                }
            // Free drives have no level, and levels outside the range have no slot in the vectors
            // below.
            if (r.mode == "free" || r.level < 1 || r.level > levels) continue;
            const int mode = r.mode == "mountain" ? 1 : 0;
            LevelStats& l = a.perLevel[skill][kModes[mode]][static_cast<std::size_t>(r.level)];
            ++l.runs;
            l.clock = r.clock;
            l.timed = r.timed;
            l.survival = r.survival;
            played.insert({r.mode, r.level});
            if (r.result == "won") {
                ++l.wins;
                l.secondsWon += r.seconds;
                passed.insert({r.mode, r.level});
                if (r.level == levels) done[mode] = true;
            } else {
                // A run without an ending is filed under its result.
                ++l.losses[r.ending.empty() ? r.result : r.ending];
            }
            if (mode == 0) {
                // Buying lowers the gold, so the balances alone could miss a truck that was
                // bought.
                for (const Purchase& p : r.purchases)
                    if (p.kind == "truck") affordable.insert(p.truck);
                for (const auto& t : economy.trucks)
                    if (r.gold >= t.price) affordable.insert(t.id);
            }
            // The balance after the campaign's last run of a level it got past.
            const bool lastOfLevel = i + 1 == to || runs[i + 1].mode != r.mode || runs[i + 1].level != r.level;
            if (lastOfLevel && (r.result == "won" || r.then == "skip" || r.then == "video")) {
                // Mountain steps follow the level campaign: with 20 levels, mountain level 3 is 1
                // * 20 + 3 = 23.
                Balance& b = a.balance[skill][static_cast<std::size_t>(mode * levels + r.level)];
                ++b.campaigns;
                b.gold += r.gold;
                b.cash += r.cash;
            }
        }
        for (const auto& [mode, level] : played) ++a.perLevel[skill][mode][static_cast<std::size_t>(level)].players;
        for (const auto& [mode, level] : passed) ++a.perLevel[skill][mode][static_cast<std::size_t>(level)].passed;
        if (done[0] && done[1]) ++a.completed[skill];
        a.finalGold[skill] += runs[to - 1].gold;
        affordableByAny.insert(affordable.begin(), affordable.end());
        from = to;
    }
    // Sums become means in place, so nothing may be added after this. Steps with no campaign stay
    // at zero.
    for (auto& [skill, steps] : a.balance)
        for (Balance& b : steps)
            if (b.campaigns) b.gold /= b.campaigns, b.cash /= b.campaigns;
    for (auto& [skill, gold] : a.finalGold)
        if (a.campaigns[skill]) gold /= a.campaigns[skill];

    // Where the curve breaks.
    for (const char* mode : kModes) {
        for (int level = 1; level <= levels; ++level) {
            bool anyRun = false, anyFail = false;
            for (const auto& skill : a.skills) {
                const auto& ls = a.perLevel[skill][mode];
                const LevelStats& l = ls[static_cast<std::size_t>(level)];
                anyRun = anyRun || l.runs > 0;
                anyFail = anyFail || l.wins < l.runs;
                // Both levels need runs by this skill: WinRate gives 0 for an unplayed level,
                // which would look like a drop.
                if (level > 1 && l.runs > 0 && ls[static_cast<std::size_t>(level - 1)].runs > 0) {
                    const double before = ls[static_cast<std::size_t>(level - 1)].WinRate(), now = l.WinRate();
                    if (before - now > kDropPoints)
                        a.warnings.push_back(
                            fmt::format("{} campaign, level {}: the {} win rate drops from {:.0f}% "
                                        "on level {} to {:.0f}%",
                                        mode, level, skill, before, level - 1, now));
                }
            }
            // Judged over all the skills together: one failed run by one skill keeps this silent,
            // and so does a level nobody played.
            if (anyRun && !anyFail)
                a.warnings.push_back(fmt::format("{} campaign, level {}: nobody fails it", mode, level));
        }
    }
    // The set joins all skills and campaigns, so a single campaign that reached the price clears
    // the truck.
    for (const auto& t : economy.trucks)
        if (!affordableByAny.count(t.id))
            a.warnings.push_back(fmt::format(
                "truck {} ({} gold): no skill can afford it by level {} of the level campaign", t.id, t.price, levels));
    return a;
}

std::string SummaryTable(const Analysis& a) {
    std::string out = fmt::format("{:<8} {:>9} {:>6} {:>8} {:>9} {:>11}", "skill", "campaigns", "runs", "win rate",
                                  "completed", "final gold");
    for (const auto& e : a.economy.trucks) out += fmt::format(" {:>9}", fmt::format("truck {}", e.id));
    out += "\n";
    for (const auto& s : a.skills) {
        int runs = 0, wins = 0;
        // The win rate is taken over level runs, while the runs column beside it also counts free
        // drives.
        for (const auto& [mode, ls] : a.perLevel.at(s))
            for (const auto& l : ls) runs += l.runs, wins += l.wins;
        const int campaigns = a.campaigns.count(s) ? a.campaigns.at(s) : 0;
        out +=
            fmt::format("{:<8} {:>9} {:>6} {:>7.1f}% {:>9} {:>11.0f}", s, campaigns, a.runs.count(s) ? a.runs.at(s) : 0,
                        runs ? 100.0 * wins / runs : 0.0, a.completed.count(s) ? a.completed.at(s) : 0,
                        a.finalGold.count(s) ? a.finalGold.at(s) : 0.0);
        // Runs before the purchase, on average over the campaigns that bought it.
        for (const auto& e : a.economy.trucks) {
            // Stays null when no campaign of the skill bought the truck. An entry is made by a
            // purchase, so the count divided by is at least 1: purchases after 6 and 9 runs give
            // 7.5.
            const TruckBuys* t = nullptr;
            if (a.trucks.count(s) && a.trucks.at(s).count(e.id)) t = &a.trucks.at(s).at(e.id);
            out += fmt::format(" {:>9}", t ? fmt::format("{:.1f}", t->runs / t->campaigns) : "-");
        }
        out += "\n";
    }
    out += "(truck N: the runs played before buying it, on average)\n\n";
    out += fmt::format("{:<8} {:>9}", "campaign", "level");
    for (const auto& s : a.skills) out += fmt::format(" {:>7}", s);
    out += "   (win rate)";
    out += "\n";
    for (const char* mode : kModes)
        for (int level = 1; level <= a.levels; ++level) {
            // Built apart and added only if some skill played the level, so levels never reached
            // give no row.
            std::string row = fmt::format("{:<8} {:>9}", mode, level);
            bool any = false;
            for (const auto& s : a.skills) {
                const LevelStats& l = a.perLevel.at(s).at(mode)[static_cast<std::size_t>(level)];
                any = any || l.runs > 0;
                row += l.runs ? fmt::format(" {:>6.0f}%", l.WinRate()) : fmt::format(" {:>7}", "-");
            }
            if (any) out += row + "\n";
        }
    out += a.warnings.empty() ? "\nno warnings\n" : "\nwarnings:\n";
    for (const auto& w : a.warnings) out += "  " + w + "\n";
    return out;
}

}  // namespace kh::app::report
