#pragma once
// Sequence index arithmetic shared by the top panel and the headless renderer.

#include <wx/string.h>

#include <cstdint>

// Reads an index field the lenient way: leading white space and a sign, then
// the leading decimal digits; no digits, or a value outside 32 bits, gives 0.
int32_t ParseIndex(const wxString& text);

// nt = (float)(cur - min) / (float)(max - min), differences in 32-bit
// integers, no clamping: max == min gives an infinity, or NaN at cur == min.
float NormalizedTime(int32_t cur, int32_t min, int32_t max);
