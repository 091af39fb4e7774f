#pragma once
// Command line of tintlathe-render.

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

struct RenderOptions
{
    wxString scriptPath;  // "-" reads standard input
    wxString output = "Samples/output0000.png";
    int32_t width = 256;
    int32_t height = 256;
    int32_t index = 0;
    int32_t minIndex = 0;
    int32_t maxIndex = 100;
    bool sequence = false;
    wxString imageA = "Samples/DefaultImageA_2K.png";
    wxString imageB = "Samples/DefaultImageB_2K.png";
    wxString table = "Samples/table.txt";
    double timeLimitSeconds = 0;  // 0: none
    size_t memoryLimitBytes = 0;  // 0: the engine's default
    bool sandbox = false;         // for scripts one does not trust
};

enum class ParseOutcome
{
    Run,
    Help,   // usage was shown on request
    Error,  // the message says why
};

// Parses argv; on Error, message holds what to tell the user.
ParseOutcome ParseRenderOptions(int argc, char** argv, RenderOptions& options, wxString& message);
