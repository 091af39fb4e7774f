/*
 * Turns Lua source into coloured ranges and keeps them current as the text is edited. LexLuaLine
 * lexes one line from the state the line before left and returns the state for the next.
 * LuaHighlighter stores each line's start, entry state and pieces; Update compares the new text
 * with the stored one, has Relex lex from the first affected line and splices the result into
 * lines. NoteInserted and NoteDeleted widen that range, so they come before the Update for the
 * same edits. TokensIn reads the stored lines and joins tokens that cross line breaks.
 */
#include "core/editor/LuaHighlight.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <iterator>

namespace
{

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

bool IsHexDigit(wchar_t c)
{
    return IsDigit(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

// Lua's lexer takes ASCII letters only (its own ctype table).
bool IsNameStart(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_';
}

bool IsNameChar(wchar_t c)
{
    return IsNameStart(c) || IsDigit(c);
}

// "\n" is left out because the lexer is handed single lines, cut before their line break.
bool IsSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\v' || c == L'\f';
}

bool IsKeyword(const wchar_t* name, long length)
{
    static const char* const keywords[] = {
        "and", "break", "do", "else", "elseif", "end", "false", "for", "function", "goto", "if",
        "in", "local", "nil", "not", "or", "repeat", "return", "then", "true", "until", "while",
    };
    // The shortest keywords have two letters and the longest, "function", has eight, so other
    // names skip the search.
    if (length < 2 || length > 8)
        return false;
    for (const char* keyword : keywords)
    {
        // name points into the text and has no terminator, so the lengths must agree first;
        // otherwise "whil" would match "while".
        if (static_cast<long>(std::strlen(keyword)) != length)
            continue;
        long i = 0;
        while (i < length && name[i] == static_cast<wchar_t>(keyword[i]))
            ++i;
        if (i == length)
            return true;
    }
    return false;
}

// The level of a long bracket "[", "="*level, "[" opening at i, or -1.
int OpeningLevel(const wchar_t* text, long i, long end)
{
    if (i >= end || text[i] != L'[')
        return -1;
    long j = i + 1;
    while (j < end && text[j] == L'=')
        ++j;
    // For "[==[" j stops at i + 3, which gives level 2.
    if (j < end && text[j] == L'[')
        return static_cast<int>(j - i - 1);
    return -1;
}

// The position after the closing bracket of the given level found in
// [from, end), or -1.
long FindClosing(const wchar_t* text, long from, long end, int level)
{
    for (long i = from; i < end; ++i)
    {
        if (text[i] != L']')
            continue;
        // After a mismatch the outer loop moves on by one character only, since the "]" that ended
        // the failed try may begin the right bracket. In "]]=]" at level 1, position 0 fails,
        // position 1 matches and the result is 4.
        long j = i + 1;
        while (j < end && text[j] == L'=')
            ++j;
        if (j < end && text[j] == L']' && j - i - 1 == level)
            return j + 1;
    }
    return -1;
}

// As Lua's read_numeral: digits, hex digits and dots, an exponent letter
// with an optional sign ("e" in decimal, "p" in hex).
long NumberEnd(const wchar_t* text, long i, long end)
{
    wchar_t exponent = L'e';
    if (text[i] == L'0' && i + 1 < end && (text[i + 1] == L'x' || text[i + 1] == L'X'))
    {
        exponent = L'p';
        i += 2;
    }
    while (i < end)
    {
        const wchar_t c = text[i];
        // This test comes before the hex digit test because "e" is a hex digit too, and only here
        // is a sign accepted. "3e-2" is one number, while "0xe-2" ends before the "-" because its
        // exponent letter is "p".
        if (c == exponent || c == exponent - (L'a' - L'A'))
        {
            ++i;
            if (i < end && (text[i] == L'+' || text[i] == L'-'))
                ++i;
        }
        else if (IsHexDigit(c) || c == L'.')
            ++i;
        else
            break;
    }
    return i;
}

// Scans a short string's body from i (after the opening quote, or the
// line's start when carried over). Returns the position after the closing
// quote, or end when the line ends first. state leaves ShortString unless
// the string goes on on the next line (after "\" or "\z" white space).
long ScanShortString(const wchar_t* text, long i, long end, LuaLineState& state)
{
    while (i < end)
    {
        const wchar_t c = text[i];
        if (state.skipping)
        {
            if (IsSpace(c))
            {
                ++i;
                continue;
            }
            // The first character that is not white space falls through to the tests below, so it
            // can close the string or start an escape.
            state.skipping = false;
        }
        if (c == static_cast<wchar_t>(state.quote))
        {
            state = LuaLineState();
            return i + 1;
        }
        if (c == L'\\')
        {
            // state is left in ShortString, which tells the caller that the string goes on in the
            // next line.
            if (i + 1 == end)
                return end;  // an escaped line break
            if (text[i + 1] == L'z')
                state.skipping = true;
            // Stepping over both characters keeps an escaped quote from closing the string and an
            // escaped backslash from escaping what follows it.
            i += 2;
            continue;
        }
        ++i;
    }
    // Unfinished: Lua stops at the line break.
    if (!state.skipping)
        state = LuaLineState();
    return end;
}

// Appends the token of a long bracket of this level that starts at start
// (its body at bodyStart), up to its closing bracket or the line's end.
// Returns where lexing goes on, or -1 when the line ends inside it.
long LexLongBracket(const wchar_t* text, long start, long bodyStart, long end, int level, LuaTokenKind kind,
                    std::vector<LuaToken>& tokens)
{
    const long close = FindClosing(text, bodyStart, end, level);
    // An empty line inside a bracket still gets a token, with start equal to end. TokensIn needs
    // it to stretch the range over the line break before it.
    tokens.push_back({start, close < 0 ? end : close, kind});
    return close;
}

LuaLineState InsideLongBracket(LuaLineState::Mode mode, int level)
{
    LuaLineState state;
    state.mode = mode;
    state.level = level;
    return state;
}

}  // namespace

// Mode takes bits 0 and 1, skipping bit 2, quote bits 3 to 10 and level bits 11 to 30, so the sign
// bit stays clear. A long comment of level 2 packs to 2 + (2 << 11) = 4098. UnpackLuaLineState
// relies on the same layout.
int PackLuaLineState(const LuaLineState& state)
{
    const int level = std::min(state.level, (1 << 20) - 1);
    return static_cast<int>(state.mode) | (state.skipping ? 4 : 0) | (state.quote << 3) | (level << 11);
}

LuaLineState UnpackLuaLineState(int packed)
{
    LuaLineState state;
    state.mode = static_cast<LuaLineState::Mode>(packed & 3);
    state.skipping = (packed & 4) != 0;
    state.quote = static_cast<uint8_t>((packed >> 3) & 0xFF);
    state.level = (packed >> 11) & ((1 << 20) - 1);
    return state;
}

LuaLineState LexLuaLine(const wchar_t* text, long begin, long end, LuaLineState state,
                        std::vector<LuaToken>& tokens)
{
    long i = begin;
    if (state.mode == LuaLineState::LongString || state.mode == LuaLineState::LongComment)
    {
        const LuaTokenKind kind =
            state.mode == LuaLineState::LongString ? LuaTokenKind::String : LuaTokenKind::Comment;
        const long close = LexLongBracket(text, begin, i, end, state.level, kind, tokens);
        if (close < 0)
            return state;
        i = close;
        state = LuaLineState();
    }
    else if (state.mode == LuaLineState::ShortString)
    {
        i = ScanShortString(text, i, end, state);
        tokens.push_back({begin, i, LuaTokenKind::String});
        // Code means that the string was closed or broken off, and the rest of the line is lexed
        // below as usual.
        if (state.mode != LuaLineState::Code)
            return state;
    }

    while (i < end)
    {
        const wchar_t c = text[i];
        if (c == L'-' && i + 1 < end && text[i + 1] == L'-')
        {
            const int level = OpeningLevel(text, i + 2, end);
            if (level < 0)
            {
                tokens.push_back({i, end, LuaTokenKind::Comment});
                return LuaLineState();
            }
            // The body starts after two dashes, two brackets and level equals signs: for "--[==["
            // that is i + 6.
            const long close = LexLongBracket(text, i, i + 4 + level, end, level, LuaTokenKind::Comment, tokens);
            if (close < 0)
                return InsideLongBracket(LuaLineState::LongComment, level);
            i = close;
        }
        else if (c == L'[')
        {
            const int level = OpeningLevel(text, i, end);
            if (level < 0)
            {
                ++i;
                continue;
            }
            const long close = LexLongBracket(text, i, i + 2 + level, end, level, LuaTokenKind::String, tokens);
            if (close < 0)
                return InsideLongBracket(LuaLineState::LongString, level);
            i = close;
        }
        else if (c == L'"' || c == L'\'')
        {
            LuaLineState inString;
            inString.mode = LuaLineState::ShortString;
            inString.quote = static_cast<uint8_t>(c);
            const long stop = ScanShortString(text, i + 1, end, inString);
            tokens.push_back({i, stop, LuaTokenKind::String});
            if (inString.mode != LuaLineState::Code)
                return inString;
            i = stop;
        }
        else if (IsDigit(c) || (c == L'.' && i + 1 < end && IsDigit(text[i + 1])))
        {
            const long stop = NumberEnd(text, i, end);
            tokens.push_back({i, stop, LuaTokenKind::Number});
            i = stop;
        }
        else if (c == L'.')
        {
            // ".." and "..." before a digit are operators, not a number.
            while (i < end && text[i] == L'.')
                ++i;
        }
        else if (IsNameStart(c))
        {
            // The name is taken whole, so the "end" in "endpoint" is no keyword and the 2 in "x2"
            // is no number. A name that is not a keyword gets no token.
            long stop = i + 1;
            while (stop < end && IsNameChar(text[stop]))
                ++stop;
            if (IsKeyword(text + i, stop - i))
                tokens.push_back({i, stop, LuaTokenKind::Keyword});
            i = stop;
        }
        else
            ++i;
    }
    // Strings and brackets that stay open have returned above, so the next line begins in plain
    // code.
    return LuaLineState();
}

std::vector<LuaToken> LexLua(const wxString& text)
{
    // A new highlighter has no lines, so Update lexes the whole text and returns a range that
    // covers it.
    LuaHighlighter highlighter;
    const std::pair<long, long> range = highlighter.Update(text);
    return highlighter.TokensIn(range.first, range.second);
}

void LuaHighlighter::Reset()
{
    text.clear();
    // Having no lines is what makes Update start over. The edit reports go as well, as their
    // positions belong to the forgotten text.
    lines.clear();
    notedFrom = notedTo = -1;
}

size_t LuaHighlighter::LineAt(long position) const
{
    const auto after = std::upper_bound(lines.begin(), lines.end(), position,
                                        [](long p, const Line& line) { return p < line.start; });
    return after == lines.begin() ? 0 : static_cast<size_t>(after - lines.begin()) - 1;
}

// text must already be the new text while lines still describes the old one, so Update swaps text
// before the call and replaces lines after it.
long LuaHighlighter::Relex(long start, LuaLineState state, long syncFrom, long delta, std::vector<Line>& out,
                           size_t& syncLine) const
{
    const wchar_t* data = text.data();
    const long length = static_cast<long>(text.size());
    std::vector<LuaToken> scratch;
    long begin = start;
    for (;;)
    {
        // The search is bounded by length, not by a terminator. After a final "\n" it runs over
        // zero characters and yields one last empty line.
        const wchar_t* lineBreak = std::wmemchr(data + begin, L'\n', static_cast<size_t>(length - begin));
        const long end = lineBreak != nullptr ? static_cast<long>(lineBreak - data) : length;
        scratch.clear();
        const LuaLineState next = LexLuaLine(data, begin, end, state, scratch);
        Line line{begin, state, {}};
        line.pieces.reserve(scratch.size());
        // Pieces are stored relative to the line, so a line that only moves needs nothing but a
        // new start.
        for (const LuaToken& token : scratch)
            line.pieces.push_back({static_cast<int32_t>(token.start - begin), static_cast<int32_t>(token.end - begin),
                                   token.kind});
        out.push_back(std::move(line));
        if (end >= length)
        {
            syncLine = lines.size();
            return end;
        }
        const long nextStart = end + 1;
        // Past the change the text is the old one shifted by delta: where a
        // line begins in the same state as before, the rest is as before.
        if (end >= syncFrom)
        {
            const long oldStart = nextStart - delta;
            const auto found = std::lower_bound(lines.begin(), lines.end(), oldStart,
                                                [](const Line& l, long p) { return l.start < p; });
            // The state has to agree as well: typing "--[[" changes the colours of later lines
            // whose text is the same. The last condition puts the sync line after the first lexed
            // one, so Update replaces at least that line.
            if (found != lines.end() && found->start == oldStart && found->state == next &&
                found->start > start)
            {
                syncLine = static_cast<size_t>(found - lines.begin());
                return end;
            }
        }
        state = next;
        begin = nextStart;
    }
}

void LuaHighlighter::NoteInserted(long at, long count)
{
    if (notedFrom < 0)
    {
        notedFrom = notedTo = at;
        notedLength = static_cast<long>(text.size());
    }
    // Earlier reports are moved into the text as it is after this insertion, then widened by it.
    // With [5, 8) noted, inserting 2 characters at 3 gives [7, 10) and then [3, 10).
    notedFrom += notedFrom > at ? count : 0;
    notedTo += notedTo > at ? count : 0;
    notedFrom = std::min(notedFrom, at);
    notedTo = std::max(notedTo, at + count);
    notedLength += count;
}

void LuaHighlighter::NoteDeleted(long at, long count)
{
    if (notedFrom < 0)
    {
        notedFrom = notedTo = at;
        notedLength = static_cast<long>(text.size());
    }
    // Positions behind the deleted part move back by count, and those inside it collapse to at.
    // With [5, 8) noted, deleting 4 characters at 6 leaves [5, 6).
    auto after = [at, count](long position) { return position >= at + count ? position - count : std::min(position, at); };
    notedFrom = std::min(after(notedFrom), at);
    notedTo = std::max(after(notedTo), at);
    notedLength -= count;
}

std::pair<long, long> LuaHighlighter::Update(const wxString& value)
{
    std::wstring next = value.ToStdWstring();
    const long newLength = static_cast<long>(next.size());
    // Copied before the fields are cleared, because a report counts for one Update only.
    const long hintFrom = notedFrom;
    const long hintTo = notedTo;
    if (notedFrom >= 0 && notedLength != newLength)
        lines.clear();  // an edit went unreported
    notedFrom = notedTo = -1;
    if (lines.empty())
    {
        text.swap(next);
        std::vector<Line> fresh;
        size_t syncLine = 0;
        // No line can end at newLength + 1, so Relex never looks for a sync line and runs to the
        // end of the text.
        const long end = Relex(0, LuaLineState(), newLength + 1, 0, fresh, syncLine);
        lines.swap(fresh);
        return {0, end};
    }

    const long oldLength = static_cast<long>(text.size());
    const long shorter = std::min(oldLength, newLength);
    long prefix = 0;
    while (prefix < shorter && text[prefix] == next[prefix])
        ++prefix;
    // This scan is not limited by prefix, so the two runs may overlap; low and high below depend
    // on that.
    long suffix = 0;
    while (suffix < shorter && text[oldLength - 1 - suffix] == next[newLength - 1 - suffix])
        ++suffix;
    const long delta = newLength - oldLength;
    const bool hinted = hintFrom >= 0;
    if (prefix == shorter && delta == 0 && !hinted)
        return {-1, -1};

    // A change inside a run of equal characters could have been made at
    // any place in that run: take them all.
    long low = std::min(prefix, shorter - suffix);
    // For "aa" to "aaa" prefix and suffix are both 2 and delta is 1, so low is 0 and high is 3.
    // For "abcd" to "abXd" they are 2 and 3, just the replaced character.
    long high = std::max(prefix + std::max(delta, 0L), newLength - suffix);
    if (hinted)
    {
        low = std::min(low, hintFrom);
        high = std::max(high, hintTo);
    }
    // low is clamped first because it then serves as the lower bound for high, which std::clamp
    // requires not to exceed the upper one.
    low = std::clamp(low, 0L, newLength);
    high = std::clamp(high, low, newLength);

    text.swap(next);
    // low lies within the common prefix, so the old line starts up to it also hold in the new
    // text.
    const size_t first = LineAt(low);
    std::vector<Line> fresh;
    size_t syncLine = 0;
    const long end = Relex(lines[first].start, lines[first].state, high, delta, fresh, syncLine);
    // The kept lines are shifted before the erase, while syncLine still indexes the old vector.
    for (size_t k = syncLine; k < lines.size(); ++k)
        lines[k].start += delta;
    const long from = fresh.front().start;
    lines.erase(lines.begin() + static_cast<long>(first), lines.begin() + static_cast<long>(syncLine));
    lines.insert(lines.begin() + static_cast<long>(first), std::make_move_iterator(fresh.begin()),
                 std::make_move_iterator(fresh.end()));
    return {from, end};
}

std::vector<LuaToken> LuaHighlighter::TokensIn(long from, long to) const
{
    std::vector<LuaToken> tokens;
    // The {-1, -1} that Update returns for no change is harmless here: clipping to it leaves no
    // tokens.
    if (lines.empty() || to < from)
        return tokens;
    const size_t last = LineAt(to);
    for (size_t k = LineAt(from); k <= last; ++k)
    {
        const Line& line = lines[k];
        const bool carried = line.state.mode != LuaLineState::Code;
        for (size_t p = 0; p < line.pieces.size(); ++p)
        {
            LuaToken token{line.start + line.pieces[p].start, line.start + line.pieces[p].end, line.pieces[p].kind};
            // A string or comment carried over takes the line break too.
            if (p == 0 && carried && k > 0)
                token.start = line.start - 1;
            token.start = std::max(token.start, from);
            token.end = std::min(token.end, to);
            if (token.end <= token.start)
                continue;
            // In "--[[a", line break, "b]]" the first line gives [0, 5) and the second [6, 9),
            // moved back to 5, so they merge into [0, 9). Only a carried first piece may merge;
            // two comments that touch on one line stay separate tokens.
            if (!tokens.empty() && tokens.back().end == token.start && tokens.back().kind == token.kind && carried &&
                p == 0)
                tokens.back().end = token.end;
            else
                tokens.push_back(token);
        }
    }
    return tokens;
}
