#pragma once
// The main window's status bar fields, left to right.

enum StatusField : int
{
    kStatusNote = 0,  // the mapped script error, or the failing pixel
    kStatusMode,      // per-pixel or whole-image
    kStatusTime,      // milliseconds of the last generation
    kStatusSize,      // size of the image shown
    kStatusWrapped,   // colour values outside 0..255 in that image
    kStatusInputs,    // missing base images or table, non-finite nt
    kStatusPointer,   // pixel under the pointer and its colour
    kStatusCaret,     // editor caret line and column
    kStatusFieldCount
};
