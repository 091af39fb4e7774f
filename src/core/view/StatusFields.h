#pragma once
// The main window's status bar fields, left to right.

enum StatusField : int
{
    kStatusNote = 0,  // the mapped script error, or the failing pixel
    kStatusMode,      // per-pixel or whole-image
    kStatusTime,      // milliseconds of the last generation
    kStatusSize,      // size of the image shown
    kStatusWrapped,   // wrapped colour values in that image, and the other problems
    kStatusInputs,    // missing base images or table, non-finite nt
    kStatusPointer,   // pixel under the pointer and its colour
    kStatusCaret,     // editor caret line and column
    kStatusFieldCount
};

// Coarse steps for a field whose text changes with every pointer move, so
// that the others do not jitter; fine ones for the rest, which leave room.
constexpr int kStatusCoarseStep = 40;
constexpr int kStatusFineStep = 8;

// Width of a fixed field for a text this wide in pixels: an empty field
// nearly vanishes, and widths grow in steps.
inline int StatusFieldWidth(int textWidth, int step = kStatusCoarseStep)
{
    constexpr int kPadding = 24;
    if (textWidth <= 0)
        return 4;
    return (textWidth + kPadding + step - 1) / step * step;
}
