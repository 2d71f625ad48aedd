/*
 * Turns a finished analysis into gnuplot data files, a gnuplot script, the drawn images and an
 * HTML page that shows them. The data writers and the script builder agree only by convention:
 * file names, column order and the order of a.skills must match on both sides, with column 1 for
 * the label and the skills or reasons from column 2 on. The failure data comes before the script
 * because it yields the reasons and the tallest stack the script needs. gnuplot then runs as a
 * child process in the charts folder.
 */
#include "report/Charts.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/core.h>
#include <fmt/ranges.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "platform/FileIO.h"
#include "report/CampaignPlan.h"

// The child process gets our own environment through this; POSIX leaves the declaration to the
// program.
extern char** environ;

namespace kh::app::report {

namespace fs = std::filesystem;

namespace {

void Write(const std::string& path, const std::string& text) {
    WriteFileAtomic(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Quotes pass through unchanged, so a text put in a double-quoted attribute must hold none. The
// titles used for alt in Page hold at most an apostrophe.
std::string Html(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
    return out;
}

std::string Num(double v) { return fmt::format("{:.2f}", v); }

// One more column of a data file's row; "NaN" where there is nothing to draw.
void Cell(std::string& row, bool has, double v) {
    // The separating space comes first, so a row has to begin with its label before any cell is
    // added.
    row += ' ';
    row += has ? Num(v) : std::string("NaN");
}

// An unknown skill or mode throws from at(), but the level is not checked. The callers here count
// levels from 1, so each list must hold a.levels + 1 entries, with index 0 left unread.
const LevelStats& At(const Analysis& a, const std::string& skill, const char* mode, int level) {
    return a.perLevel.at(skill).at(mode)[static_cast<std::size_t>(level)];
}

// Per level, a column per skill: the win rate, and the time of the wins against the clock.
void LevelData(const Analysis& a, const std::string& dir) {
    for (const char* mode : kModes) {
        // Both files start from the same header, as they have the same columns: the level, then
        // one per skill in the order of a.skills.
        std::string win = "# level " + fmt::format("{}", fmt::join(a.skills, " ")) + "\n", time = win;
        for (int level = 1; level <= a.levels; ++level) {
            win += std::to_string(level);
            time += std::to_string(level);
            for (const auto& s : a.skills) {
                const LevelStats& l = At(a, s, mode, level);
                // A level nobody of this skill reached is a gap in the line, not a win rate of 0.
                Cell(win, l.runs > 0, l.WinRate());
                // The mean time of a win as a percentage of the clock: 3 wins in 180 seconds
                // altogether on a clock of 80 give 100 * 180 / 3 / 80 = 75. The condition stands
                // twice because the value is computed before Cell looks at its flag, and must not
                // divide by zero.
                Cell(time, l.wins > 0 && l.clock > 0,
                     l.wins > 0 && l.clock > 0 ? 100 * l.secondsWon / l.wins / l.clock : 0);
            }
            win += "\n";
            time += "\n";
        }
        Write(fmt::format("{}/win-{}.dat", dir, mode), win);
        Write(fmt::format("{}/time-{}.dat", dir, mode), time);
    }
}

// Losses per level by how they ended, all skills together; the reasons in a fixed order.
// `most`: the tallest stack, which the histogram's autoscale does not see.
std::vector<std::string> FailureData(const Analysis& a, const std::string& dir, int& most) {
    most = 0;
    // The set drops duplicates and sorts, so the columns do not depend on which skill or level
    // lost first. It gathers the reasons of all modes, which gives the files of both campaigns the
    // same columns.
    std::set<std::string> reasons;
    for (const auto& [skill, modes] : a.perLevel)
        for (const auto& [mode, levels] : modes)
            for (const auto& l : levels)
                for (const auto& [why, n] : l.losses) reasons.insert(why);
    std::vector<std::string> order(reasons.begin(), reasons.end());
    for (const char* mode : kModes) {
        std::string text = "# level";
        for (const auto& r : order) text += fmt::format(" \"{}\"", r);
        text += "\n";
        for (int level = 1; level <= a.levels; ++level) {
            text += std::to_string(level);
            int stack = 0;
            for (const auto& r : order) {
                // A reason that did not occur here still writes its 0, since each row needs the
                // same number of columns.
                int n = 0;
                for (const auto& s : a.skills) {
                    const auto& losses = At(a, s, mode, level).losses;
                    if (auto it = losses.find(r); it != losses.end()) n += it->second;
                }
                text += fmt::format(" {}", n);
                stack += n;
            }
            // The maximum runs over the levels of both modes, so the two plots can share one
            // vertical scale.
            most = std::max(most, stack);
            text += "\n";
        }
        Write(fmt::format("{}/failures-{}.dat", dir, mode), text);
    }
    // This order is the column order: the reason at index r is in column r + 2, which Script
    // counts on.
    return order;
}

void BalanceData(const Analysis& a, const std::string& dir) {
    std::string text = "# step gold-per-skill... cash-per-skill...\n";
    // The steps run through both campaigns in one line: with 10 levels, step 10 ends the level
    // campaign and step 13 is the third mountain level. The list is indexed by the step itself, so
    // it needs 2 * a.levels + 1 entries.
    for (int step = 1; step <= 2 * a.levels; ++step) {
        text += std::to_string(step);
        // All gold columns come before the cash columns. With 3 skills, gold is in columns 2 to 4
        // and cash in 5 to 7, the first columns that Script passes to its balance charts.
        for (const char* what : {"gold", "cash"})
            for (const auto& s : a.skills) {
                const Balance& b = a.balance.at(s)[static_cast<std::size_t>(step)];
                Cell(text, b.campaigns > 0, std::string(what) == "gold" ? b.gold : b.cash);
            }
        text += "\n";
    }
    Write(dir + "/balance.dat", text);
}

void TruckData(const Analysis& a, const std::string& dir) {
    std::string text = "# truck runs-before-buying-per-skill...\n";
    for (const auto& t : a.economy.trucks) {
        // The quotes make gnuplot read the label, spaces and all, as one column.
        text += fmt::format("\"truck {} ({} gold)\"", t.id, t.price);
        for (const auto& s : a.skills) {
            const TruckBuys* b = nullptr;
            // Both lookups are tested first, as at() would throw for a skill that bought nothing
            // or never bought this truck. The pointer then stays null and the cell becomes a gap.
            if (a.trucks.count(s) && a.trucks.at(s).count(t.id)) b = &a.trucks.at(s).at(t.id);
            Cell(text, b != nullptr, b ? b->runs / b->campaigns : 0);
        }
        text += "\n";
    }
    Write(dir + "/trucks.dat", text);
}

// Only builds the text. gnuplot settings last until they are changed, so the order of the charts
// matters, and each block undoes what the next one must not inherit.
std::string Script(const Analysis& a, const std::vector<std::string>& reasons, int mostLost) {
    const int n = static_cast<int>(a.skills.size());
    std::string gp =
        "# Drawn by `kravenholt report`; run again with `gnuplot report.gp` in this folder.\n"
        "set terminal pngcairo size 1100,420 font 'DejaVu Sans,10'\n"
        "set datafile missing 'NaN'\n"
        "set key outside right top\nset grid ytics\n";
    // Draws one image with a plot per mode side by side. The image name and the data prefix are
    // separate: winrate.png is drawn from the win-*.dat files.
    auto perMode = [&](const std::string& file, const std::string& title, const std::string& ylabel,
                       const std::string& extra, const std::string& prefix) {
        gp += fmt::format("set output '{}.png'\nset multiplot layout 1,2 title '{}'\n", file, title);
        for (const char* mode : kModes) {
            // The range is written as text with .5 appended: 20 levels give 0.5 to 20.5, half a
            // level of room at each end.
            gp += fmt::format("set title '{} campaign'\nset xlabel 'level'\nset ylabel '{}'\nset xrange [0.5:{}.5]\n{}",
                              mode, ylabel, a.levels, extra);
            gp += "plot ";
            for (int i = 0; i < n; ++i)
                gp += fmt::format("{}'{}-{}.dat' using 1:{} with linespoints lw 2 title '{}'", i ? ", " : "", prefix,
                                  mode, i + 2, a.skills[static_cast<std::size_t>(i)]);
            gp += "\n";
        }
        gp += "unset multiplot\n";
    };
    perMode("winrate", "Win rate per level and skill (share of runs won)", "% of runs won", "set yrange [0:105]\n",
            "win");
    // The doubled apostrophe is how gnuplot writes one inside a single-quoted string. The arrow is
    // a dashed line across the plot at 100 %, the whole clock.
    perMode("time", "Time the wins used against each level''s clock", "% of the clock",
            "set yrange [0:*]\nset arrow 1 from graph 0, first 100 to graph 1, first 100 nohead dt 2\n", "time");
    // Without this the line at 100 would also cross the charts that follow.
    gp += "unset arrow 1\n";
    // Failures: stacked bars of the reasons.
    gp += fmt::format(
        "set output 'failures.png'\nset terminal pngcairo size 1100,480\nset multiplot layout 1,2 title 'Failure "
        "reasons per level (all skills)'\nset style data histograms\nset style histogram rowstacked\nset style fill "
        "solid 0.8 border -1\nset boxwidth 0.8\nset xrange [*:*]\nset yrange [0:{}]\nset key outside below "
        "horizontal\nset xtics font ',8'\n",
        mostLost + mostLost / 8 + 1);
    for (const char* mode : kModes) {
        gp += fmt::format("set title '{} campaign'\nset xlabel 'level'\nset ylabel 'runs lost'\n", mode);
        // With no reasons there would be nothing after "plot", which gnuplot rejects; a flat line
        // at 0 keeps the script valid.
        if (reasons.empty()) {
            gp += "plot 0 title 'no losses'\n";
            continue;
        }
        gp += "plot ";
        for (std::size_t r = 0; r < reasons.size(); ++r)
            gp +=
                fmt::format("{}'failures-{}.dat' using {}:xtic(1) title '{}'", r ? ", " : "", mode, r + 2, reasons[r]);
        gp += "\n";
    }
    // Takes back the histogram style, the key below the plot, the small tick font and the image
    // size, which the line charts after it do not want.
    gp +=
        "unset multiplot\nset style data lines\nset key outside right top\nset xtics font ''\n"
        "set terminal pngcairo size 1100,420\n";
    // Gold and cash after each level, against the prices.
    auto balance = [&](const std::string& file, const std::string& what, int column0,
                       const std::vector<std::pair<std::string, int>>& prices) {
        // The second yrange replaces the first: a logarithmic axis cannot start at 0, so it starts
        // at 100 and lower balances fall below the plot.
        gp += fmt::format(
            "set output '{}.png'\nset terminal pngcairo size 1100,480\nset title '{} after each level (mean over the "
            "campaigns that got past it) against the prices'\nset xlabel 'level campaign 1 to {}, then mountain "
            "campaign "
            "{} to {}'\nset ylabel '{}'\nset xrange [0.5:{}.5]\nset yrange [0:*]\nset logscale y\nset yrange [100:*]\n",
            file, what, a.levels, a.levels + 1, 2 * a.levels, what, 2 * a.levels);
        // Each price line is named where it starts, over the line.
        for (const auto& [name, price] : prices)
            gp += fmt::format("set label '{}' at graph 0.01, first {} offset 0,0.6 tc rgb 'gray30' font ',8'\n", name,
                              price);
        gp += "plot ";
        for (int i = 0; i < n; ++i)
            gp += fmt::format("{}'balance.dat' using 1:{} with linespoints lw 2 title '{}'", i ? ", " : "", column0 + i,
                              a.skills[static_cast<std::size_t>(i)]);
        // Each price is plotted as a constant and without a title, so that the key lists only the
        // skills.
        for (const auto& [name, price] : prices)
            gp += fmt::format(", {} with lines dt 2 lc rgb 'gray40' notitle", price);
        // Drops every label at once; otherwise the gold prices would still be written on the cash
        // chart.
        gp += "\nunset label\nunset logscale y\nset terminal pngcairo size 1100,420\n";
    };
    // Trucks and environments are drawn against gold and upgrades against cash, each list on its
    // own chart.
    std::vector<std::pair<std::string, int>> goldPrices, cashPrices;
    for (const auto& t : a.economy.trucks) goldPrices.push_back({fmt::format("truck {} ({})", t.id, t.price), t.price});
    for (const auto& e : a.economy.environments)
        goldPrices.push_back({fmt::format("environment {} ({})", e.id, e.price), e.price});
    for (const auto& u : a.economy.upgrades)
        cashPrices.push_back({fmt::format("upgrade of truck {} ({})", u.id, u.price), u.price});
    balance("gold", "Gold", 2, goldPrices);
    balance("cash", "Cash", 2 + n, cashPrices);
    // Ranges of their own: where no campaign bought a truck, gnuplot finds no point to span.
    bool bought = false;
    for (const auto& [skill, trucks] : a.trucks) bought = bought || !trucks.empty();
    // gnuplot puts the clusters at 0, 1, 2 and so on, so 5 trucks need the range -0.5 to 4.5.
    // Counting at least one truck keeps the range from being empty when the list is.
    gp += fmt::format(
        "set output 'trucks.png'\nset title 'Runs played before buying each truck (mean over the campaigns that "
        "bought it)'\nset style data histograms\nset style histogram clustered gap 1\nset style fill solid 0.8 "
        "border -1\nset xrange [-0.5:{}]\nset yrange [0:{}]\nset xlabel ''\nset ylabel 'runs'\nplot ",
        static_cast<double>(std::max<std::size_t>(a.economy.trucks.size(), 1)) - 0.5, bought ? "*" : "1");
    for (int i = 0; i < n; ++i)
        gp += fmt::format("{}'trucks.dat' using {}:xtic(1) title '{}'", i ? ", " : "", i + 2,
                          a.skills[static_cast<std::size_t>(i)]);
    gp += "\n";
    return gp;
}

std::string Page(const Analysis& a, const std::string& summary) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Kravenholt: the designer's report"
        "</title>\n<style>body{font-family:sans-serif;max-width:1150px;margin:1em auto}img{max-width:100%}"
        "pre{background:#f4f4f4;padding:.6em;overflow-x:auto}.warn{color:#a00}</style></head><body>\n"
        "<h1>Kravenholt: the designer's report</h1>\n";
    std::string played;
    for (const auto& s : a.skills)
        played += fmt::format("{}{} campaigns of the {} skill", played.empty() ? "" : ", ",
                              a.campaigns.count(s) ? a.campaigns.at(s) : 0, s);
    html += fmt::format(
        "<p>{}, each the level campaign then the mountain campaign from a first start, levels 1 to {}. The runs "
        "are in <a href=\"results.jsonl\">results.jsonl</a>.</p>\n",
        Html(played), a.levels);
    html += "<h2>Warnings</h2>\n";
    if (a.warnings.empty())
        html += "<p>None: the curve does not break.</p>\n";
    else {
        html += "<ul>\n";
        for (const auto& w : a.warnings) html += "<li class=\"warn\">" + Html(w) + "</li>\n";
        html += "</ul>\n";
    }
    // These names must be those of the images that Script sets as output, or the page shows broken
    // pictures.
    for (const auto& [file, title] : std::vector<std::pair<std::string, std::string>>{
             {"winrate", "Win rate per level and skill"},
             {"time", "Time used against each level's clock"},
             {"failures", "Failure reasons per level"},
             {"gold", "Gold over the campaigns against the prices of trucks and environments"},
             {"cash", "Cash over the campaigns against the prices of upgrades"},
             {"trucks", "Runs needed to afford each truck"}})
        html += fmt::format("<h2>{}</h2>\n<img src=\"charts/{}.png\" alt=\"{}\">\n", Html(title), file, Html(title));
    html += "<h2>Summary</h2>\n<pre>" + Html(summary) + "</pre>\n</body></html>\n";
    return html;
}

// Blocks until gnuplot has ended. What it prints goes to gnuplot.log, which the error message
// points to.
void RunGnuplot(const std::string& gnuplot, const std::string& dir) {
    const std::string log = dir + "/gnuplot.log";
    std::vector<char*> argv{const_cast<char*>(gnuplot.c_str()), const_cast<char*>("report.gp"), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    // File actions are carried out in the order they were added. The log has to be opened before
    // this change of folder, or a relative dir would be looked up inside itself.
    posix_spawn_file_actions_addchdir_np(&files, dir.c_str());
    pid_t pid = 0;
    // The spawn functions return the error number instead of setting errno, which is why the
    // message below uses rc.
    const int rc = posix_spawnp(&pid, gnuplot.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0)
        throw std::runtime_error(
            fmt::format("cannot run {} for the charts ({}); on Debian: apt install gnuplot-nox "
                        "(scripts/install-deps installs it)",
                        gnuplot, std::strerror(rc)));
    int status = 0;
    // A signal to this process can interrupt the wait without the child having ended, so it waits
    // again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(fmt::format("{} failed on the charts: see {}", gnuplot, log));
}

}  // namespace

// The page is written last, so a failing gnuplot throws before index.html is touched, while the
// data files, the script and the log stay in the charts folder.
void WriteCharts(const Analysis& a, const std::string& dir, const std::string& gnuplot) {
    const std::string charts = dir + "/charts";
    fs::create_directories(charts);
    LevelData(a, charts);
    int mostLost = 0;
    const auto reasons = FailureData(a, charts, mostLost);
    BalanceData(a, charts);
    TruckData(a, charts);
    Write(charts + "/report.gp", Script(a, reasons, mostLost));
    RunGnuplot(gnuplot, charts);
    Write(dir + "/index.html", Page(a, SummaryTable(a)));
}

}  // namespace kh::app::report
