#pragma once
// Lua 5.2 lexing for the script editor's colours: keywords, strings, numbers
// and comments as character ranges, with no window involved. Lines are
// lexed one at a time from the state the previous line left, so an edit can
// be relexed from its line until that state meets the old one again.

#include <wx/string.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum class LuaTokenKind : uint8_t
{
    Keyword,
    String,
    Number,
    Comment,
};

struct LuaToken
{
    long start;  // [start, end) in characters of the text
    long end;
    LuaTokenKind kind;

    bool operator==(const LuaToken& other) const
    {
        return start == other.start && end == other.end && kind == other.kind;
    }
};

// What a line begins inside of.
struct LuaLineState
{
    enum Mode : uint8_t
    {
        Code,
        LongString,   // [[ ... ]] or [==[ ... ]==]
        LongComment,  // --[[ ... ]]
        ShortString,  // '...' or "..." carried over by "\" or "\z" at a line end
    };
    Mode mode = Code;
    uint8_t quote = 0;   // of a short string
    bool skipping = false;  // inside the white space after "\z"
    int level = 0;       // number of '=' in a long bracket

    bool operator==(const LuaLineState& other) const
    {
        return mode == other.mode && quote == other.quote && skipping == other.skipping && level == other.level;
    }
    bool operator!=(const LuaLineState& other) const { return !(*this == other); }
};

// The state as one non-negative int, for an editor that keeps a number per
// line, and back. Levels of long brackets above a million are not kept.
int PackLuaLineState(const LuaLineState& state);
LuaLineState UnpackLuaLineState(int packed);

// Lexes the line text[begin, end) (end at its line break or the text's end)
// that begins in state. Appends its tokens, cut at the line's end, and
// returns the state the next line begins in.
LuaLineState LexLuaLine(const wchar_t* text, long begin, long end, LuaLineState state,
                        std::vector<LuaToken>& tokens);

// All tokens of a text in order. A long string or comment over several lines
// is one token, its line breaks included.
std::vector<LuaToken> LexLua(const wxString& text);

// Keeps the tokens of the text it last saw, line by line, so that after an
// edit only the lines from the change to where the lexer state agrees with
// the old one again are lexed anew.
class LuaHighlighter
{
public:
    // Takes the editor's text after a change. Returns the range [from, to)
    // whose colours are to be applied again: from a line's start to a
    // line's end, {-1, -1} when nothing changed. The first call covers the
    // whole text.
    std::pair<long, long> Update(const wxString& text);
    // The editor's reports of its edits since the last Update (positions in
    // the text as it was at each edit). They tell where characters were
    // replaced even where the old and new texts read the same; reports that
    // do not add up to the new text's length mean an edit went unreported,
    // and the next Update colours everything.
    void NoteInserted(long at, long count);
    void NoteDeleted(long at, long count);
    // The tokens that overlap [from, to), cut to it; a string or comment
    // over several lines is one token, its line breaks included.
    std::vector<LuaToken> TokensIn(long from, long to) const;
    // Forgets the text: the next Update lexes everything.
    void Reset();

private:
    struct Piece
    {
        int32_t start;  // from the line's start
        int32_t end;
        LuaTokenKind kind;
    };
    struct Line
    {
        long start;
        LuaLineState state;  // at the line's start
        std::vector<Piece> pieces;
    };

    // Index of the line holding position (the last line for the end).
    size_t LineAt(long position) const;
    // Lexes text from line start `start` in `state` into `out`, stopping at
    // the first line break at or after syncFrom whose following line begins
    // as before (old line index returned through syncLine), or at the end
    // (syncLine = lines.size()). Returns the end of the last line lexed.
    long Relex(long start, LuaLineState state, long syncFrom, long delta, std::vector<Line>& out,
               size_t& syncLine) const;

    std::wstring text;
    std::vector<Line> lines;
    // What the edit reports cover, in the current text; -1: no report.
    long notedFrom = -1;
    long notedTo = -1;
    long notedLength = 0;
};
