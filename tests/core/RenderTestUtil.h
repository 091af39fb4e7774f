#pragma once
// Small helpers for rendering scripts in tests.

#include "core/engine/ScriptEngine.h"

#include <wx/tokenzr.h>

#include <array>
#include <vector>

inline RenderRequest MakeRequest(const wxString& body, int32_t width, int32_t height)
{
    RenderRequest request;
    request.scriptText = body;
    request.width = width;
    request.height = height;
    return request;
}

inline std::array<int, 3> PixelAt(const RenderResult& result, int32_t x, int32_t y)
{
    const unsigned char* p = result.pixels.data.get() + (static_cast<size_t>(y) * result.pixels.width + x) * 3;
    return {p[0], p[1], p[2]};
}

// The message box text split into its lines (it ends with a line feed per band).
inline std::vector<wxString> MessageLines(const RenderResult& result)
{
    std::vector<wxString> lines;
    wxStringTokenizer tokens(result.messageText, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (tokens.HasMoreTokens())
        lines.push_back(tokens.GetNextToken());
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}
