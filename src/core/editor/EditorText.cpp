/*
 * Filters the lexer's tokens down to comment ranges and computes tab positions, keeping no state
 * between calls.
 */
#include "core/editor/EditorText.h"

#include "core/editor/LuaHighlight.h"

std::vector<std::pair<long, long>> CommentRanges(const wxString& text)
{
    std::vector<std::pair<long, long>> ranges;
    for (const LuaToken& token : LexLua(text))
        if (token.kind == LuaTokenKind::Comment)
            ranges.emplace_back(token.start, token.end);
    return ranges;
}

std::vector<int> EditorTabStops(int ppi, int spaceWidth)
{
    // At 96 ppi with 8-pixel spaces this is about 84.67, so the stops are 0, 84, 169 and so on.
    const float factor = static_cast<float>(25.4 / (ppi > 0 ? ppi : 96)) * 40.0f * static_cast<float>(spaceWidth);
    std::vector<int> stops;
    for (int i = 0; i < 10; ++i)
        stops.push_back(static_cast<int>(factor * static_cast<float>(i)));
    return stops;
}
