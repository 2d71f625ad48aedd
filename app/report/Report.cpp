/*
 * Runs the whole report: checks the arguments, the designer data and the output folder, has the
 * unfinished campaigns played by worker processes, then merges their journals into the results,
 * summary and charts. The journals on disk are the only link between playing and analysing, so
 * finished campaigns are skipped and those cut short go on when the same command is started again.
 * Checks come before play, and play must succeed for every campaign before any result is written.
 * Errors travel as exceptions up to RunReport, which turns them into an exit code.
 */
#include "report/Report.h"

#include <fmt/core.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "content/ContentDir.h"
#include "content/DesignerData.h"
#include "content/Scenes.h"
#include "platform/FileIO.h"
#include "report/Analysis.h"
#include "report/Charts.h"
#include "report/Journal.h"
#include "report/Skill.h"
#include "report/Workers.h"

namespace kh::app::report {

namespace fs = std::filesystem;

namespace {

// A type of its own so that a mistake in the command gives exit code 2, while other failures give
// 1.
struct BadArguments : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<Skill> ParseSkills(const std::string& text) {
    if (text.empty()) return Skills();
    std::vector<std::string> names;
    // The end of the text counts as a comma. With <= a trailing comma yields one more, empty name,
    // which goes through the same check as the others instead of being dropped.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        names.push_back(text.substr(at, comma - at));
        at = comma + 1;
    }
    std::vector<Skill> out;
    for (const Skill& s : Skills())  // in their own order, so the results do not depend on the list's
        if (std::count(names.begin(), names.end(), s.name) > 1)
            throw BadArguments(fmt::format("--skill names {} twice", s.name));
        else if (std::count(names.begin(), names.end(), s.name) == 1)
            out.push_back(s);
    // The loop above passes over names it does not know, so they are looked for separately here.
    for (const std::string& n : names)
        if (!SkillNamed(n))
            throw BadArguments(fmt::format("unknown skill \"{}\" in --skill (skills: {})", n, SkillNames()));
    return out;
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The designer data the runs are played on: a report resumed on other data would mix two games.
std::string ContentPrint() {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(content::ContentDir()) / "data"))
        if (e.is_regular_file()) files.push_back(e.path());
    // A directory is listed in no fixed order, and the print depends on the order of the bytes, so
    // the same data must be sorted to give the same print.
    std::sort(files.begin(), files.end());
    std::uint64_t h = 0xcbf29ce484222325ULL;
    // The file name goes in with the contents, so renaming a file changes the print as well.
    // Subfolders are not entered.
    for (const auto& f : files)
        for (unsigned char c : f.filename().string() + "\n" + Slurp(f)) h = (h ^ c) * 0x100000001b3ULL;
    return fmt::format("{:016x}", h);
}

void WriteText(const std::string& path, const std::string& text) {
    WriteFileAtomic(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// DIR made and written to, or the reason it cannot be.
void CheckWritable(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) throw std::runtime_error(fmt::format("cannot make the report folder {}: {}", dir, ec.message()));
    // A folder that exists may still refuse new files, so one is really written.
    const std::string probe = dir + "/.kravenholt-report-probe";
    {
        std::ofstream out(probe);
        out << "probe\n";
        if (!out.good()) throw std::runtime_error(fmt::format("cannot write in the report folder {}", dir));
    }
    // The inner block has closed the file by now. An error in removing it is ignored, as the
    // folder has proved writable.
    fs::remove(probe, ec);
}

// The report's settings, kept in DIR: a second start with the same ones resumes it.
void CheckSettings(const std::string& dir, const ReportOptions& o) {
    // The skills and the number of campaigns are not part of the settings, so a later start may
    // ask for more of them and keep what has been played.
    const nlohmann::ordered_json want{{"seed", o.seed}, {"levels", o.levels}, {"content", ContentPrint()}};
    const std::string path = dir + "/report.json";
    if (fs::exists(path)) {
        // Stays null when the file cannot be parsed. That never equals the wanted object, so the
        // message below reports it as unreadable.
        nlohmann::json have;
        try {
            have = nlohmann::json::parse(Slurp(path));
        } catch (const nlohmann::json::exception&) {
        }
        if (have != nlohmann::json(want))
            throw BadArguments(fmt::format(
                "{} holds a report made with other settings ({}; these are {}): resume it with the same --seed, "
                "--levels and designer data, or choose another --out",
                dir, have.is_null() ? std::string("unreadable report.json") : have.dump(), want.dump()));
        return;
    }
    WriteText(path, want.dump() + "\n");
}

// 65 seconds give 1:05 and 3725 give 1:02:05; a negative time counts as 0.
std::string Clock(double seconds) {
    const long s = std::lround(std::max(0.0, seconds));
    return s >= 3600 ? fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60)
                     : fmt::format("{}:{:02}", s / 60, s % 60);
}

// Draws one line on stderr over and over, and stays silent when stderr is not a terminal, so logs
// are not filled with bars.
class ProgressBar {
public:
    ProgressBar(std::size_t campaigns, std::size_t runsBefore, int levels)
        : campaigns_(campaigns),
          before_(runsBefore),
          levels_(levels),
          shown_(isatty(STDERR_FILENO) != 0),
          start_(std::chrono::steady_clock::now()) {}

    void Show(std::size_t done, std::size_t runs) {
        if (!shown_) return;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        // Only the runs of this start count for the speed: 120 runs of which 100 were there
        // before, after 10 seconds, make 2 a second. The min keeps the unsigned subtraction from
        // wrapping.
        const double rate = elapsed > 0 ? static_cast<double>(runs - std::min(runs, before_)) / elapsed : 0;
        // Runs a campaign takes: what the finished ones took, else about two a level.
        const double each = done > 0 ? static_cast<double>(runs) / static_cast<double>(done) : 2.0 * (2 * levels_ + 1);
        // With 2 of 4 campaigns done and 90 runs so far, a campaign takes 45 and the total is 180,
        // so 15 of the 30 cells are filled. The max keeps the share at 1 or less; beyond that the
        // count of dots would go negative.
        const double total = std::max(static_cast<double>(runs), each * static_cast<double>(campaigns_));
        const double share = total > 0 ? static_cast<double>(runs) / total : 1;
        const auto cells = static_cast<int>(share * 30);
        const std::string left = rate > 0 ? Clock((total - static_cast<double>(runs)) / rate) + " left" : "";
        // The carriage return goes back to the start of the line, and the closing escape clears
        // what a longer text before it left behind.
        fmt::print(stderr, "\r[{}{}] {}/{} campaigns, {} runs, {:.1f} runs/s, {}\x1b[K", std::string(cells, '#'),
                   std::string(30 - cells, '.'), done, campaigns_, runs, rate, left);
        std::fflush(stderr);
    }
    void End() {
        if (shown_) fmt::print(stderr, "\r\x1b[K");
    }

private:
    std::size_t campaigns_, before_;
    int levels_;
    bool shown_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace

// Returns 0 when all is written, 2 for bad arguments or a folder made with other settings, and 1
// for any other failure, campaigns that failed included.
int RunReport(const ReportOptions& o) {
    try {
        const std::vector<Skill> skills = ParseSkills(o.skills);
        if (o.out.empty()) throw BadArguments("--out names no folder");
        // hardware_concurrency may return 0 when the number is not known, hence the floor of 1.
        const int jobs = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        // Bad designer data is named before anything is played.
        content::RegisterScenes();
        content::PrepareAllScenes();
        // Goes before CheckSettings, which may write report.json into this folder.
        CheckWritable(o.out);
        CheckSettings(o.out, o);

        std::vector<CampaignJob> pending;
        std::vector<std::string> journals;
        std::size_t finishedRuns = 0, runsBefore = 0, finished = 0;
        for (const Skill& s : skills)
            for (int i = 1; i <= o.campaigns; ++i) {
                const std::string folder = fmt::format("{}/campaigns/{}-{}", o.out, s.name, i);
                Journal journal(folder);
                // Finished campaigns are listed too, so the results cover them as well as those
                // played now.
                journals.push_back(journal.runsPath());
                const std::size_t lines = Journal::ReadLines(journal.runsPath()).size();
                runsBefore += lines;  // a campaign cut short keeps its whole lines
                if (journal.Done()) {
                    // Unlike runsBefore, this counts only campaigns that will not be started; the
                    // bar adds to it the runs that RunJobs reports.
                    finishedRuns += lines;
                    ++finished;
                    continue;
                }
                pending.push_back({{"--content-dir", content::ContentDir(), "report-campaign", "--skill", s.name,
                                    "--campaign", std::to_string(i), "--seed", std::to_string(o.seed), "--levels",
                                    std::to_string(o.levels), "--folder", folder},
                                   folder,
                                   journal.runsPath()});
            }

        const auto start = std::chrono::steady_clock::now();
        ProgressBar bar(journals.size(), runsBefore, o.levels);
        const JobsOutcome outcome = RunJobs(
            pending, jobs, [&](std::size_t done, std::size_t runs) { bar.Show(finished + done, finishedRuns + runs); });
        bar.End();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Ends here before anything is merged, so results.jsonl is not written from a part of the
        // campaigns.
        if (!outcome.failures.empty()) {
            for (const auto& f : outcome.failures) fmt::print(stderr, "kravenholt report: {}", f);
            fmt::print(stderr,
                       "kravenholt report: {} of {} campaigns failed; the others are kept, and the same command "
                       "resumes the report\n",
                       outcome.failures.size(), journals.size());
            return 1;
        }

        // In the order of skills and campaigns, whatever order the processes finished in.
        std::string all;
        std::vector<RunRecord> runs;
        // Read from disk again, because the lines were written by other processes.
        for (const auto& path : journals)
            for (const auto& line : Journal::ReadLines(path)) {
                all += line + "\n";
                runs.push_back(RunRecord::FromJson(line));
            }
        WriteText(o.out + "/results.jsonl", all);
        const Analysis analysis = Analyse(runs, skills, o.levels, Economy::FromContent());
        WriteText(o.out + "/summary.txt", SummaryTable(analysis));
        fmt::print("{}", SummaryTable(analysis));
        // All runs less those that were there at the start, which leaves the ones played now.
        const std::size_t played = runs.size() - std::min(runs.size(), runsBefore);
        fmt::print("{} runs of {} campaigns; this start played {} runs in {:.1f} s ({:.0f} runs per minute, {} jobs)\n",
                   runs.size(), journals.size(), played, seconds, seconds > 0 ? played * 60.0 / seconds : 0.0, jobs);
        // Kept in a file of its own, as it describes this start and not the runs.
        WriteText(o.out + "/timing.json",
                  nlohmann::ordered_json{{"runs", played}, {"seconds", seconds}, {"jobs", jobs}}.dump() + "\n");
        // Comes last because gnuplot may be absent or fail: the results, the summary and the
        // timing are on disk by then.
        WriteCharts(analysis, o.out, o.gnuplot);
        fmt::print("charts: {}/index.html\n", o.out);
        return 0;
    } catch (const BadArguments& e) {
        // This handler has to stand before the general one, which would also catch BadArguments
        // and return 1.
        fmt::print(stderr, "kravenholt report: {}\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        fmt::print(stderr, "kravenholt report: {}\n", e.what());
        return 1;
    }
}

}  // namespace kh::app::report
