/*
 * Checks where typing is split into undo steps, using a clock that the tests move by hand.
 * TypingUndoSteps gets the clock as a function, and StartsStep is called once per edit, in time
 * order, and says whether that edit begins a new step. Its answer depends on the edits before it,
 * so each case has its own object.
 */
#include "core/editor/TypingUndoSteps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{

using std::chrono::milliseconds;

struct Edit
{
    // Counted from the start of the case, not from the edit before.
    int atMs;              // when it is made
    const char* inserted;  // "" for a deletion
    bool startsStep;
};

}  // namespace

TEST(TypingUndoSteps, AStepEndsAfterALineBreakAndAfterAPause)
{
    // Pauses are measured from the previous edit, not from the start of the step: the edit at 1998
    // ms comes 999 ms after the last one and joins it, while the one at 2998 ms comes exactly 1000
    // ms later and begins a step.
    const struct
    {
        const char* what;
        std::vector<Edit> edits;
    } cases[] = {
        {"a word typed quickly is one step",
         {{0, "w", true}, {120, "o", false}, {240, "r", false}, {360, "d", false}}},
        {"a line break ends the line's step; the next line begins one",
         {{0, "a", true}, {100, "\n", false}, {200, "b", true}, {300, "\n", false}, {400, "c", true}}},
        {"a pasted text ending in a line break ends the step too",
         {{0, "x", true}, {50, "one\ntwo\n", false}, {100, "y", true}}},
        {"a break inside a pasted text does not",
         {{0, "x", true}, {50, "one\ntwo", false}, {100, "y", false}}},
        {"a pause of a second begins a step, a shorter one does not",
         {{0, "a", true}, {999, "b", false}, {1998, "c", false}, {2998, "d", true}, {3100, "e", false}}},
        {"deletions follow the same pauses",
         {{0, "", true}, {200, "", false}, {1500, "", true}, {1600, "", false}}},
        {"a deletion right after a line break begins a step",
         {{0, "a", true}, {100, "\n", false}, {150, "", true}}},
    };
    for (const auto& c : cases)
    {
        std::chrono::steady_clock::time_point now{std::chrono::hours(5)};
        const auto start = now;
        // Captured by reference, so assigning to now moves the clock the object reads.
        TypingUndoSteps steps([&now] { return now; });
        for (const Edit& e : c.edits)
        {
            now = start + milliseconds(e.atMs);
            EXPECT_EQ(steps.StartsStep(wxString::FromUTF8(e.inserted)), e.startsStep)
                << c.what << ", at " << e.atMs << " ms";
        }
    }
}

TEST(TypingUndoSteps, AfterRestartTheNextEditBeginsAStep)
{
    std::chrono::steady_clock::time_point now{};
    TypingUndoSteps steps([&now] { return now; });
    EXPECT_TRUE(steps.StartsStep("a"));
    now += milliseconds(10);
    EXPECT_FALSE(steps.StartsStep("b"));
    steps.Restart();  // an Undo came between
    now += milliseconds(10);
    // Only 10 ms have passed and no line break was typed, so the restart alone makes this a new
    // step.
    EXPECT_TRUE(steps.StartsStep("c"));
    now += milliseconds(10);
    EXPECT_FALSE(steps.StartsStep("d"));
}
