#pragma once
// Fonts shared by the windows. Entry 0 is the script editor's font.

#include <wx/font.h>

#include <vector>

extern std::vector<wxFont> fontTable;

// Point size that keeps the editor font about 12 pixels high on any screen:
// 864 / ppi (9 pt at 96 ppi); at least 1. The pixels are the desktop's: a
// screen scaled by `scale` (GDK_SCALE=2) reports its ppi times the scale and
// draws every text that many times larger, so the scale is taken out.
int EditorPointSize(int ppi, double scale = 1.0);

// Builds the table from the screen's resolution. The editor asks for the face
// "メイリオ" and falls back to the platform's monospace face without it.
void InitFonts();
