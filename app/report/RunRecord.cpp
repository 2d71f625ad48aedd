/*
 * Turns one run into a line of JSON and back. The two directions name the same keys by hand, so a
 * field added to one must be added to the other: a key that is only read makes FromJson throw, and
 * one that is only written is silently ignored. Keys are written in a fixed order, which keeps
 * equal records equal as text.
 */
#include "report/RunRecord.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace kh::app::report {

std::string RunRecord::ToJson() const {
    nlohmann::ordered_json j;
    j["skill"] = skill;
    j["campaign"] = campaign;
    j["run"] = run;
    j["mode"] = mode;
    j["level"] = level;
    j["attempt"] = attempt;
    // Written as a 64-bit integer, so a seed above 2^53 comes back exact; a reader that holds
    // numbers as doubles would round it.
    j["seed"] = seed;
    j["truck"] = truck;
    j["result"] = result;
    j["ending"] = ending;
    j["reason"] = reason;
    // Hundredths, as the game's clock: the text must not depend on the last bits of a sum.
    j["seconds"] = std::round(seconds * 100) / 100;
    j["clock"] = clock;
    j["timed"] = timed;
    j["survival"] = survival;
    j["resets"] = resets;
    j["piecesLoaded"] = piecesLoaded;
    j["piecesLost"] = piecesLost;
    j["coins"] = coins;
    j["reward"] = reward;
    j["cashAdded"] = cashAdded;
    j["experienceAdded"] = experienceAdded;
    j["doubled"] = doubled;
    j["skipped"] = skipped;
    j["gold"] = gold;
    j["cash"] = cash;
    j["experience"] = experience;
    j["lastUnlocked"] = lastUnlocked;
    // Set even when nothing was bought: FromJson demands the key, and an empty array satisfies it.
    j["purchases"] = nlohmann::ordered_json::array();
    for (const Purchase& p : purchases) {
        nlohmann::ordered_json o{{"kind", p.kind}};
        // A zero truck or level is left out, and FromJson puts the 0 back as its default. Gold and
        // cash are written even when 0, because they are read with at().
        if (p.truck) o["truck"] = p.truck;
        if (p.level) o["level"] = p.level;
        o["gold"] = p.gold;
        o["cash"] = p.cash;
        j["purchases"].push_back(o);
    }
    j["then"] = then;
    // Without an indent dump gives a single line, and a newline inside a string is escaped, so one
    // record cannot spread over two lines.
    return j.dump();
}

// Fields missing, of an unfit type, or cut off in the middle of a line end up in the same catch,
// so a caller gets a whole record or a std::runtime_error, not a half-filled one.
RunRecord RunRecord::FromJson(const std::string& line) {
    try {
        const auto j = nlohmann::json::parse(line);
        RunRecord r;
        r.skill = j.at("skill");
        r.campaign = j.at("campaign");
        r.run = j.at("run");
        r.mode = j.at("mode");
        r.level = j.at("level");
        r.attempt = j.at("attempt");
        r.seed = j.at("seed");
        r.truck = j.at("truck");
        r.result = j.at("result");
        r.ending = j.at("ending");
        r.reason = j.at("reason");
        r.seconds = j.at("seconds");
        r.clock = j.at("clock");
        r.timed = j.at("timed");
        r.survival = j.at("survival");
        r.resets = j.at("resets");
        r.piecesLoaded = j.at("piecesLoaded");
        r.piecesLost = j.at("piecesLost");
        r.coins = j.at("coins");
        r.reward = j.at("reward");
        r.cashAdded = j.at("cashAdded");
        r.experienceAdded = j.at("experienceAdded");
        r.doubled = j.at("doubled");
        r.skipped = j.at("skipped");
        r.gold = j.at("gold");
        r.cash = j.at("cash");
        r.experience = j.at("experience");
        r.lastUnlocked = j.at("lastUnlocked");
        for (const auto& p : j.at("purchases"))
            r.purchases.push_back({p.at("kind"), p.value("truck", 0), p.value("level", 0), p.at("gold"), p.at("cash")});
        r.then = j.at("then");
        return r;
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("not a run of a report: ") + e.what());
    }
}

}  // namespace kh::app::report
