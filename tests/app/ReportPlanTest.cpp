/*
 * Checks how a campaign chooses its next step, on run records built by hand, with no game running.
 * ThenAfter judges the latest run and gives the word stored in its record; NextPlan reads those
 * records together with the unlocked levels and returns what to do next. RunSeed is checked apart
 * from them, for which inputs change a run's seed.
 */
#include <gtest/gtest.h>

#include "report/CampaignPlan.h"

namespace kh::app::report {
namespace {

RunRecord Played(const std::string& mode, int level, const std::string& result, const std::string& then = "") {
    RunRecord r;
    r.mode = mode;
    r.level = level;
    r.result = result;
    r.then = then;
    return r;
}

// The lookup's result is dereferenced untested, so the name must be one that SkillNamed knows.
Skill Named(const std::string& name) { return *SkillNamed(name); }

// What a player does after a lost level, once its retries are spent, and where it goes next.
TEST(ReportPlan, ALostLevelIsRetriedThenSkippedUnlockedByVideoOrGivenUp) {
    // The skill is passed to both functions on its own, so one id serves all four cases.
    const CampaignId id{"any", 1, 7, 20};
    struct Case {
        const char* skill;
        bool skipOffered;
        const char* then;
    };
    for (const Case& c : {Case{"expert", true, "skip"}, Case{"expert", false, "video"}, Case{"casual", true, "video"},
                          Case{"novice", true, "give up"}}) {
        const Skill s = Named(c.skill);
        std::vector<RunRecord> runs{Played("level", 1, "won", "next")};
        // One pass more than there are retries: with 2 retries, losses 1 and 2 must give "retry"
        // and loss 3 the case's own ending.
        for (int i = 0; i <= s.retries; ++i) {
            runs.push_back(Played("level", 2, "lost"));
            // The loss is already in the list, with an empty decision, when ThenAfter is asked
            // about it. The answer is then written into the record, because NextPlan works from
            // the recorded decisions.
            const std::string then = ThenAfter(id, s, runs, c.skipOffered);
            runs.back().then = then;
            if (i < s.retries) {
                ASSERT_EQ(then, "retry") << c.skill << " after loss " << i + 1;
                const Plan p = NextPlan(id, s, runs, Progress{{2, 1}, {2, 1}});
                EXPECT_EQ(p.kind, Plan::Kind::Play);
                EXPECT_EQ(p.level, 2);
                // Attempts count from 0 for the first go at a level, so the plan after the first
                // loss (i = 0) is attempt 1.
                EXPECT_EQ(p.attempt, i + 1);
                EXPECT_FALSE(p.shop) << "no garage between retries";
            }
        }
        EXPECT_EQ(runs.back().then, c.then) << c.skill;
    }
}

TEST(ReportPlan, WhereEachDecisionLeads) {
    const CampaignId id{"casual", 3, 7, 20};
    const Skill s = Named("casual");
    struct Case {
        const char* what;
        std::vector<RunRecord> runs;
        Progress progress;
        // Modes that are over although their last record does not say so, as when a video was
        // refused.
        std::set<std::string> abandoned;
        Plan::Kind kind;
        const char* mode;
        int level;
        bool shop;
    };
    // In each progress pair the first number is for "level" and the second for "mountain". The
    // three video rows share one record, a loss on level 6 that ended in "video"; only the rest
    // tells them apart. With level 6 still the highest, the video for 7 comes next; with 7 open, 7
    // is played; with "level" abandoned, play moves to mountain 1.
    const std::vector<Case> cases{
        {"a first start", {}, {}, {}, Plan::Kind::Play, "level", 1, true},
        {"a win", {Played("level", 4, "won", "next")}, {{5, 1}, {5, 1}}, {}, Plan::Kind::Play, "level", 5, true},
        {"a skip", {Played("level", 6, "lost", "skip")}, {{7, 1}, {7, 1}}, {}, Plan::Kind::Play, "level", 7, true},
        {"a video to come",
         {Played("level", 6, "lost", "video")},
         {{6, 1}, {6, 1}},
         {},
         Plan::Kind::VideoUnlock,
         "level",
         7,
         false},
        {"a video watched",
         {Played("level", 6, "lost", "video")},
         {{7, 1}, {7, 1}},
         {},
         Plan::Kind::Play,
         "level",
         7,
         true},
        {"a video refused",
         {Played("level", 6, "lost", "video")},
         {{6, 1}, {6, 1}},
         {"level"},
         Plan::Kind::Play,
         "mountain",
         1,
         true},
        {"given up",
         {Played("level", 6, "lost", "give up")},
         {{6, 1}, {6, 1}},
         {},
         Plan::Kind::Play,
         "mountain",
         1,
         true},
        {"the last level won",
         {Played("level", 20, "won", "next")},
         {{21, 1}, {20, 1}},
         {},
         Plan::Kind::Play,
         "mountain",
         1,
         true},
        {"both campaigns won",
         {Played("level", 20, "won", "next"), Played("mountain", 20, "won", "next")},
         {{21, 21}, {20, 20}},
         {},
         Plan::Kind::Done,
         "",
         0,
         false},
    };
    for (const Case& c : cases) {
        const Plan p = NextPlan(id, s, c.runs, c.progress, c.abandoned);
        EXPECT_EQ(p.kind, c.kind) << c.what;
        EXPECT_EQ(p.mode, c.mode) << c.what;
        EXPECT_EQ(p.level, c.level) << c.what;
        EXPECT_EQ(p.shop, c.shop) << c.what;
    }
}

TEST(ReportPlan, FreeDriveIsPlayedOnceWhenItOpens) {
    const CampaignId id{"novice", 1, 1, 20};
    const Skill s = Named("novice");
    // The third member says whether free drive is open; the same history with false there gives an
    // ordinary run.
    Progress open{{5, 1}, {5, 1}, true};
    std::vector<RunRecord> runs{Played("level", 4, "won", "next")};
    EXPECT_EQ(NextPlan(id, s, runs, open).kind, Plan::Kind::FreeDrive);
    EXPECT_EQ(NextPlan(id, s, runs, Progress{{5, 1}, {5, 1}, false}).kind, Plan::Kind::Play);
    // Progress still says that free drive is open, so this record alone keeps it from being
    // planned a second time.
    runs.push_back(Played("free", 0, "left", "next"));
    const Plan after = NextPlan(id, s, runs, open);
    EXPECT_EQ(after.kind, Plan::Kind::Play);
    EXPECT_EQ(after.level, 5);
    // Not in the middle of a level's retries.
    runs.push_back(Played("level", 5, "lost", "retry"));
    // Takes the free run out again, leaving the win on level 4 and the loss on level 5. Free drive
    // is open and unplayed once more, so only the pending retry can hold it back.
    runs.erase(runs.begin() + 1);
    EXPECT_EQ(NextPlan(id, s, runs, open).kind, Plan::Kind::Play);
}

TEST(ReportPlan, TheLevelLimitEndsEachCampaign) {
    const CampaignId id{"expert", 1, 1, 2};
    const Skill s = Named("expert");
    // Level 3 is unlocked but the limit is 2, so the win on level 2 ends this campaign and the
    // mountain one follows.
    EXPECT_EQ(NextPlan(id, s, {Played("level", 2, "won", "next")}, Progress{{3, 1}, {3, 1}}).mode, "mountain");
    // No skip or video past the last level: it is retried, then given up.
    std::vector<RunRecord> runs;
    // Enough losses to spend every retry, on the last level allowed. The final true offers a skip,
    // which must make no difference here.
    for (int i = 0; i <= s.retries; ++i) runs.push_back(Played("mountain", 2, "lost", "retry"));
    EXPECT_EQ(ThenAfter(id, s, runs, true), "give up");
}

TEST(ReportPlan, EachRunHasASeedOfItsOwn) {
    const CampaignId a{"novice", 1, 5, 20};
    EXPECT_EQ(RunSeed(a, "level", 3, 0), RunSeed(CampaignId{"novice", 1, 5, 2}, "level", 3, 0))
        << "the level limit changes no run";
    const std::uint64_t seed = RunSeed(a, "level", 3, 0);
    // Each of these differs from the first seed's inputs in exactly one: attempt, level, mode,
    // skill, then the id's second and third members. An input left out of the seed would make its
    // pair equal.
    for (const std::uint64_t other :
         {RunSeed(a, "level", 3, 1), RunSeed(a, "level", 4, 0), RunSeed(a, "mountain", 3, 0),
          RunSeed(CampaignId{"casual", 1, 5, 20}, "level", 3, 0),
          RunSeed(CampaignId{"novice", 2, 5, 20}, "level", 3, 0),
          RunSeed(CampaignId{"novice", 1, 6, 20}, "level", 3, 0)})
        EXPECT_NE(seed, other);
}

}  // namespace
}  // namespace kh::app::report
