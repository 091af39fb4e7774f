#include "core/editor/EditHistory.h"

#include <gtest/gtest.h>

TEST(EditHistory, TypingStepsBackOneChangeAtATimeAndForwardAgain)
{
    EditHistory history;
    for (const char* text : {"a", "ab", "abc"})
        history.Record(text);

    EXPECT_EQ(history.Undo(), "ab");
    EXPECT_EQ(history.Undo(), "a");
    EXPECT_EQ(history.Undo(), "");
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.Undo(), "");  // nothing further back

    EXPECT_EQ(history.Redo(), "a");
    EXPECT_EQ(history.Redo(), "ab");
    EXPECT_EQ(history.Redo(), "abc");
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.Redo(), "abc");
}

TEST(EditHistory, StartsFromTheFieldsText)
{
    EditHistory history("256");
    history.Record("2560");
    EXPECT_EQ(history.Undo(), "256");
    EXPECT_FALSE(history.CanUndo());
}

TEST(EditHistory, ANewChangeAfterUndoDropsTheUndoneSteps)
{
    EditHistory history;
    history.Record("a");
    history.Record("ab");
    history.Undo();
    history.Record("ax");
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.Undo(), "a");
    EXPECT_EQ(history.Redo(), "ax");
}

TEST(EditHistory, TheSameTextAgainIsNoStep)
{
    // A field reports its text again when a program sets it unchanged.
    EditHistory history;
    history.Record("ab");
    history.Record("ab");
    EXPECT_EQ(history.Undo(), "");
    EXPECT_FALSE(history.CanUndo());
}

TEST(EditHistory, KeepsTheLastThousandSteps)
{
    EditHistory history;
    for (int i = 1; i <= 1500; ++i)
        history.Record(wxString::Format("%d", i));
    int back = 0;
    while (history.CanUndo())
    {
        history.Undo();
        ++back;
    }
    EXPECT_EQ(back, 999);
    EXPECT_EQ(history.Current(), "501");
}

TEST(EditHistory, TheCaretGoesToTheEndOfWhatChanged)
{
    const struct
    {
        const char* before;
        const char* after;
        long caret;
    } cases[] = {
        {"abc", "ab", 2},     // undo of typing at the end
        {"ab", "abc", 3},     // redo of it
        {"axc", "ac", 1},     // a character in the middle goes
        {"ac", "axxc", 3},    // two come in the middle
        {"aaa", "aa", 2},     // repeated letters: the end of the run
        {"", "256", 3},
        {"256", "", 0},
        {"same", "same", 4},  // nothing changed: the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaretAfterChange(c.before, c.after), c.caret) << c.before << " -> " << c.after;
}
