#pragma once
// The undo history of a one-line field: every text the field has held, in
// order. A change made by stepping back or forward is not a new step; any
// other change drops the steps that were undone.

#include <wx/string.h>

#include <cstddef>
#include <vector>

class EditHistory
{
public:
    // The field's text when the history starts.
    explicit EditHistory(const wxString& text = wxString());

    // The field now holds text. The same text as now is no step.
    void Record(const wxString& text);
    bool CanUndo() const { return current > 0; }
    bool CanRedo() const { return current + 1 < texts.size(); }
    // The text to show after one step back or forward; the current text
    // when there is nowhere to go.
    const wxString& Undo();
    const wxString& Redo();
    const wxString& Current() const { return texts[current]; }

private:
    std::vector<wxString> texts;
    std::size_t current = 0;
};

// Where the caret goes when a field's text changes from before to after: at
// the end of what changed, as after typing or deleting there.
long CaretAfterChange(const wxString& before, const wxString& after);
