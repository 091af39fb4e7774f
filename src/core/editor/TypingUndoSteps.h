#pragma once
// Where the script editor's undo steps end. The control joins each edit that
// continues the one before into the same step, so a whole session of typing
// at one place would go with one Undo. A step ends after a line break is
// typed and when a second or more passes between two edits. The time comes
// from the clock given, so the rule can be checked without waiting.

#include <wx/string.h>

#include <chrono>
#include <functional>

class TypingUndoSteps
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // A pause at least this long between two edits ends the step.
    static constexpr std::chrono::milliseconds kPause{1000};

    explicit TypingUndoSteps(Clock clock = &std::chrono::steady_clock::now);

    // An edit is about to be made that inserts inserted (empty for one that
    // only deletes): true when it must begin a step of its own instead of
    // joining the last one.
    bool StartsStep(const wxString& inserted);
    // Undo, Redo or a new text: whatever comes next begins a step.
    void Restart();

private:
    Clock clock;
    std::chrono::steady_clock::time_point last;
    bool restarted = true;
    bool lineEnded = false;
};
