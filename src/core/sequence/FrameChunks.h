#pragma once
// Splitting a sequence's indices min..max-1 into N chunks for separate
// processes (array jobs, render nodes): every index in exactly one chunk,
// chunk sizes differing by at most one, the larger ones first.

#include <wx/string.h>

#include <cstdint>

// Indices first..end-1; empty when first == end (more chunks than frames).
struct FrameSpan
{
    int32_t first = 0;
    int32_t end = 0;
};

// Chunk k (0 <= k < n) of min..max-1; max <= min gives empty chunks.
FrameSpan ChunkOfRange(int32_t min, int32_t max, int32_t k, int32_t n);

// "K/N": two whole numbers, 0 <= K < N, as Slurm numbers array tasks from 0.
// On false, message says what is wrong with text.
bool ParseTaskChunk(const wxString& text, int32_t& k, int32_t& n, wxString& message);
