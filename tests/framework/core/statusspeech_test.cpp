/*
 * Checks which texts a screen reader is told as a status line changes. Plain changes are spoken at
 * once, while progress counts are thinned to one per pace, the latest silent one being held until
 * a plain change lets it out first. Each story feeds its steps to one StatusSpeech and compares
 * the texts returned at every step.
 */
#include "framework/core/statusspeech.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fw::StatusSpeech;
using Change = StatusSpeech::Change;
// The stories take their times from the pace itself, but their small offsets need it to be longer
// than 50 ms, or File 7 of 10 would be heard on its own.
constexpr qint64 Pace = StatusSpeech::PaceMs;

// The time is handed in, so no test has to wait. heard may hold two texts, a held count and then
// the end, in the order they are spoken.
struct Step {
    qint64 atMs;
    Change kind;
    const char* text;
    QStringList heard;
};

// Each story is one status line's changes in their order, with what a
// screen reader is told at each.
struct Story {
    const char* what;
    std::vector<Step> steps;
};

// In the second story the count heard at 10 makes the next one due at 10 + Pace; the one at 20 +
// Pace is silent again, as just 10 ms have passed. A time earlier than the last one heard counts
// as due.
TEST(StatusSpeech, ChangesAreHeardAtOnceAndCountsAtACalmPace) {
    const Story stories[] = {
        {"a load is heard at once, and the next one too",
         {{0, Change::Plain, "5 Files loaded", {"5 Files loaded"}},
          {100, Change::Plain, "7 Files loaded", {"7 Files loaded"}}}},
        {"a job's first count is heard at once, the next ones once a pace",
         {{0, Change::Plain, "5 Files loaded", {"5 Files loaded"}},
          {10, Change::Progress, "File 1 of 500", {"File 1 of 500"}},
          {20, Change::Progress, "File 2 of 500", {}},
          {Pace - 1, Change::Progress, "File 90 of 500", {}},
          {10 + Pace, Change::Progress, "File 91 of 500", {"File 91 of 500"}},
          {20 + Pace, Change::Progress, "File 92 of 500", {}},
          {10 + 2 * Pace, Change::Progress, "File 200 of 500", {"File 200 of 500"}}}},
        {"the count a job stopped at is heard before its end",
         {{0, Change::Progress, "File 1 of 10", {"File 1 of 10"}},
          {50, Change::Progress, "File 7 of 10", {}},
          {60, Change::Plain, "R e a d y", {"File 7 of 10", "R e a d y"}}}},
        {"an end right after a count that was heard says only the end",
         {{0, Change::Progress, "File 1 of 1", {"File 1 of 1"}},
          {5, Change::Plain, "R e a d y", {"R e a d y"}}}},
        {"the next job's first count is heard at once again",
         {{0, Change::Progress, "File 1 of 2", {"File 1 of 2"}},
          {10, Change::Plain, "R e a d y", {"R e a d y"}},
          {20, Change::Progress, "File 1 of 3", {"File 1 of 3"}}}},
        {"a count shown again is no new count",
         {{0, Change::Progress, "File 4 of 9", {"File 4 of 9"}},
          {2 * Pace, Change::Progress, "File 4 of 9", {}},
          {2 * Pace + 1, Change::Plain, "R e a d y", {"R e a d y"}}}},
        {"the same text set twice at once is heard once, again after a pace",
         {{0, Change::Plain, "R e a d y", {"R e a d y"}},
          {1, Change::Plain, "R e a d y", {}},
          {Pace, Change::Plain, "R e a d y", {"R e a d y"}}}},
        {"an empty text says nothing and holds nothing",
         {{0, Change::Progress, "File 1 of 3", {"File 1 of 3"}},
          {10, Change::Progress, "", {}},
          {20, Change::Plain, "", {}},
          {30, Change::Plain, "R e a d y", {"R e a d y"}}}},
        {"a clock set back does not silence the counts",
         {{10 * Pace, Change::Progress, "File 1 of 9", {"File 1 of 9"}},
          {10 * Pace + 5, Change::Progress, "File 2 of 9", {}},
          {0, Change::Progress, "File 3 of 9", {"File 3 of 9"}}}},
    };
    for (const Story& story : stories) {
        // A fresh object for each story, since what was last heard or held would otherwise carry
        // over into the next.
        StatusSpeech speech;
        for (const Step& step : story.steps)
            EXPECT_EQ(speech.changed(QString::fromUtf8(step.text), step.kind, step.atMs),
                      step.heard)
                << story.what << ", at " << step.atMs << ": " << step.text;
    }
}

} // namespace
