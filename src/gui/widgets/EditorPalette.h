#pragma once
// The script editor's colours. The editor follows the desktop's theme: a
// white page in a dark window glares, and the message box and the fields
// around it already follow the theme. Each palette keeps its code colours
// readable on its page (contrast of 4.5:1 at least; the comments, meant to
// recede, 3:1) and every colour at 3:1 on the error line's and the trace
// step's marks.

#include <wx/colour.h>

struct EditorPalette
{
    wxColour page;
    wxColour text;
    wxColour comment;
    wxColour keyword;
    wxColour string;
    wxColour number;
    wxColour errorLine;  // the background of the line an error names
    wxColour traceLine;  // the background of the line a trace step ran
    wxColour caret;
    wxColour selection;  // the selected text's background
};

EditorPalette LightEditorPalette();
EditorPalette DarkEditorPalette();

// The palette for the current theme.
EditorPalette ThemeEditorPalette();

// WCAG contrast ratio of two opaque colours, 1 to 21.
double ContrastRatio(const wxColour& a, const wxColour& b);
