// Prints how long the script editor takes to colour after one keystroke in
// a 1000-line script: the editor colours only from the first changed line
// to the last line shown, from the lexer state kept for that line. Rows for
// typing in code, in a string, in a comment, a new line, a deletion, and
// opening and closing long comments, which change everything after them;
// against them, colouring the whole script from the top, which is what
// scrolling to its end after such a change costs once.
// Usage (needs a display): editor_colour_bench [repeats]

#include "BenchToolkit.h"
#include "gui/panels/LeftPanel_cls.h"
#include "core/editor/LuaHighlight.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// One block of a per-pixel script with what a real one holds: locals,
// functions, loops, tables, strings with escapes, long strings, line and
// long comments, decimal, hex and exponent numbers.
std::string Block(int n)
{
    const std::string k = std::to_string(n);
    return "-- layer " + k + ": palette, waves and a vignette\n"
           "local function clamp" + k + "(v, lo, hi)\n"
           "\tif v < lo then return lo elseif v > hi then return hi end\n"
           "\treturn v\n"
           "end\n"
           "local palette" + k + " = { 0x1F, 0x3A, 0x7F, 0xFF, 0x1p4, 2.5e-1 }\n"
           "local label" + k + " = \"layer \\\"" + k + "\\\" -- not a comment\"\n"
           "local path" + k + " = 'C:\\\\images\\\\base_" + k + ".png'\n"
           "--[[ the waves: a sum of three sines\n"
           "     whose phases follow nt ]]\n"
           "local note" + k + " = [[\n"
           "a long string over\n"
           "three lines ]]\n"
           "local r" + k + ", g" + k + ", b" + k + " = 0, 0, 0\n"
           "for i = 1, 3 do\n"
           "\tlocal f = i * 0.5 + nx * " + k + ".25\n"
           "\tr" + k + " = r" + k + " + math.sin(f * x / width + nt * 6.2831853) * 40\n"
           "\tg" + k + " = g" + k + " + math.cos(f * y / height - nt) * 35 -- green swings less\n"
           "\tb" + k + " = b" + k + " + (i % 2 == 0 and 12 or -7)\n"
           "end\n"
           "local dx, dy = nx - 0.5, ny - 0.5\n"
           "local d = math.sqrt(dx * dx + dy * dy)\n"
           "if d > 0.45 and not (seqIndex < 0) then\n"
           "\tlocal fade = 1 - (d - 0.45) * 4\n"
           "\tr" + k + " = r" + k + " * fade\n"
           "\tg" + k + " = g" + k + " * fade\n"
           "\tb" + k + " = b" + k + " * fade\n"
           "end\n"
           "local t" + k + " = { name = label" + k + ", weight = 1e3, [\"key\"] = true, nothing = nil }\n"
           "while t" + k + ".weight > 1000.5 do t" + k + ".weight = t" + k + ".weight / 2 end\n"
           "repeat\n"
           "\tr" + k + " = r" + k + " - 256\n"
           "until r" + k + " < 256\n"
           "local s" + k + " = string.format(\"%d,%d,%d\", r" + k + ", g" + k + ", b" + k + ")\n"
           "local _, count = s" + k + ":gsub(\",\", \";\")\n"
           "goto skip" + k + "\n"
           "::skip" + k + "::\n"
           "-----------------------------------------------\n";
}

std::string Script(int lines)
{
    std::string text;
    int made = 0;
    for (int n = 1; made < lines; ++n)
    {
        std::string block = Block(n);
        for (size_t i = 0; i < block.size() && made < lines; ++i)
        {
            text += block[i];
            if (block[i] == '\n')
                ++made;
        }
    }
    text += "return r1, g1, b1\n";
    return text;
}

struct Summary
{
    double median;
    double max;
};

Summary Summarise(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.back()};
}

void Settle()
{
    for (int i = 0; i < 3; ++i)
    {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
}

// The last byte of the last line the editor shows.
int ShownEnd(ScriptEditor* editor)
{
    const int line = editor->DocLineFromVisible(editor->GetFirstVisibleLine() + editor->LinesOnScreen());
    return editor->GetLineEndPosition(std::min(line, editor->GetLineCount() - 1));
}

// The whole text coloured from its first line.
double FullRecolour(ScriptEditor* editor)
{
    const auto start = Clock::now();
    editor->Colourise(0, -1);
    return Milliseconds(Clock::now() - start);
}

struct Keystroke
{
    double edit;    // the control's own insertion or deletion
    double colour;  // colouring what changed, up to the last line shown
    double paint;   // repainting the editor afterwards
};

// One change made as typing makes it, then the colouring the next paint
// would ask for, timed on its own.
template <typename Change>
Keystroke Time(LeftPanel_cls* panel, Change change)
{
    Keystroke k;
    auto start = Clock::now();
    change();
    k.edit = Milliseconds(Clock::now() - start);
    ScriptEditor* editor = panel->editor;
    start = Clock::now();
    editor->Colourise(editor->GetEndStyled(), ShownEnd(editor));
    k.colour = Milliseconds(Clock::now() - start);
    start = Clock::now();
    panel->editor->Update();
    k.paint = Milliseconds(Clock::now() - start);
    Settle();
    return k;
}

long LineStart(const wxString& text, int line)
{
    long position = 0;
    for (int i = 1; i < line; ++i)
        position = static_cast<long>(text.find('\n', static_cast<size_t>(position))) + 1;
    return position;
}

}  // namespace

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(3, std::atoi(argv[1])) : 25;

    if (!StartBenchToolkit(argv))
        return 1;

    {
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "editor colour bench");
        LeftPanel_cls* panel = new LeftPanel_cls(frame, wxEmptyString);
        frame->SetClientSize(480, 700);
        frame->Show();
        Settle();

        const std::string script = Script(1000);
        auto start = Clock::now();
        panel->SetScriptText(wxString::FromUTF8(script));
        const double setText = Milliseconds(Clock::now() - start);
        ScriptEditor* editor = panel->editor;
        start = Clock::now();
        editor->Update();
        const double firstColouring = Milliseconds(Clock::now() - start);
        Settle();
        const wxString text = editor->GetValue();
        const int lines = static_cast<int>(text.Freq('\n')) + 1;
        std::printf("script: %d lines, %zu characters, %zu tokens; %d keystrokes of each kind\n", lines,
                    text.length(), LexLua(text).size(), repeats);
        std::printf("setting the text: %.1f ms (the control's own work), then its first paint with the\n"
                    "colouring of the lines shown: %.1f ms\n",
                    setText, firstColouring);

        std::vector<double> full;
        for (int i = 0; i < repeats; ++i)
            full.push_back(FullRecolour(editor));
        const Summary fullSummary = Summarise(full);
        std::printf("\nthe whole script coloured from its first line (once, on scrolling to its end after\n"
                    "a change at the top): median %.2f ms, max %.2f ms\n",
                    fullSummary.median, fullSummary.max);

        struct Kind
        {
            const char* name;
            std::vector<Keystroke> strokes;
        };
        std::vector<Kind> kinds;
        auto lineOf = [lines](int i) { return 1 + (i * 397) % (lines - 40); };

        Kind code{"letter in code", {}};
        Kind inString{"letter in a string", {}};
        Kind inComment{"letter in a comment", {}};
        Kind newLine{"new line", {}};
        Kind backspace{"backspace", {}};
        Kind openLong{"'[' making --[[ (line 3)", {}};
        Kind closeLong{"deleting that '['", {}};
        Kind openToEnd{"'[' making --[==[ (to the end)", {}};
        Kind closeToEnd{"deleting that '['", {}};
        for (int i = 0; i < repeats; ++i)
        {
            // Each block starts at a multiple of its length; find a block start
            // near the chosen line.
            const wxString now = editor->GetValue();
            long at = LineStart(now, lineOf(i));
            const long block = static_cast<long>(now.find("-- layer ", static_cast<size_t>(at)));
            if (block == static_cast<long>(wxString::npos))
                continue;
            const long variable = static_cast<long>(now.find("local dx", static_cast<size_t>(block)));
            const long quote = static_cast<long>(now.find("\"layer", static_cast<size_t>(block)));
            const long comment = static_cast<long>(now.find("the waves", static_cast<size_t>(block)));
            code.strokes.push_back(Time(panel, [&] {
                editor->SetInsertionPoint(variable + 6);
                editor->WriteText("q");
            }));
            inString.strokes.push_back(Time(panel, [&] {
                editor->SetInsertionPoint(quote + 3);
                editor->WriteText("z");
            }));
            inComment.strokes.push_back(Time(panel, [&] {
                editor->SetInsertionPoint(comment + 4);
                editor->WriteText("w");
            }));
            newLine.strokes.push_back(Time(panel, [&] {
                editor->SetInsertionPoint(variable);
                editor->WriteText("\n");
            }));
            backspace.strokes.push_back(Time(panel, [&] { editor->Remove(variable, variable + 1); }));
            // "--[" and "--[==" are line comments; one more "[" opens a long
            // comment. "--[[" runs to the script's next "]]"; "--[==[" finds
            // no "]==]" and runs to the end: every line after it recoloured.
            const long top = LineStart(editor->GetValue(), 3);
            const struct
            {
                const char* prefix;
                Kind* open;
                Kind* close;
            } longComments[] = {{"--[", &openLong, &closeLong}, {"--[==", &openToEnd, &closeToEnd}};
            for (const auto& c : longComments)
            {
                const long length = static_cast<long>(std::strlen(c.prefix));
                editor->SetInsertionPoint(top);
                editor->WriteText(c.prefix);
                Settle();
                c.open->strokes.push_back(Time(panel, [&] {
                    editor->SetInsertionPoint(top + length);
                    editor->WriteText("[");
                }));
                c.close->strokes.push_back(Time(panel, [&] { editor->Remove(top + length, top + length + 1); }));
                editor->Remove(top, top + length);
                Settle();
            }
        }
        kinds = {code, inString, inComment, newLine, backspace, openLong, closeLong, openToEnd, closeToEnd};

        std::printf("\nthe editor's colouring per keystroke, ms (from the changed line to the last line\n"
                    "shown; the control's own edit and its repaint are shown beside it)\n");
        std::printf("%-32s %9s %9s %9s %9s %9s\n", "keystroke", "colour md", "colour mx", "edit md", "paint md",
                    "paint mx");
        std::vector<double> allColour;
        for (const Kind& kind : kinds)
        {
            std::vector<double> colour, edit, paint;
            for (const Keystroke& k : kind.strokes)
            {
                colour.push_back(k.colour);
                edit.push_back(k.edit);
                paint.push_back(k.paint);
                allColour.push_back(k.colour);
            }
            const Summary c = Summarise(colour);
            const Summary e = Summarise(edit);
            const Summary p = Summarise(paint);
            std::printf("%-32s %9.3f %9.3f %9.3f %9.3f %9.3f\n", kind.name, c.median, c.max, e.median, p.median,
                        p.max);
        }
        const Summary all = Summarise(allColour);
        std::printf("\ncolouring per keystroke over all kinds: median %.3f ms, max %.3f ms (budget 16 ms)\n",
                    all.median, all.max);
        frame->Destroy();
        Settle();
    }

    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
