#pragma once
// Whether a frame on disk is a whole image of the expected size: what a
// render farm checks before it calls a sequence done.

#include <wx/string.h>

#include <cstdint>

enum class FrameState
{
    Complete,
    Absent,     // no such file
    Unreadable, // a folder, or no permission
    NotImage,   // not PNG, JPEG or BMP data
    Truncated,  // the data stops before the image's end
    WrongSize,  // a whole image, but not width x height
    Damaged,    // the decoder refuses it (bad checksum, bad compressed data)
};

struct FrameCheck
{
    FrameState state = FrameState::Absent;
    int32_t width = 0;  // from the header, when it could be read
    int32_t height = 0;
};

// Reads the header for the size, walks the file's structure to its last byte
// (chunks and their checksums for PNG, markers for JPEG, pixel rows for BMP)
// and has the decoder read it whole.
FrameCheck CheckFrameFile(const wxString& path, int32_t width, int32_t height);

// In words, for a message: "truncated", "120 x 80, not 256 x 256", ...
wxString DescribeFrameCheck(const FrameCheck& check, int32_t width, int32_t height);
