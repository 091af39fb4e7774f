/*
 * Checks the Lua lexer and the highlighter that relexes only what an edit affects. The lexer tests
 * turn tokens into readable text and compare it with tables. The highlighter tests drive a
 * simulated editor: each edit changes its text and colours and is reported to the highlighter, a
 * recolour then repaints the range that Update returns, and the outcome must equal a full lexing
 * of the same text. The last test lexes line by line, passing each line's end state to the next,
 * and checks that the state survives being packed into an int.
 */
#include "core/editor/LuaHighlight.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{

// One letter per kind, shared by the token lists and the colour strings, so that both can be
// compared as plain text.
char Letter(LuaTokenKind kind)
{
    switch (kind)
    {
    case LuaTokenKind::Keyword:
        return 'K';
    case LuaTokenKind::String:
        return 'S';
    case LuaTokenKind::Number:
        return 'N';
    case LuaTokenKind::Comment:
        break;
    }
    // Comment leaves the switch to end here, so the function returns a value on every path.
    return 'C';
}

// "K[local] N[1]": each token's kind and text, in order.
std::string Render(const wxString& text, const std::vector<LuaToken>& tokens)
{
    std::string out;
    for (const LuaToken& token : tokens)
    {
        if (!out.empty())
            out += ' ';
        out += Letter(token.kind);
        // A token's end is exclusive, so end - start is its length in characters.
        const wxString part = text.Mid(static_cast<size_t>(token.start), static_cast<size_t>(token.end - token.start));
        out += '[' + part.ToStdString(wxConvUTF8) + ']';
    }
    return out;
}

// The kind of every character, '.' for plain text.
std::string KindsOf(size_t length, const std::vector<LuaToken>& tokens)
{
    // Tokens cover only coloured text, so what no token reaches stays '.'.
    std::string kinds(length, '.');
    for (const LuaToken& token : tokens)
        for (long i = token.start; i < token.end; ++i)
            kinds[static_cast<size_t>(i)] = Letter(token.kind);
    return kinds;
}

}  // namespace

// In the expected text the outer brackets belong to Render: "S[[[x]]]" is a string token whose
// text is [[x]]. Plain names and operators give no token, so an empty expectation means that
// nothing is coloured.
TEST(LuaLexer, TokensOfTheLanguage)
{
    const struct
    {
        const char* text;
        const char* tokens;
    } cases[] = {
        // keywords, and names that only look like them
        {"and break do else elseif end false for function goto if in local nil not or repeat return then true "
         "until while",
         "K[and] K[break] K[do] K[else] K[elseif] K[end] K[false] K[for] K[function] K[goto] K[if] K[in] K[local] "
         "K[nil] K[not] K[or] K[repeat] K[return] K[then] K[true] K[until] K[while]"},
        {"endx _if If AND nil2 continue elsif ends", ""},
        {"local endx = _if and end", "K[local] K[and] K[end]"},
        {"x.y:end()", "K[end]"},
        // short strings with escapes
        {"s = 'it\\'s' .. \"say \\\"hi\\\"\"", "S['it\\'s'] S[\"say \\\"hi\\\"\"]"},
        {"s = 'a\\\\' .. b", "S['a\\\\']"},
        {"s = 'one' .. \"two\" .. 'th\"ree'", "S['one'] S[\"two\"] S['th\"ree']"},
        // "--" inside strings is text
        {"x = '--' -- real", "S['--'] C[-- real]"},
        {"x = \"--[[\" y = 1", "S[\"--[[\"] N[1]"},
        // long strings with levels
        {"a = [[x]] b = [==[ ]] ]=] ]==] c", "S[[[x]]] S[[==[ ]] ]=] ]==]]"},
        {"t[1] = t[i][2]", "N[1] N[2]"},
        {"a = [=x", ""},
        {"s = [[\nline\n]] .. x", "S[[[\nline\n]]]"},
        // comments
        {"x = 5--note", "N[5] C[--note]"},
        {"--[[ a ]] x = 1", "C[--[[ a ]]] N[1]"},
        {"--[==[ a ]] ]==] end", "C[--[==[ a ]] ]==]] K[end]"},
        {"--[ x\ny", "C[--[ x]"},
        {"--[=x end\nend", "C[--[=x end] K[end]"},
        {"--[[ a\nb ]] c", "C[--[[ a\nb ]]]"},
        {"---x\nreturn", "C[---x] K[return]"},
        {"a - b - -1", "N[1]"},
        // unfinished at the end of the text or line
        {"s = \"abc", "S[\"abc]"},
        {"s = 'a\nb = 1", "S['a] N[1]"},
        {"s = [[abc\ndef", "S[[[abc\ndef]"},
        {"--[[abc\nend", "C[--[[abc\nend]"},
        {"--[==[abc\n]]end", "C[--[==[abc\n]]end]"},
        {"x = 'abc\\", "S['abc\\]"},
        // a string carried over a line break by "\" or "\z"
        {"s = 'a\\\nb' .. c", "S['a\\\nb']"},
        {"s = 'a\\z\n   b' .. 1", "S['a\\z\n   b'] N[1]"},
        {"s = 'a\\z\n\n  b'", "S['a\\z\n\n  b']"},
        {"s = 'a\\\\\nb' .. 'c'", "S['a\\\\] S[' .. '] S[']"},  // "\\" escapes the backslash
        // numbers
        {"0x1F 1e-3 .5 3. 0x1p4 0xA.8P-2 1E+10 42 0X1f 7e2", "N[0x1F] N[1e-3] N[.5] N[3.] N[0x1p4] N[0xA.8P-2] "
                                                              "N[1E+10] N[42] N[0X1f] N[7e2]"},
        {"a.b x1 y2z a..5 c...", "N[5]"},
        {"x = 0x", "N[0x]"},
        {"t.x1 = v2.5", "N[.5]"},
        {"\xc3\xa4 = 1", "N[1]"},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        const wxString text = wxString::FromUTF8(c.text);
        EXPECT_EQ(Render(text, LexLua(text)), c.tokens) << c.text;
    }
}

TEST(LuaLexer, PositionsCountCharactersNotBytes)
{
    // The comment has 5 characters but 7 bytes, as each umlaut takes two. The line feed is
    // character 5 and the string starts at 10; with byte positions it would start at 12.
    const wxString text = wxString::FromUTF8("-- \xc3\xa4\xc3\xb6\nx = 'h\xc3\xa9' 12");
    const std::vector<LuaToken> expected = {
        {0, 5, LuaTokenKind::Comment}, {10, 14, LuaTokenKind::String}, {15, 17, LuaTokenKind::Number}};
    EXPECT_EQ(LexLua(text), expected);
}

namespace
{

// What an editor holds: the text and the colour (kind) of each character.
// Characters typed in take the colour of the one before them, as in the
// editor; only a recolour puts things right.
class Simulated
{
public:
    // The colours start out empty, so the first recolour has to cover the whole text.
    explicit Simulated(const std::string& start) : text(start)
    {
        Recolour();
    }
    void Insert(size_t at, const std::string& piece)
    {
        // At the start of the text there is no character before, so the new ones begin as plain.
        const char inherited = at > 0 ? kinds[at - 1] : '.';
        text.insert(at, piece);
        kinds.insert(at, std::string(piece.size(), inherited));
        // The report uses positions in the text as it is at this edit. Several edits may be
        // reported before one recolour, so they have to arrive in the order they were made.
        highlighter.NoteInserted(static_cast<long>(at), static_cast<long>(piece.size()));
    }
    void Erase(size_t at, size_t count)
    {
        text.erase(at, count);
        kinds.erase(at, count);
        highlighter.NoteDeleted(static_cast<long>(at), static_cast<long>(count));
    }
    // Returns the range that was repainted, end exclusive, or a negative one when there was
    // nothing to do.
    std::pair<long, long> Recolour()
    {
        // Edits keep both strings equally long, so this adds characters only on the first call. No
        // token kind has the letter '?', so a character the first update misses shows up as a
        // difference.
        kinds.resize(text.size(), '?');
        const std::pair<long, long> range = highlighter.Update(wxString::FromUTF8(text));
        if (range.first < 0)
            return range;
        // The range is reset to plain first, because tokens don't cover plain text: a character
        // that has just left a string would otherwise keep its 'S'.
        for (long i = range.first; i < range.second; ++i)
            kinds[static_cast<size_t>(i)] = '.';
        // Tokens are painted from start to end without being cut to the range.
        for (const LuaToken& token : highlighter.TokensIn(range.first, range.second))
            for (long i = token.start; i < token.end; ++i)
                kinds[static_cast<size_t>(i)] = Letter(token.kind);
        return range;
    }
    // The colours a full lexing of the text gives.
    std::string Expected() const
    {
        return KindsOf(text.size(), LexLua(wxString::FromUTF8(text)));
    }

    // Positions here count bytes, while the highlighter counts characters. The two agree only as
    // long as the test text is ASCII.
    std::string text;
    std::string kinds;
    LuaHighlighter highlighter;
};

// Each block has five lines and ends in plain code, so blocks don't affect each other until an
// edit opens something. The number in the name lets a test find a certain block.
std::string Script(int blocks)
{
    std::string text;
    for (int i = 0; i < blocks; ++i)
        text += "local a" + std::to_string(i) + " = 'str' .. \"q\\\"\" -- note\n"
                "--[[ block\ncomment ]] b = [[long\nstring]] c = 0x1F + 1e-3\n"
                "if a then return nil end\n";
    return text;
}

}  // namespace

TEST(LuaHighlighter, EditsRecolourAsAWholeLexingWould)
{
    // The offsets are taken from this unedited text, while the edits add up in a single editor.
    // Earlier rows therefore shift what later offsets hit, and the order of the rows matters.
    const std::string base = Script(6);
    const size_t second = base.find("local a1");
    const size_t stringBody = base.find("'str'") + 2;
    const size_t longOpen = base.find("--[[");
    const struct
    {
        const char* name;
        size_t at;
        size_t erase;
        const char* insert;
    } edits[] = {
        {"letter in a name", second + 7, 0, "x"},
        {"letter in a string", stringBody, 0, "z"},
        {"quote opening a string", second, 0, "'"},
        {"closing that quote again", second + 10, 0, "'"},
        {"line comment at the top", 0, 0, "--"},
        {"long comment opened at the top", 2, 0, "[["},
        {"long comment opened, no closing at its level", 2, 2, "[==["},
        {"long comment taken away", 0, 6, ""},
        {"closing bracket of a long comment removed", longOpen + 21, 2, ""},
        {"it put back", longOpen + 21, 0, "]]"},
        {"new line inside a long string", base.find("[[long") + 4, 0, "\n"},
        {"line break removed", base.find('\n'), 1, ""},
        {"lines pasted in a run of equal lines", 0, 0, "]]\n]]\n"},
        {"same again", 3, 0, "]]\n"},
        {"escape at a line end carries a string", stringBody, 0, "\\\n"},
        {"keyword made a name", base.find("then"), 0, "x"},
        {"everything deleted", 0, std::string::npos, ""},
        {"text into the empty editor", 0, 0, "--[==[ open\nstill\n"},
    };
    Simulated editor(base);
    for (const auto& edit : edits)
    {
        // Offset and count are cut to the text's present length: std::string throws for a position
        // past the end, and npos in the "everything deleted" row has to become a real count before
        // it is reported.
        const size_t at = std::min(edit.at, editor.text.size());
        editor.Erase(at, std::min(edit.erase, editor.text.size() - at));
        editor.Insert(at, edit.insert);
        editor.Recolour();
        EXPECT_EQ(editor.kinds, editor.Expected()) << edit.name;
    }
}

TEST(LuaHighlighter, RelexesOnlyUpToWhereTheStateAgreesAgain)
{
    Simulated editor(Script(200));
    const long length = static_cast<long>(editor.text.size());

    // A letter in the middle: its line and no more.
    const size_t middle = editor.text.find("if a then", editor.text.size() / 2) + 2;
    // The letter lands right after "if" and makes it the name "ifx", so the keyword's colour must
    // go as well.
    editor.Insert(middle, "x");
    std::pair<long, long> range = editor.Recolour();
    EXPECT_LE(range.first, static_cast<long>(middle));
    EXPECT_GE(range.second, static_cast<long>(middle) + 1);
    // The edited line has 26 characters with its line feed, so a limit of 40 leaves no room for
    // relexing far beyond it.
    EXPECT_LT(range.second - range.first, 40);

    // A long comment opened near the top that nothing closes: to the end.
    editor.Insert(0, "--[==[");
    range = editor.Recolour();
    // The text has grown by 7 since its length was taken: the "x" and the six characters of
    // "--[==[".
    EXPECT_EQ(range, std::make_pair(0L, length + 7));
    EXPECT_EQ(editor.kinds, editor.Expected());

    // Nothing changed: nothing to do.
    EXPECT_EQ(editor.Recolour(), std::make_pair(-1L, -1L));
}

TEST(LuaHighlighter, ReportedEditsCountEvenWhereTheTextReadsTheSame)
{
    // A character replaced by the same one: the text compares equal, but the
    // new character has the colour of the one before it.
    Simulated editor("x = 'a' .. 'b'\n");
    // Character 11 is the quote that opens 'b'. Its replacement takes the plain colour of the
    // space at 10.
    editor.Erase(11, 1);
    editor.Insert(11, "'");
    // Makes sure the colour really is wrong before the recolour; otherwise the check after it
    // would prove nothing.
    EXPECT_NE(editor.kinds, editor.Expected());
    editor.Recolour();
    EXPECT_EQ(editor.kinds, editor.Expected());

    // Reports that miss an edit: everything is coloured again.
    editor.highlighter.NoteInserted(0, 3);
    // The text had 15 characters and 3 were reported as added, which makes 18, but this one has
    // 11. The reports can't explain the change.
    editor.text = "local x = 1";
    // Every character starts with a string's colour, so one that is not repainted shows, since the
    // new text holds no string.
    editor.kinds = std::string(editor.text.size(), 'S');
    EXPECT_EQ(editor.Recolour(), std::make_pair(0L, 11L));
    EXPECT_EQ(editor.kinds, editor.Expected());
}

TEST(LuaHighlighter, RandomEditsMatchAWholeLexing)
{
    // Mostly delimiters and halves of them, so that random neighbours open, close or join strings
    // and comments and change the state of many later lines.
    const char* const pieces[] = {"--",    "[[",  "]]",   "[==[", "]==]", "'",   "\"",   "\\",   "\n",
                                  "\\z\n", "end", "0x1F", "x",    " ",    "=",   "--[[", "]]\n", "\n\n"};
    // The fixed seed gives the same edits on each run, so a failing step can be repeated.
    std::mt19937 random(20240611);
    Simulated editor(Script(8));
    for (int step = 0; step < 600; ++step)
    {
        // Up to three edits before each recolour, as the editor may report
        // several changes before its deferred colouring runs.
        const int edits = 1 + static_cast<int>(random() % 3);
        std::string made;
        for (int e = 0; e < edits; ++e)
        {
            // The position may equal the length, which means adding at the end. An erase there has
            // a count of 0 and is still reported.
            const size_t at = editor.text.empty() ? 0 : random() % (editor.text.size() + 1);
            if (random() % 3 == 0 && !editor.text.empty())
            {
                const size_t count = std::min<size_t>(1 + random() % 6, editor.text.size() - at);
                editor.Erase(at, count);
                made += " erase " + std::to_string(count) + "@" + std::to_string(at);
            }
            else
            {
                const std::string piece = pieces[random() % (sizeof(pieces) / sizeof(pieces[0]))];
                editor.Insert(at, piece);
                made += " insert@" + std::to_string(at);
            }
        }
        editor.Recolour();
        // Stops at the first difference, because later steps build on the same text and colours.
        // The message lists the positions of this step's edits.
        ASSERT_EQ(editor.kinds, editor.Expected()) << "step " << step << ":" << made;
        // Keeps the full lexing of each step short. The cut comes after the comparison and is not
        // recoloured here, so the next step's recolour handles it together with its own edits.
        if (editor.text.size() > 4000)
            editor.Erase(2000, editor.text.size() - 2000);
    }
}

// The editor keeps each line's starting state as one int: every state a
// line can begin in comes back the same, a short string carried over by
// "\z" and deep long brackets included.
TEST(LuaLineState, PacksIntoOneNonNegativeIntAndBack)
{
    const char* const scripts[] = {
        "x = [==[\nbody\n]==]", "--[=[ c\nc ]=]", "s = 'a\\z\n   b'", "s = \"a\\\nb\"", "plain = 1\n",
        "--[[\n\n]]", "t = [[\n", "--[================================================[\n",
    };
    for (const char* script : scripts)
    {
        const std::wstring text = wxString::FromUTF8(script).ToStdWstring();
        // The first line starts from the default state; each later line starts from the state the
        // one before it returned.
        LuaLineState state;
        long begin = 0;
        for (;;)
        {
            const size_t lineBreak = text.find(L'\n', static_cast<size_t>(begin));
            const long end = lineBreak == std::wstring::npos ? static_cast<long>(text.size()) : static_cast<long>(lineBreak);
            std::vector<LuaToken> tokens;
            // The positions refer to the whole text, not to the line, so the pointer stays at its
            // start.
            state = LexLuaLine(text.data(), begin, end, state, tokens);
            const int packed = PackLuaLineState(state);
            EXPECT_GE(packed, 0) << script;
            EXPECT_TRUE(UnpackLuaLineState(packed) == state) << script << " at " << end;
            if (lineBreak == std::wstring::npos)
                break;
            begin = end + 1;
        }
    }
    // Built by hand instead of from a script with 70000 equals signs. The level is more than 16
    // bits can hold, so a packing that kept only that many would fail here.
    LuaLineState deep;
    deep.mode = LuaLineState::LongString;
    deep.level = 70000;
    EXPECT_TRUE(UnpackLuaLineState(PackLuaLineState(deep)) == deep);
}
