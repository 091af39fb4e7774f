// The pixel trace in the window: the pane's steps, locals and stepping with
// traces made by hand, and the window's trace of a real render (its colour
// checked against the pixel on show, its line marked, Escape and closing).
// Real right clicks and keys: tests/gui/real-window-trace-test.sh.

#include "LanguageTestUtil.h"
#include "MainFrameFixture.h"
#include "core/view/PreviewGeometry.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/preview/PreviewPanel_cls.h"
#include "gui/preview/ShowBitmap_cls.h"
#include "gui/trace/TraceController.h"
#include "gui/trace/TracePane.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// Builds one step by hand. Here changed holds what the line itself set, while locals holds all the
// variables to be listed at that step; the pane shows the two in different places.
TraceStep Step(int line, std::vector<TraceVariable> changed, std::vector<TraceVariable> locals, bool problem = false)
{
    TraceStep step;
    step.line = line;
    step.changed = std::move(changed);
    step.locals = std::move(locals);
    step.problem = problem;
    return step;
}

// local a = 2 / local b = a * 0 / local c = 0 / 0 / return a, b, c
PixelTrace HandMadeTrace()
{
    // The values give each display rule something to show: a plain 2, a 300 that wraps to 300 -
    // 256 = 44, and a NaN that counts as 0. The call and the printed text are added to the second
    // step only for display; the script above has neither.
    PixelTrace trace;
    trace.x = 3;
    trace.y = 4;
    trace.steps.push_back(Step(1, {{"a", "2"}}, {{"a", "2"}}));
    trace.steps.push_back(Step(2, {{"b", "0"}}, {{"a", "2"}, {"b", "0"}}));
    trace.steps.push_back(Step(3, {{"c", "nan"}}, {{"a", "2"}, {"b", "0"}, {"c", "nan"}}, true));
    trace.steps.push_back(Step(4, {}, {{"a", "2"}, {"b", "0"}, {"c", "nan"}}, true));
    trace.steps[1].calls.push_back({"math.floor", "0.5", "0"});
    trace.steps[1].printed = "hello\n";
    // Each entry holds the returned value as text, as a number, the byte it became, and what was
    // wrong with it.
    trace.returns = {{"2", 2, 2, ValueProblem::None}, {"300", 300, 44, ValueProblem::Wrapped},
                     {"nan", 0, 0, ValueProblem::NaN}};
    trace.hasColour = true;
    trace.rgb[0] = 2;
    trace.rgb[1] = 44;
    trace.firstProblemStep = 2;
    return trace;
}

// Tests the pane without a main window. The lines it asks to have marked are collected in a
// vector, whose last entry is the current mark.
class TracePaneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "trace pane", wxDefaultPosition, wxSize(700, 400));
        pane = new TracePane(frame);
        // Set before any trace is shown, so the selection ShowTrace makes by itself is recorded
        // too. The callback holds the fixture's pointer, which stays valid because TearDown
        // destroys the frame, and the pane with it, first.
        pane->onStepLine = [this](int line) { lines.push_back(line); };
        frame->Show();
        Pump(50);
    }
    void TearDown() override
    {
        // Destroy() only queues the deletion; the pump carries it out while the fixture still
        // exists.
        frame->Destroy();
        Pump(50);
    }
    wxFrame* frame = nullptr;
    TracePane* pane = nullptr;
    std::vector<int> lines;
};

}  // namespace

TEST_F(TracePaneTest, SelectingAStepMarksItsLineAndShowsTheLocalsThere)
{
    pane->ShowTrace(HandMadeTrace(), wxEmptyString);
    EXPECT_EQ(pane->steps->GetItemCount(), 4);
    // The first step is selected at once.
    EXPECT_EQ(pane->SelectedStep(), 0);
    // Stops the test here if nothing was reported, since back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), 1);
    EXPECT_EQ(pane->LocalsShown(), wxArrayString(1, "a = 2"));

    pane->SelectStep(2);
    EXPECT_EQ(lines.back(), 3);
    const wxString expected[] = {"a = 2", "b = 0", "c = nan"};
    EXPECT_EQ(pane->LocalsShown(), wxArrayString(3, expected));
    // A selection by the list itself (a click, a key) does the same.
    pane->steps->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // Sent by hand with its row in m_itemIndex, so the pane is told of the selection whether or
    // not the list reported the state change itself.
    wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, pane->steps->GetId());
    selected.m_itemIndex = 1;
    selected.SetEventObject(pane->steps);
    pane->steps->GetEventHandler()->ProcessEvent(selected);
    EXPECT_EQ(pane->SelectedStep(), 1);
    EXPECT_EQ(lines.back(), 2);
    // Two rows and not three: c is not set until the step after this one.
    EXPECT_EQ(pane->locals->GetItemCount(), 2);
}

// A step's text lists its changes, then its calls, then its printed output, joined by "; ", with
// the problem mark in front. The newline that ends the printed text is dropped.
TEST_F(TracePaneTest, StepTextsSayWhatEachStepChangedCalledAndPrinted)
{
    const PixelTrace trace = HandMadeTrace();
    EXPECT_EQ(TracePane::StepText(trace, 0), "a = 2");
    EXPECT_EQ(TracePane::StepText(trace, 1), "b = 0; math.floor(0.5) → 0; print: hello");
    EXPECT_EQ(TracePane::StepText(trace, 2), "[problem] c = nan");
    // An index past the four steps gives an empty text instead of reading beyond the vector.
    EXPECT_EQ(TracePane::StepText(trace, 9), "");
}

TEST_F(TracePaneTest, BackForwardAndFirstProblemStopAtTheEnds)
{
    pane->ShowTrace(HandMadeTrace(), wxEmptyString);
    EXPECT_FALSE(pane->backButton->IsEnabled());
    EXPECT_TRUE(pane->forwardButton->IsEnabled());
    // At either end a move returns false and leaves the selection alone, so callers can tell that
    // nothing happened.
    EXPECT_FALSE(pane->Back());
    EXPECT_EQ(pane->SelectedStep(), 0);

    EXPECT_TRUE(pane->FirstProblem());
    EXPECT_EQ(pane->SelectedStep(), 2);
    EXPECT_EQ(lines.back(), 3);
    EXPECT_FALSE(pane->firstProblemButton->IsEnabled()) << "already there";
    EXPECT_TRUE(pane->Forward());
    EXPECT_EQ(pane->SelectedStep(), 3);
    EXPECT_FALSE(pane->forwardButton->IsEnabled());
    EXPECT_FALSE(pane->Forward());
    EXPECT_EQ(pane->SelectedStep(), 3);
    EXPECT_TRUE(pane->Back());
    EXPECT_EQ(pane->SelectedStep(), 2);

    // The buttons do the same as the calls.
    wxCommandEvent click(wxEVT_BUTTON, pane->backButton->GetId());
    click.SetEventObject(pane->backButton);
    pane->backButton->GetEventHandler()->ProcessEvent(click);
    // The calls above left step 2 selected, so one click on the back button lands on step 1.
    EXPECT_EQ(pane->SelectedStep(), 1);

    // Without a problem there is nowhere to jump to.
    PixelTrace clean = HandMadeTrace();
    // The steps keep their problem flags; only the index is cleared. The button and FirstProblem()
    // therefore go by firstProblemStep and do not search the steps.
    clean.firstProblemStep = -1;
    pane->ShowTrace(clean, wxEmptyString);
    EXPECT_FALSE(pane->firstProblemButton->IsEnabled());
    EXPECT_FALSE(pane->FirstProblem());
    EXPECT_EQ(pane->SelectedStep(), 0);
}

// The summary has a fixed order: the pixel and its colour first, the caller's note last. Each
// return is shown as value → byte, with its problem in brackets when it has one.
TEST_F(TracePaneTest, SummaryNamesTheColourTheReturnsTheirProblemsAndTheNote)
{
    PixelTrace trace = HandMadeTrace();
    trace.messageText = "the step cap cut the trace";
    pane->ShowTrace(trace, "differs from the pixel on show");
    const wxString summary = pane->summary->GetValue();
    EXPECT_TRUE(summary.StartsWith("Pixel (3, 4): 2 44 0\n")) << summary;
    EXPECT_TRUE(summary.Contains("r = 2 → 2, g = 300 → 44 (wrapped), b = nan → 0 (NaN, counted as 0)")) << summary;
    EXPECT_TRUE(summary.Contains("the step cap cut the trace")) << summary;
    EXPECT_TRUE(summary.EndsWith("differs from the pixel on show")) << summary;

    // A trace stopped half-way shows its steps and says so; one with no steps
    // leaves nothing marked.
    PixelTrace stopped;
    stopped.x = 1;
    stopped.cancelled = true;
    pane->ShowTrace(stopped, wxEmptyString);
    EXPECT_TRUE(pane->summary->GetValue().Contains("no colour")) << pane->summary->GetValue();
    EXPECT_TRUE(pane->summary->GetValue().Contains("stopped")) << pane->summary->GetValue();
    EXPECT_EQ(pane->SelectedStep(), -1);
    EXPECT_EQ(lines.back(), 0);
    EXPECT_EQ(pane->locals->GetItemCount(), 0);
}

TEST_F(TracePaneTest, ATraceOfTheStepCapIsListedWithoutARowEach)
{
    PixelTrace trace;
    for (int i = 0; i < 100000; ++i)
        trace.steps.push_back(Step(1 + i % 3, {{"i", wxString::Format("%d", i)}}, {{"i", wxString::Format("%d", i)}}));
    // Moved in, because copying 100000 steps with their strings would be wasted work; the local
    // trace is not read again.
    pane->ShowTrace(std::move(trace), wxEmptyString);
    EXPECT_EQ(pane->steps->GetItemCount(), 100000);
    pane->SelectStep(99999);
    EXPECT_EQ(pane->steps->GetItemText(99999, 2), "i = 99999");
    EXPECT_EQ(pane->LocalsShown(), wxArrayString(1, "i = 99999"));
    EXPECT_EQ(lines.back(), 1);
}

namespace
{

// Red passes 255 from x = 13 on (12 * 20 = 240, 13 * 20 = 260), green has a fraction, and blue is
// 7 everywhere, so a test can pick a pixel with or without wrapping.
const char kScript[] = "local a = x * 20\n"
                       "local b = y + 0.5\n"
                       "return a, b, 7\n";

class WindowTrace : public MainFrameFixture
{
protected:
    // Started small with script rendered and on show; a script that never
    // ends is only put in the editor.
    bool StartWith(const wxString& script, bool render = true)
    {
        // Returns false instead of asserting, since a fatal assertion cannot be used in a function
        // that returns a value. Callers wrap it in ASSERT_TRUE.
        if (!StartSmall())
            return false;
        // Without render, kScript is rendered first and the given script replaces it in the editor
        // afterwards. The window then has an image to show while a trace, which reads the editor,
        // gets the other script.
        frame->Left()->SetScriptText(render ? script : wxString(kScript));
        frame->Generate(GenerationReason::Command);
        if (!render)
            frame->Left()->SetScriptText(script);
        // The image is read straight after Generate, so these tests count on the render being
        // finished when it returns. The width of 32 confirms the small size that the pixel
        // positions in the tests rely on.
        return frame->CurrentImage() != nullptr && frame->CurrentImage()->GetWidth() == 32;
    }
    TracePane& Pane() { return *frame->TracePanel(); }
    wxString Messages() { return frame->Left()->messageBox->GetValue(); }
    // Screen rectangles.
    static wxRect On(wxWindow* window) { return window->GetScreenRect(); }
};

}  // namespace

TEST_F(WindowTrace, TracesTheRenderedPixelBesideTheMessageBoxAndMarksTheLine)
{
    ASSERT_TRUE(StartWith(kScript));
    // Kept for the end of the test: opening the pane may move the sash, and closing it must put it
    // back exactly here.
    const int sash = frame->Splitter()->GetSashPosition();
    const wxImage image = *frame->CurrentImage();
    ASSERT_TRUE(frame->Trace().TracePixelAt(13, 5));
    EXPECT_TRUE(Pane().IsShown());
    // TracePixelAt only starts the trace and already shows the pane. The result may be read only
    // after FinishTrace has waited for it.
    frame->Trace().FinishTrace();
    Pump(50);

    const PixelTrace& trace = Pane().Trace();
    ASSERT_TRUE(trace.hasColour) << trace.messageText;
    EXPECT_EQ(trace.x, 13);
    EXPECT_EQ(trace.y, 5);
    // 13 * 20 = 260 wraps to 4.
    EXPECT_EQ(trace.rgb[0], image.GetRed(13, 5));
    EXPECT_EQ(trace.rgb[1], image.GetGreen(13, 5));
    EXPECT_EQ(trace.rgb[2], image.GetBlue(13, 5));
    EXPECT_EQ(trace.rgb[0], 4);
    EXPECT_FALSE(Pane().summary->GetValue().Contains("differs")) << Pane().summary->GetValue();
    EXPECT_FALSE(Messages().Contains("differs")) << Messages();

    // The first step is selected and its line marked, in a mark of its own.
    ASSERT_EQ(Pane().SelectedStep(), 0);
    ScriptEditor* editor = frame->Left()->editor;
    EXPECT_EQ(editor->GetMarkedTraceLine(), trace.steps[0].line);
    // The error mark is separate, and 0 means that no line has it: stepping through a trace must
    // not look like a script error.
    EXPECT_EQ(editor->GetMarkedErrorLine(), 0);
    ASSERT_TRUE(Pane().Forward());
    EXPECT_EQ(editor->GetMarkedTraceLine(), trace.steps[1].line);

    // Beside the message box, over neither the editor nor the preview, and
    // with room for its buttons.
    const wxRect pane = On(&Pane());
    const wxRect messages = On(frame->Left()->messageBox);
    EXPECT_FALSE(pane.Intersects(On(editor)));
    EXPECT_FALSE(pane.Intersects(On(frame->Preview())));
    EXPECT_FALSE(pane.Intersects(messages));
    // GetRight() is the last column inside the box, not the first one beyond it. The Intersects
    // check above already rules out a shared column.
    EXPECT_GE(pane.x, messages.GetRight());
    EXPECT_EQ(pane.y, messages.y);
    EXPECT_TRUE(On(frame->Left()).Contains(pane));
    EXPECT_GE(pane.width, Pane().GetSizer()->CalcMin().x);
    EXPECT_TRUE(pane.Contains(On(Pane().closeButton)));

    // Escape closes it: the mark goes and the sash is back.
    EXPECT_TRUE(frame->Trace().HandleEscape());
    Pump(50);
    EXPECT_FALSE(Pane().IsShown());
    EXPECT_EQ(editor->GetMarkedTraceLine(), 0);
    EXPECT_EQ(frame->Splitter()->GetSashPosition(), sash);
    // False says that the key was not used, so it can still serve something else.
    EXPECT_FALSE(frame->Trace().HandleEscape()) << "nothing left for Escape";
}

TEST_F(WindowTrace, SaysSoWhenTheColourDiffersFromThePixelOnShow)
{
    ASSERT_TRUE(StartWith(kScript));
    // Edited since the render: the trace follows the editor, the image does not.
    frame->Left()->SetScriptText("return 1, 2, 3\n");
    ASSERT_TRUE(frame->Trace().TracePixelAt(2, 3));
    frame->Trace().FinishTrace();
    const PixelTrace& trace = Pane().Trace();
    ASSERT_TRUE(trace.hasColour) << trace.messageText;
    // The edited script returns a blue of 3 while the image still holds 7 from kScript, so the two
    // colours differ whatever red and green are.
    EXPECT_EQ(trace.rgb[2], 3);
    const wxImage* image = frame->CurrentImage();
    const wxString said = wxString::Format("The traced colour 1 2 3 of pixel (2, 3) differs from the %d %d %d on show",
                                           image->GetRed(2, 3), image->GetGreen(2, 3), image->GetBlue(2, 3));
    EXPECT_TRUE(Pane().summary->GetValue().Contains(said)) << Pane().summary->GetValue();
    EXPECT_TRUE(Messages().Contains(said)) << Messages();

    // A larger size than the image on show: nothing there to compare with.
    frame->Left()->widthSpin->SetValue(64);
    // Column 40 is inside the new width of 64, so the trace is accepted, but outside the image on
    // show, which is still 32 wide. The summary must say that there is nothing to compare.
    ASSERT_TRUE(frame->Trace().TracePixelAt(40, 3));
    frame->Trace().FinishTrace();
    EXPECT_TRUE(Pane().summary->GetValue().Contains("no pixel (40, 3)")) << Pane().summary->GetValue();
}

TEST_F(WindowTrace, ARunawayTraceLeavesTheWindowFreeAndEscapeStopsIt)
{
    ASSERT_TRUE(StartWith("local n = 0\nwhile true do\n  n = n + 1\nend\n", false));
    // The first pixel of its band: no earlier pixel is run again first.
    ASSERT_TRUE(frame->Trace().TracePixelAt(0, 0));
    Pump(200);
    EXPECT_TRUE(frame->Trace().Busy());
    // The window's own work goes on meanwhile.
    frame->Left()->SetScriptText("return 0, 0, 9\n");
    // A render with a new script starts and finishes while the trace is still running, so neither
    // waits for the other or ends it.
    frame->Generate(GenerationReason::Command);
    EXPECT_EQ(frame->CurrentImage()->GetBlue(0, 0), 9);
    EXPECT_TRUE(frame->Trace().Busy());

    EXPECT_TRUE(frame->Trace().HandleEscape());
    // Escape only asks the trace to stop; Busy() turns false once the trace has noticed and its
    // result has been delivered through the event loop. Hence the wait of up to ten seconds.
    ASSERT_TRUE(PumpUntil([this] { return !frame->Trace().Busy(); }, 10000));
    Pump(50);
    EXPECT_TRUE(Pane().IsShown()) << "the first Escape only stops the trace";
    // The loop may reach the step cap just before Escape takes effect, so either ending is
    // accepted.
    EXPECT_TRUE(Pane().Trace().cancelled || Pane().Trace().capped);
    EXPECT_FALSE(Pane().Trace().steps.empty()) << "what it did until then";
    EXPECT_TRUE(frame->Trace().HandleEscape());
    EXPECT_FALSE(Pane().IsShown());
}

TEST_F(WindowTrace, ClosingTheWindowStopsARunawayTrace)
{
    ASSERT_TRUE(StartWith("while true do end\n", false));
    ASSERT_TRUE(frame->Trace().TracePixelAt(0, 0));
    Pump(100);
    // If the trace had already ended, closing the window would prove nothing about stopping it.
    ASSERT_TRUE(frame->Trace().Busy());
    frame->Close(true);
    // The wait ends when the fixture's frame pointer reads null, which shows that the window was
    // really destroyed and did not hang on the endless script. Nothing may use frame after this.
    EXPECT_TRUE(PumpUntil([this] { return frame == nullptr; }, 10000));
}

// The long loop keeps the first trace busy while the second is requested. The newer request must
// win, and the older result must neither replace it nor leave the controller busy.
TEST_F(WindowTrace, ANewPixelTakesOverFromTheTraceInFlight)
{
    ASSERT_TRUE(StartWith("local n = 0\nfor i = 1, 200000 do n = n + i end\nreturn x, y, 0\n"));
    ASSERT_TRUE(frame->Trace().TracePixelAt(1, 1));
    ASSERT_TRUE(frame->Trace().TracePixelAt(6, 9));
    frame->Trace().FinishTrace();
    Pump(50);
    EXPECT_EQ(Pane().Trace().x, 6);
    EXPECT_EQ(Pane().Trace().y, 9);
    EXPECT_FALSE(frame->Trace().Busy());
}

TEST_F(WindowTrace, ThePointedOrClickedPixelIsTheOneTraced)
{
    ASSERT_TRUE(StartWith(kScript));
    ShowBitmap_cls* view = frame->Preview()->bitmapView;
    // The layout is worked out only once the view has been drawn. Until drawPicture is set,
    // converting between image and view positions has no picture to work with.
    ASSERT_TRUE(PumpUntil([view] { return view->layout.drawPicture; }));
    // Nothing clicked or pointed at yet: Edit > Trace Pixel says what to do.
    EXPECT_FALSE(frame->Trace().PointedPixel().has_value());
    wxCommandEvent menu(wxEVT_MENU, ID_MENU_TRACE_PIXEL);
    frame->ProcessWindowEvent(menu);
    EXPECT_TRUE(Messages().Contains("point at one or click one first")) << Messages();
    EXPECT_FALSE(Pane().IsShown());

    // The middle of image pixel (9, 4) in the view.
    double vx = 0;
    double vy = 0;
    // The added halves aim at the centre of the pixel, so cutting the result to whole view
    // coordinates does not slip over the edge into a neighbour.
    PreviewViewPointOf(view->layout, 9.5, 4.5, vx, vy);
    const wxPoint at(static_cast<int>(vx), static_cast<int>(vy));
    wxPoint pixel;
    // The caller owns the returned menu, so a unique_ptr deletes it. The pixel under the pointer
    // comes back through the last argument.
    std::unique_ptr<wxMenu> context(frame->Trace().ContextMenuAt(at.x, at.y, pixel));
    ASSERT_TRUE(context);
    EXPECT_EQ(pixel, wxPoint(9, 4));
    ASSERT_EQ(context->GetMenuItemCount(), 1u);
    EXPECT_EQ(context->FindItemByPosition(0)->GetItemLabelText(), "Trace Pixel (9, 4)");
    // Off the picture there is no menu.
    EXPECT_EQ(frame->Trace().ContextMenuAt(1, 1, pixel), nullptr);

    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetPosition(at);
    press.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(press);
    wxMouseEvent release(wxEVT_LEFT_UP);
    // Released where it was pressed, so the pair is a click and not a drag of the picture.
    release.SetPosition(at);
    release.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(release);
    // Dereferencing an empty optional is undefined, so the test stops here if the click was not
    // remembered.
    ASSERT_TRUE(frame->Trace().PointedPixel().has_value());
    EXPECT_EQ(*frame->Trace().PointedPixel(), wxPoint(9, 4));
    // The same command that only printed advice before now has a pixel to trace.
    frame->ProcessWindowEvent(menu);
    frame->Trace().FinishTrace();
    EXPECT_TRUE(Pane().IsShown());
    EXPECT_EQ(Pane().Trace().x, 9);
    EXPECT_EQ(Pane().Trace().y, 4);
}

TEST_F(WindowTrace, APixelOutsideTheImageIsRefusedAndSaidSo)
{
    ASSERT_TRUE(StartWith(kScript));
    // Positions count from 0, so the last pixel of a 32 x 24 image is (31, 23). The first two
    // points are one step too far in each direction, the third is negative.
    for (const wxPoint& p : {wxPoint(32, 0), wxPoint(0, 24), wxPoint(-1, 3)})
    {
        EXPECT_FALSE(frame->Trace().TracePixelAt(p.x, p.y));
        EXPECT_TRUE(Messages().Contains(wxString::Format("Pixel (%d, %d) is outside the image (32 x 24)", p.x, p.y)))
            << Messages();
    }
    EXPECT_FALSE(Pane().IsShown());
}

namespace
{

class JapaneseTrace : public WindowTrace
{
protected:
    // The language must be set before StartWith creates the window, because its labels are
    // translated as they are made.
    void SetUp() override { ASSERT_TRUE(UseLanguage("ja")); }
    void TearDown() override
    {
        // The window goes first, while its language is still in force; only then is the user's own
        // language restored.
        WindowTrace::TearDown();
        RestoreUsersLanguage();
    }
};

}  // namespace

TEST_F(JapaneseTrace, LabelsAndTheDifferenceAreJapaneseAndThePaneFits)
{
    ASSERT_TRUE(StartWith(kScript));
    // The literals are UTF-8. Converting them explicitly keeps the comparison independent of the
    // encoding of the current locale.
    const auto ja = [](const char* text) { return wxString::FromUTF8(text); };
    wxMenuItem* item = frame->GetMenuBar()->FindItem(ID_MENU_TRACE_PIXEL);
    ASSERT_NE(item, nullptr);
    // The full label includes the shortcut after the tab, so this also checks that the translation
    // kept F8.
    EXPECT_EQ(item->GetItemLabel(), ja("ピクセルをトレース\tF8"));
    EXPECT_EQ(TraceController::MenuLabel(9, 4), ja("ピクセル (9, 4) をトレース"));

    frame->Left()->SetScriptText("return 1, 2, 3\n");
    ASSERT_TRUE(frame->Trace().TracePixelAt(2, 3));
    frame->Trace().FinishTrace();
    Pump(50);
    const wxImage* image = frame->CurrentImage();
    // The catalogue puts the pixel before the colours: each number still lands in its place.
    const wxString said = wxString::Format(ja("トレースしたピクセル (2, 3) の色 1 2 3 は表示中の %d %d %d と異なります"),
                                           image->GetRed(2, 3), image->GetGreen(2, 3), image->GetBlue(2, 3));
    EXPECT_TRUE(Messages().Contains(said)) << Messages();
    EXPECT_EQ(Pane().firstProblemButton->GetLabel(), ja("最初の問題"));
    // The longer labels still fit, the pane still beside the message box.
    const wxRect pane = On(&Pane());
    EXPECT_GE(pane.width, Pane().GetSizer()->CalcMin().x);
    // The casts give the list a single element type, since a braced list cannot mix pointers to
    // different classes.
    for (wxWindow* button : {static_cast<wxWindow*>(Pane().backButton), static_cast<wxWindow*>(Pane().forwardButton),
                             static_cast<wxWindow*>(Pane().firstProblemButton),
                             static_cast<wxWindow*>(Pane().closeButton)})
    {
        EXPECT_TRUE(pane.Contains(On(button)));
        // A button narrower than its best size would cut its label, even if it lies wholly inside
        // the pane.
        EXPECT_GE(button->GetSize().x, button->GetBestSize().x);
    }
    EXPECT_FALSE(pane.Intersects(On(frame->Left()->editor)));
    EXPECT_FALSE(pane.Intersects(On(frame->Preview())));
}

TEST_F(WindowTrace, AWholeImageScriptIsTracedAsItsOneCall)
{
    // The script fills the image itself, with rows and columns counted from 1. Pixel (4, 2) is
    // therefore r[3][5] = 3 * 10 + 5 = 35.
    ASSERT_TRUE(StartWith("-- SERIAL\nfor i = 1, height do\n  for j = 1, width do\n    r[i][j] = i * 10 + j\n"
                          "  end\nend\n"));
    ASSERT_TRUE(frame->Trace().TracePixelAt(4, 2));
    frame->Trace().FinishTrace();
    Pump(50);
    const PixelTrace& trace = Pane().Trace();
    ASSERT_TRUE(trace.hasColour) << trace.messageText;
    EXPECT_TRUE(trace.wholeImage);
    EXPECT_EQ(trace.rgb[0], frame->CurrentImage()->GetRed(4, 2));
    EXPECT_TRUE(Pane().summary->GetValue().Contains("(the one call of a whole-image script)"))
        << Pane().summary->GetValue();
    // The traced call fills the same table as the render did, so its value at this pixel must
    // agree with the image and no difference may be reported.
    EXPECT_FALSE(Messages().Contains("differs")) << Messages();
}
