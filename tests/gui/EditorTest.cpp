// The script editor in a real window: Lua colours after setting and typing,
// the error-line mark, undo and redo, and the caret in the status bar.

#include "EditorTestUtil.h"
#include "GuiTestUtil.h"
#include "MainFrameFixture.h"
#include "gui/Ids.h"
#include "gui/panels/LeftPanel_cls.h"
#include "core/editor/LuaHighlight.h"
#include "core/editor/TypingUndoSteps.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace
{

const wxColour kBlack(0, 0, 0);

long Utf8Length(wxUniChar c)
{
    const wxUint32 v = c.GetValue();
    return v < 0x80 ? 1 : v < 0x800 ? 2 : v < 0x10000 ? 3 : 4;
}

wxString U(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

const char kScript[] = "-- colours\n"
                       "local name = \"say \\\"hi\\\" -- not a comment\"\n"
                       "local n = 0x1F + 1e-3 * .5\n"
                       "--[[ long\ncomment ]] local s = [==[\nlong ]] string ]==]\n"
                       "if nx > 0.5 then return 255, n, 0 end\n"
                       "return 0, 0, 0\n";

class EditorFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "editor");
        panel = new LeftPanel_cls(frame, wxEmptyString);
        frame->SetClientSize(500, 600);
        frame->Show();
        panel->SetScriptText(kScript);
        Pump(50);
    }
    void TearDown() override
    {
        frame->Destroy();
        Pump(50);
    }

    wxColour ColourAt(long position) { return ShownColourAt(panel->editor, position); }

    wxColour MarkColour() const
    {
        return panel->editor->errorLineStyle.GetBackgroundColour();
    }

    wxColour Expected(LuaTokenKind kind) const
    {
        switch (kind)
        {
        case LuaTokenKind::Keyword:
            return panel->editor->keywordStyle.GetTextColour();
        case LuaTokenKind::String:
            return panel->editor->stringStyle.GetTextColour();
        case LuaTokenKind::Number:
            return panel->editor->numberStyle.GetTextColour();
        case LuaTokenKind::Comment:
            break;
        }
        return panel->editor->commentStyle.GetTextColour();
    }

    // Every character shows the colour a lexing of the whole text gives it
    // (line breaks have no colour of their own in the editor).
    void ExpectColoursOfAWholeLexing(const char* when)
    {
        const wxString text = panel->GetScriptText();
        std::vector<wxColour> expected(text.length(), kBlack);
        for (const LuaToken& token : LexLua(text))
            for (long i = token.start; i < token.end; ++i)
                expected[static_cast<size_t>(i)] = Expected(token.kind);
        ScriptEditor* editor = panel->editor;
        editor->Colourise(editor->GetEndStyled(), -1);
        int wrong = 0;
        long bytes = 0;
        for (size_t i = 0; i < text.length() && wrong < 5; bytes += Utf8Length(text[i]), ++i)
        {
            if (text[i] == '\n')
                continue;
            const wxColour shown = editor->StyleGetForeground(editor->GetStyleAt(static_cast<int>(bytes)));
            if (shown != expected[i])
            {
                ++wrong;
                ADD_FAILURE() << when << ": character " << i << " '" << text.Mid(i, 1).utf8_str() << "' shows "
                              << shown.GetAsString(wxC2S_CSS_SYNTAX).utf8_str() << ", wanted "
                              << expected[i].GetAsString(wxC2S_CSS_SYNTAX).utf8_str();
            }
        }
    }

    std::vector<int> MarkedLines() { return ::MarkedLines(panel->editor); }

    long PositionOf(const wxString& part, long from = 0)
    {
        return static_cast<long>(panel->GetScriptText().find(part, static_cast<size_t>(from)));
    }

    void Type(long at, const wxString& text)
    {
        panel->editor->SetInsertionPoint(at);
        panel->editor->WriteText(text);
        Pump(30);
    }

    void Delete(long from, long to)
    {
        panel->editor->Remove(from, to);
        Pump(30);
    }

    wxFrame* frame = nullptr;
    LeftPanel_cls* panel = nullptr;
};

}  // namespace

TEST_F(EditorFixture, ColoursAreDistinctAndFollowTheLanguage)
{
    const wxColour colours[] = {kBlack,
                                Expected(LuaTokenKind::Keyword),
                                Expected(LuaTokenKind::String),
                                Expected(LuaTokenKind::Number),
                                Expected(LuaTokenKind::Comment),
                                MarkColour(),
                                *wxWHITE};
    for (size_t i = 0; i < std::size(colours); ++i)
        for (size_t j = i + 1; j < std::size(colours); ++j)
            EXPECT_NE(colours[i], colours[j]) << i << " " << j;
    EXPECT_EQ(Expected(LuaTokenKind::Comment), wxColour(128, 128, 128));
    // Readable on the editor's white and on the mark: a contrast ratio of at
    // least 3 (the grey of the comments has 3.9 on white).
    auto luminance = [](const wxColour& c) {
        auto linear = [](unsigned char v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.Red()) + 0.7152 * linear(c.Green()) + 0.0722 * linear(c.Blue());
    };
    for (size_t i = 0; i < 5; ++i)
        for (const wxColour& background : {*wxWHITE, MarkColour()})
            EXPECT_GE((luminance(background) + 0.05) / (luminance(colours[i]) + 0.05), 3.0) << i;

    const struct
    {
        const char* part;
        LuaTokenKind kind;
    } samples[] = {
        {"local name", LuaTokenKind::Keyword},
        {"\"say", LuaTokenKind::String},
        {"-- not a comment", LuaTokenKind::String},
        {"0x1F", LuaTokenKind::Number},
        {"1e-3", LuaTokenKind::Number},
        {".5", LuaTokenKind::Number},
        {"comment ]]", LuaTokenKind::Comment},
        {"long ]] string", LuaTokenKind::String},
        {"then return", LuaTokenKind::Keyword},
    };
    for (const auto& sample : samples)
        EXPECT_EQ(ColourAt(PositionOf(sample.part)), Expected(sample.kind)) << sample.part;
    EXPECT_EQ(ColourAt(PositionOf("name =")), kBlack);
    ExpectColoursOfAWholeLexing("after setting the text");
}

TEST_F(EditorFixture, TypingRecoloursAsAWholeColouringWould)
{
    const struct
    {
        const char* name;
        std::function<void()> edit;
    } steps[] = {
        {"a letter in a string", [this] { Type(PositionOf("say") + 1, "q"); }},
        {"a quote opening a string", [this] { Type(PositionOf("n = 0x1F"), "'"); }},
        {"and closing it", [this] { Type(PositionOf("+ 1e-3"), "'"); }},
        {"a long comment opened at the top that nothing closes", [this] { Type(0, "--[==["); }},
        {"its bracket taken away", [this] { Delete(5, 6); }},
        {"a keyword made a name", [this] { Type(PositionOf("then") + 4, "x"); }},
        {"the closing bracket of the long comment removed", [this] {
             const long close = PositionOf("comment ]]") + 8;
             Delete(close, close + 2);
         }},
        {"a new line inside the long string", [this] { Type(PositionOf("long ]]") + 4, "\n"); }},
        {"a line break removed", [this] { Delete(PositionOf("\n"), PositionOf("\n") + 1); }},
        {"undone", [this] {
             panel->Undo();
             Pump(30);
         }},
        {"redone", [this] {
             panel->Redo();
             Pump(30);
         }},
    };
    for (const auto& step : steps)
    {
        step.edit();
        ExpectColoursOfAWholeLexing(step.name);
    }
}

TEST_F(EditorFixture, RealKeysRecolour)
{
    panel->editor->SetFocus();
    panel->editor->SetInsertionPoint(PositionOf("return 0"));
    Pump(50);
    wxUIActionSimulator keys;
    keys.Text("x = 'a");
    Pump(100);
    EXPECT_TRUE(panel->GetScriptText().Contains("x = 'areturn 0"));
    ExpectColoursOfAWholeLexing("after typing an unfinished string");
    keys.Char('\'');
    keys.Char(WXK_RETURN);
    Pump(100);
    ExpectColoursOfAWholeLexing("after closing it and a new line");
}

TEST_F(EditorFixture, ErrorMarkStaysUntilItsLineIsEdited)
{
    panel->MarkErrorLine(3);
    EXPECT_EQ(panel->GetMarkedErrorLine(), 3);
    EXPECT_EQ(MarkedLines(), std::vector<int>{3});
    // Drawn as a background behind the whole line; its characters keep
    // their colours.
    EXPECT_EQ(panel->editor->GetMarkerSymbolDefined(ScriptEditor::kErrorMarker), wxSTC_MARK_BACKGROUND);
    EXPECT_EQ(ColourAt(PositionOf("0x1F")), Expected(LuaTokenKind::Number));

    // Other lines edited: the mark stays with its text, colours stay right.
    Type(PositionOf("colours"), "x");
    Type(PositionOf("local name"), "\n\n");  // two lines more above it
    EXPECT_EQ(panel->GetMarkedErrorLine(), 5);
    EXPECT_EQ(MarkedLines(), std::vector<int>{5});
    Type(PositionOf("--[[ long"), "y");  // the start of the line below
    Type(0, "--[==[");                   // recolours everything, the marked line too
    EXPECT_EQ(MarkedLines(), std::vector<int>{5});
    ExpectColoursOfAWholeLexing("with the mark, all comment");
    Delete(0, 6);
    ExpectColoursOfAWholeLexing("with the mark");
    EXPECT_EQ(MarkedLines(), std::vector<int>{5});
    // A line opened right after the marked one does not take the mark over.
    Type(PositionOf("y--[[ long"), "\n");
    EXPECT_EQ(MarkedLines(), std::vector<int>{5});
    Delete(PositionOf("y--[[ long") - 1, PositionOf("y--[[ long"));
    EXPECT_EQ(panel->GetMarkedErrorLine(), 5);
    EXPECT_EQ(MarkedLines(), std::vector<int>{5});

    // Typing on the marked line takes the mark away.
    Type(PositionOf("0x1F"), "1");
    EXPECT_EQ(panel->GetMarkedErrorLine(), 0);
    EXPECT_TRUE(MarkedLines().empty());
    ExpectColoursOfAWholeLexing("after the mark went");

    // A line break removed above it: the mark moves up with its line.
    panel->MarkErrorLine(5);
    Delete(PositionOf("local name") - 1, PositionOf("local name"));
    EXPECT_EQ(panel->GetMarkedErrorLine(), 4);
    EXPECT_EQ(MarkedLines(), std::vector<int>{4});

    // Removing the line break just before it, or the one after it, takes
    // the mark away.
    Delete(PositionOf("local n =") - 1, PositionOf("local n ="));
    EXPECT_EQ(panel->GetMarkedErrorLine(), 0);
    EXPECT_TRUE(MarkedLines().empty());
    panel->MarkErrorLine(3);  // "local name ... local n = ..." now
    const long lineEnd = PositionOf("\n", PositionOf("local n ="));
    Delete(lineEnd, lineEnd + 1);
    EXPECT_EQ(panel->GetMarkedErrorLine(), 0);
    EXPECT_TRUE(MarkedLines().empty());

    // An empty line can be marked too.
    panel->MarkErrorLine(2);
    EXPECT_EQ(panel->GetMarkedErrorLine(), 2);
    EXPECT_EQ(MarkedLines(), std::vector<int>{2});
}

TEST_F(EditorFixture, ErrorMarkOnlyOnLinesThatExist)
{
    const int lines = static_cast<int>(panel->GetScriptText().Freq('\n')) + 1;
    panel->MarkErrorLine(lines);
    EXPECT_EQ(panel->GetMarkedErrorLine(), lines);
    EXPECT_EQ(MarkedLines(), std::vector<int>{lines});
    for (int line : {0, -1, lines + 1, 1000})
    {
        panel->MarkErrorLine(2);
        panel->MarkErrorLine(line);
        EXPECT_EQ(panel->GetMarkedErrorLine(), 0) << line;
        EXPECT_TRUE(MarkedLines().empty()) << line;
    }
    panel->MarkErrorLine(1);
    panel->ClearErrorMark();
    EXPECT_EQ(panel->GetMarkedErrorLine(), 0);
    EXPECT_TRUE(MarkedLines().empty());
    // A new script has no mark.
    panel->MarkErrorLine(2);
    panel->SetScriptText("a = 1\nb = 2\n");
    Pump(50);
    EXPECT_EQ(panel->GetMarkedErrorLine(), 0);
    EXPECT_TRUE(MarkedLines().empty());
}

TEST_F(EditorFixture, UndoAndRedoRestoreTheTextExactly)
{
    const wxString before = panel->GetScriptText();
    EXPECT_FALSE(panel->editor->CanUndo());  // neither the text set nor its colours
    panel->Undo();
    Pump(30);
    EXPECT_EQ(panel->GetScriptText(), before);

    panel->MarkErrorLine(2);
    EXPECT_FALSE(panel->editor->CanUndo());  // nor the mark
    Type(PositionOf("0x1F"), "7");
    const wxString typed = panel->GetScriptText();
    panel->Undo();
    Pump(30);
    EXPECT_EQ(panel->GetScriptText(), before);
    EXPECT_FALSE(panel->editor->CanUndo());
    ExpectColoursOfAWholeLexing("after undo");
    panel->Redo();
    Pump(30);
    EXPECT_EQ(panel->GetScriptText(), typed);
    ExpectColoursOfAWholeLexing("after redo");
    panel->Redo();  // nothing more to redo
    Pump(30);
    EXPECT_EQ(panel->GetScriptText(), typed);
}

// Typing at one place is undone a line, or a burst between pauses, at a
// time; Redo walks the same steps forward.
TEST_F(EditorFixture, UndoStepsEndAtALineBreakAndAtAPause)
{
    auto now = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
    panel->editor->undoSteps = TypingUndoSteps([&now] { return now; });
    const wxString before = panel->GetScriptText();
    // As keys type: the control's own insertion at the caret, which (unlike
    // a replaced selection) the control joins to the edit before; Return is
    // its new-line command.
    auto typeSlowly = [&](const wxString& text, int pauseMs) {
        for (const wxUniChar c : text)
        {
            now += std::chrono::milliseconds(pauseMs);
            if (c == '\n')
                panel->editor->NewLine();
            else
                panel->editor->AddText(wxString(c));
            pauseMs = 150;
        }
        Pump(10);
    };
    panel->editor->DocumentEnd();
    typeSlowly("ab\n", 150);
    typeSlowly("cd", 150);
    typeSlowly("ef", 1500);  // after a pause
    typeSlowly("gh", 600);   // a shorter one joins
    const wxString states[] = {before, before + "ab\n", before + "ab\ncd", before + "ab\ncdefgh"};
    ASSERT_EQ(panel->GetScriptText(), states[3]);
    for (int i = 2; i >= 0; --i)
    {
        panel->Undo();
        Pump(10);
        EXPECT_EQ(panel->GetScriptText(), states[i]) << "undo to state " << i;
        EXPECT_EQ(panel->editor->GetInsertionPoint(), static_cast<long>(states[i].length())) << i;
    }
    EXPECT_FALSE(panel->editor->CanUndo());
    for (int i = 1; i <= 3; ++i)
    {
        panel->Redo();
        Pump(10);
        EXPECT_EQ(panel->GetScriptText(), states[i]) << "redo to state " << i;
    }
    EXPECT_FALSE(panel->editor->CanRedo());

    // Two back, then typing without a pause: the undone steps are gone and
    // the typing is a step of its own, not joined to what was there.
    panel->Undo();
    panel->Undo();
    Pump(10);
    typeSlowly("x", 100);
    EXPECT_FALSE(panel->editor->CanRedo());
    panel->Undo();
    Pump(10);
    EXPECT_EQ(panel->GetScriptText(), states[1]);
    panel->Redo();
    Pump(10);
    EXPECT_EQ(panel->GetScriptText(), states[1] + "x");
}

// The editor tells whoever listens where the caret is, once per change.
TEST_F(EditorFixture, CaretGoesToTheListenerOncePerMove)
{
    std::vector<std::pair<long, long>> reports;
    panel->editor->onCaretMoved = [&reports](long line, long column) { reports.emplace_back(line, column); };
    const struct
    {
        const char* part;
        long line;
        long column;
    } placed[] = {
        {"0x1F", 3, 11},
        {"-- colours", 1, 1},
        {"string ]==]", 6, 9},
        {"long ]] string", 6, 1},
    };
    for (const auto& p : placed)
    {
        panel->editor->SetInsertionPoint(PositionOf(p.part));
        const std::pair<long, long> wanted(p.line, p.column);
        EXPECT_TRUE(PumpUntil([&] { return !reports.empty() && reports.back() == wanted; }, 1500)) << p.part;
        const size_t count = reports.size();
        Pump(50);
        EXPECT_EQ(reports.size(), count) << p.part;  // not again while it stays
    }

    panel->editor->onCaretMoved = nullptr;
    panel->editor->SetInsertionPoint(0);
    Pump(50);
    EXPECT_EQ(reports.back(), std::make_pair(6L, 1L));
}

// The control counts bytes of UTF-8; the editor and its callers count
// characters. Text before the places in two- and three-byte characters.
TEST_F(EditorFixture, PositionsCountCharactersPastNonAsciiText)
{
    panel->SetScriptText(U("-- 色の計算 é\nlocal 値 = \"ü\" -- 注 x\nreturn x, x, x"));
    Pump(50);
    const wxString text = panel->GetScriptText();
    ASSERT_EQ(panel->editor->GetLastPosition(), static_cast<long>(text.length()));

    std::vector<long> xs;  // where "x" stands, in characters
    for (size_t i = 0; i < text.length(); ++i)
        if (text[i] == 'x')
            xs.push_back(static_cast<long>(i));
    ASSERT_EQ(xs.size(), 4u);
    panel->searchField->SetValue("x");
    panel->editor->SetInsertionPoint(0);
    for (long x : {xs[0], xs[1], xs[2], xs[3], xs[0]})
    {
        EXPECT_TRUE(panel->FindNext(false));
        EXPECT_EQ(panel->editor->GetInsertionPoint(), x);
    }
    panel->searchField->SetValue(U("注"));
    EXPECT_TRUE(panel->FindNext(false));
    EXPECT_EQ(panel->editor->GetInsertionPoint(), PositionOf(U("注")));
    panel->searchField->SetValue(U("値 = \"ü"));
    EXPECT_TRUE(panel->FindNext(false));
    EXPECT_EQ(panel->editor->GetInsertionPoint(), PositionOf(U("値")));

    // The caret's column counts characters: "local 値 = " is 10 of them.
    std::vector<std::pair<long, long>> reports;
    panel->editor->onCaretMoved = [&reports](long line, long column) { reports.emplace_back(line, column); };
    panel->editor->SetInsertionPoint(PositionOf(U("\"ü")));
    EXPECT_TRUE(PumpUntil([&] { return !reports.empty() && reports.back() == std::make_pair(2L, 11L); }, 1500));

    // The mark and the colours sit on the right characters.
    panel->MarkErrorLine(2);
    EXPECT_EQ(MarkedLines(), std::vector<int>{2});
    ExpectColoursOfAWholeLexing("with non-ASCII text");
    Type(PositionOf("return"), U("ß"));  // the line after: the mark stays
    EXPECT_EQ(panel->GetMarkedErrorLine(), 2);
    Type(PositionOf(U("-- 注")), "y");
    EXPECT_EQ(panel->GetMarkedErrorLine(), 0);
    ExpectColoursOfAWholeLexing("after typing past non-ASCII text");
    EXPECT_EQ(panel->editor->GetLastPosition(), static_cast<long>(panel->GetScriptText().length()));
}

// Only the lines being shown are coloured; a long comment opened far above
// them still colours them.
TEST_F(EditorFixture, LinesFarDownAreColouredFromTheStateTheirLineBeginsIn)
{
    wxString script = "local a = 1\n--[==[ opened here\n";
    for (int i = 0; i < 1500; ++i)
        script += wxString::Format("local v%d = %d if then -- \"quoted\"\n", i, i);
    script += "]==] local tail = 'x'\nreturn 1, 2, 3";
    panel->SetScriptText(script);
    Pump(50);
    ScriptEditor* editor = panel->editor;
    EXPECT_LT(editor->GetEndStyled(), editor->GetLength());  // not all of it yet

    // Shown far down, then edited there: only from there on is coloured
    // again, in the state the comment above leaves.
    editor->ScrollToLine(1400);
    Pump(50);
    const long deep = PositionOf("local v1450 =");
    Type(deep + 6, "w");
    EXPECT_GE(editor->GetEndStyled(), static_cast<int>(editor->BytesOf(deep)));
    EXPECT_EQ(ColourAt(deep), Expected(LuaTokenKind::Comment));
    EXPECT_EQ(ColourAt(PositionOf("local tail")), Expected(LuaTokenKind::Keyword));
    // The comment closed on its first line: everything below is code again.
    Type(PositionOf("opened here"), "]==]");
    EXPECT_EQ(ColourAt(PositionOf("if then", deep)), Expected(LuaTokenKind::Keyword));
    EXPECT_EQ(ColourAt(PositionOf("]==] local tail")), kBlack);
    ExpectColoursOfAWholeLexing("in a long script");
}

TEST_F(EditorFixture, ColouringIsNoEditAndNoUndoStep)
{
    int changes = 0;
    panel->editor->Bind(wxEVT_TEXT, [&changes](wxCommandEvent& event) {
        ++changes;
        event.Skip();
    });
    panel->editor->Colourise(0, -1);  // everything coloured anew
    Pump(30);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(panel->editor->CanUndo());
    EXPECT_FALSE(panel->editor->IsModified());
    Type(PositionOf("0x1F"), "7");
    EXPECT_EQ(changes, 1);
    panel->editor->Colourise(0, -1);
    panel->Undo();
    Pump(30);
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(panel->editor->CanUndo());  // one step back was all there was
}

// Real key presses with the control's own chords: none edits the script
// (duplicate, cut or transpose a line, change case, undo by Alt+Backspace,
// overtype); the keys of a text field still work.
TEST_F(EditorFixture, ControlsOwnChordsDoNothing)
{
    panel->SetScriptText("alpha beta\ngamma delta");
    Pump(50);
    const wxString before = panel->GetScriptText();
    panel->editor->SetFocus();
    ASSERT_TRUE(PumpUntil([this] { return wxWindow::FindFocus() == panel->editor; }, 2000));
    panel->editor->SetInsertionPoint(3);
    Pump(30);
    wxUIActionSimulator keys;
    const struct
    {
        int key;
        int modifiers;
    } chords[] = {
        {'d', wxMOD_CONTROL}, {'l', wxMOD_CONTROL},  {'l', wxMOD_CONTROL | wxMOD_SHIFT},
        {'t', wxMOD_CONTROL}, {'t', wxMOD_CONTROL | wxMOD_SHIFT}, {'u', wxMOD_CONTROL},
        {'u', wxMOD_CONTROL | wxMOD_SHIFT}, {WXK_BACK, wxMOD_ALT}, {WXK_ESCAPE, 0},
        {'z', wxMOD_CONTROL}, {'[', wxMOD_CONTROL}, {WXK_INSERT, 0},
    };
    for (const auto& chord : chords)
    {
        keys.Char(chord.key, chord.modifiers);
        Pump(30);
        EXPECT_EQ(panel->GetScriptText(), before) << chord.key << " " << chord.modifiers;
    }
    // Insert did not switch to overtyping.
    keys.Char('q');
    Pump(50);
    EXPECT_EQ(panel->GetScriptText(), "alpqha beta\ngamma delta");
    keys.Char(WXK_BACK);
    keys.Char('a', wxMOD_CONTROL);
    keys.Char('x', wxMOD_CONTROL);
    Pump(50);
    EXPECT_EQ(panel->GetScriptText(), "");
    keys.Char('v', wxMOD_CONTROL);
    Pump(100);
    EXPECT_EQ(panel->GetScriptText(), before);
    keys.Char(WXK_HOME, wxMOD_CONTROL);
    keys.Char(WXK_RIGHT, wxMOD_CONTROL);
    keys.Char(WXK_TAB);
    keys.Char(WXK_RETURN);
    Pump(50);
    EXPECT_EQ(panel->GetScriptText(), "alpha \t\nbeta\ngamma delta");
}

TEST_F(MainFrameFixture, EditMenuUndoesAndRedoesTheEditor)
{
    Start();
    wxMenu* edit = frame->GetMenuBar()->GetMenu(1);
    ASSERT_NE(edit, nullptr);
    // Search | Undo, Redo | Generate, Auto Refresh, Watch Script File, Play/Stop Animation, Trace Pixel |
    // Copy Render Command, Render Threads, Fast Engine
    ASSERT_EQ(edit->GetMenuItemCount(), 14u);
    EXPECT_EQ(edit->FindItemByPosition(0)->GetId(), ID_SEARCH);
    EXPECT_TRUE(edit->FindItemByPosition(1)->IsSeparator());
    // The keys are pressed for real below and in tests/gui/real-input-test.sh.
    const struct
    {
        size_t position;
        int id;
        const char* label;
    } items[] = {{2, wxID_UNDO, "Undo"}, {3, wxID_REDO, "Redo"}, {5, ID_MENU_GENERATE, "Generate"},
                   {7, ID_MENU_WATCH_SCRIPT_FILE, "Watch Script File"}, {8, ID_MENU_PLAY, "Play/Stop Animation"},
                   {9, ID_MENU_TRACE_PIXEL, "Trace Pixel"}, {11, ID_MENU_COPY_RENDER_COMMAND, "Copy Render Command"},
                   {13, ID_MENU_FAST_ENGINE, "Fast Engine"}};
    for (const auto& item : items)
    {
        wxMenuItem* menuItem = edit->FindItemByPosition(item.position);
        EXPECT_EQ(menuItem->GetId(), item.id);
        EXPECT_EQ(menuItem->GetItemLabelText(), item.label);
    }
    EXPECT_TRUE(edit->FindItemByPosition(4)->IsSeparator());
    EXPECT_EQ(edit->FindItemByPosition(6)->GetId(), ID_MENU_AUTO_REFRESH);
    // Watching is on for a new user.
    EXPECT_TRUE(edit->FindItemByPosition(7)->IsCheckable());
    EXPECT_TRUE(edit->FindItemByPosition(7)->IsChecked());

    LeftPanel_cls* panel = frame->Left();
    panel->SetScriptText("local a = 1\n");
    Pump(50);
    // The menu's Undo and Redo act on the control that has the focus.
    panel->editor->SetFocus();
    ASSERT_TRUE(PumpUntil([panel] { return wxWindow::FindFocus() == panel->editor; }, 2000));
    panel->editor->SetInsertionPoint(5);
    panel->editor->WriteText("l");
    Pump(50);
    wxCommandEvent undo(wxEVT_MENU, wxID_UNDO);
    frame->ProcessWindowEvent(undo);
    Pump(30);
    EXPECT_EQ(panel->GetScriptText(), "local a = 1");
    wxCommandEvent redo(wxEVT_MENU, wxID_REDO);
    frame->ProcessWindowEvent(redo);
    Pump(30);
    EXPECT_EQ(panel->GetScriptText(), "locall a = 1");

    // Ctrl+Z in the editor undoes one step, not one for the editor and one
    // for the menu: the run of typing, not the "l" before it too.
    panel->editor->SetFocus();
    panel->editor->SetInsertionPoint(panel->editor->GetLastPosition());
    Pump(50);
    wxUIActionSimulator keys;
    keys.Text("23");
    Pump(100);
    ASSERT_EQ(panel->GetScriptText(), "locall a = 123");
    keys.Char('z', wxMOD_CONTROL);
    Pump(100);
    EXPECT_EQ(panel->GetScriptText(), "locall a = 1");
    keys.Char('y', wxMOD_CONTROL);
    Pump(100);
    EXPECT_EQ(panel->GetScriptText(), "locall a = 123");
}

TEST_F(MainFrameFixture, CaretPositionFollowsKeysAndClicks)
{
    Start();
    LeftPanel_cls* panel = frame->Left();
    panel->SetScriptText("ab\n\tcd\nlast line");
    Pump(50);
    // The field for where the caret is now, worked out from the text.
    auto fieldForCaret = [panel] {
        const wxString text = panel->GetScriptText();
        const long caret = panel->editor->GetInsertionPoint();
        const wxString before = text.Left(static_cast<size_t>(caret));
        const long lineStart = before.Find('\n', true) + 1;
        return wxString::Format("Ln %d, Col %ld", static_cast<int>(before.Freq('\n')) + 1, caret - lineStart + 1);
    };
    auto waitForField = [this](const wxString& wanted) {
        PumpUntil([this, wanted] { return frame->GetStatusField(kStatusCaret) == wanted; }, 1500);
        return frame->GetStatusField(kStatusCaret);
    };
    panel->editor->SetFocus();
    const struct
    {
        long position;
        const char* field;
    } placed[] = {{5, "Ln 2, Col 3"},  // before "d": the tab is one column
                  {0, "Ln 1, Col 1"},
                  {16, "Ln 3, Col 10"}};  // the end of the text
    for (const auto& p : placed)
    {
        panel->editor->SetInsertionPoint(p.position);
        EXPECT_EQ(waitForField(p.field), p.field) << p.position;
    }

    // Real key presses; up and down go where the editor puts the caret.
    wxUIActionSimulator keys;
    panel->editor->SetInsertionPoint(3);
    EXPECT_EQ(waitForField("Ln 2, Col 1"), "Ln 2, Col 1");
    const struct
    {
        int key;
        const char* field;  // null: wherever the caret went
    } presses[] = {
        {WXK_RIGHT, "Ln 2, Col 2"}, {WXK_RIGHT, "Ln 2, Col 3"}, {'x', "Ln 2, Col 4"},
        {WXK_RETURN, "Ln 3, Col 1"}, {WXK_DOWN, nullptr},       {WXK_END, "Ln 4, Col 10"},
        {WXK_BACK, "Ln 4, Col 9"},   {WXK_UP, nullptr},         {WXK_HOME, "Ln 3, Col 1"},
    };
    for (const auto& press : presses)
    {
        const long before = panel->editor->GetInsertionPoint();
        keys.Char(press.key);
        if (press.field != nullptr)
            EXPECT_EQ(waitForField(press.field), press.field) << press.key;
        else
        {
            PumpUntil([&] { return panel->editor->GetInsertionPoint() != before; }, 1500);
            EXPECT_EQ(waitForField(fieldForCaret()), fieldForCaret()) << press.key;
            EXPECT_NE(panel->editor->GetInsertionPoint(), before) << press.key;
        }
    }
    EXPECT_EQ(panel->GetScriptText(), "ab\n\tcx\nd\nlast lin");

    // A click on the first character of the first line.
    keys.MouseMove(panel->editor->ClientToScreen(wxPoint(6, 6)));
    Pump(100);
    keys.MouseClick();
    EXPECT_EQ(waitForField("Ln 1, Col 1"), "Ln 1, Col 1");
    EXPECT_EQ(panel->editor->GetInsertionPoint(), 0);
}
