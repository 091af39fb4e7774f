/*
 * Keeps the field's texts in one vector, with current as the index of the text shown. Record cuts
 * off what lies after current and appends, while Undo and Redo only move the index. The vector is
 * never empty, so texts[current] stays valid.
 */
#include "core/editor/EditHistory.h"

#include <algorithm>

namespace
{

// A field that is typed into for hours must not keep every keystroke.
constexpr std::size_t kMaxSteps = 1000;

}  // namespace

EditHistory::EditHistory(const wxString& text)
{
    texts.push_back(text);
}

void EditHistory::Record(const wxString& text)
{
    if (text == texts[current])
        return;
    texts.resize(current + 1);
    texts.push_back(text);
    // Dropping the oldest text moves the others down one place, so current is taken from the size
    // afterwards.
    if (texts.size() > kMaxSteps)
        texts.erase(texts.begin());
    current = texts.size() - 1;
}

const wxString& EditHistory::Undo()
{
    if (CanUndo())
        --current;
    return texts[current];
}

const wxString& EditHistory::Redo()
{
    if (CanRedo())
        ++current;
    return texts[current];
}

long CaretAfterChange(const wxString& before, const wxString& after)
{
    const size_t shorter = std::min(before.length(), after.length());
    size_t prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    size_t suffix = 0;
    // Stopping at the prefix keeps both runs from overlapping: "aa" to "aaa" gives prefix 2,
    // suffix 0 and caret 3.
    while (suffix < shorter - prefix && before[before.length() - 1 - suffix] == after[after.length() - 1 - suffix])
        ++suffix;
    return static_cast<long>(after.length() - suffix);
}
