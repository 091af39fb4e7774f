#pragma once
// The problem map as a picture: each marked pixel in its kind's colour (the
// legend's, ColourOfProblem), every other pixel black. A clean render gives
// an all-black picture of the image's size, so a pipeline always finds the
// file it asked for.

#include "core/engine/ProblemMap.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

// width * height * 3 bytes, rows from the top.
std::vector<unsigned char> ProblemMapPixels(const ProblemMap& map, int32_t width, int32_t height);

// Writes it as a PNG through WriteFileReplacing (never half-written); false
// with why set when it cannot.
bool WriteProblemMapPng(const ProblemMap& map, int32_t width, int32_t height, const wxString& path, wxString& why);
