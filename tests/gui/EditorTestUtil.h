#pragma once
// Reading what the script editor shows.

#include "gui/widgets/ScriptEditor.h"

#include <wx/colour.h>

#include <vector>

// The text colour the editor gives the character at position, once the
// lines up to the end are coloured as scrolling down to them would.
inline wxColour ShownColourAt(ScriptEditor* editor, long position)
{
    editor->Colourise(editor->GetEndStyled(), -1);
    return editor->StyleGetForeground(editor->GetStyleAt(static_cast<int>(editor->BytesOf(position))));
}

// The lines (1-based) that carry the error mark, empty lines included.
inline std::vector<int> MarkedLines(ScriptEditor* editor)
{
    std::vector<int> lines;
    for (int line = 0; line < editor->GetLineCount(); ++line)
        if (editor->MarkerGet(line) & (1 << ScriptEditor::kErrorMarker))
            lines.push_back(line + 1);
    return lines;
}
