// What the window says about a generation besides the message box: the
// status bar, the marked error line, F5 and the automatic refresh.

#include "MainFrameFixture.h"
#include "gui/Ids.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/panels/PanelBaseImage_cls.h"
#include "gui/panels/PanelTable_cls.h"
#include "gui/panels/TopPanel_cls.h"
#include "gui/widgets/wxSpinCtrlEX.h"

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/regex.h>
#include <wx/statusbr.h>
#include <wx/testing.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

class ScriptFeedback : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        Start();
        ASSERT_TRUE(WaitForImage());
    }

    // Runs one generation of the script at the given square size.
    void Generate(const wxString& script, int size = 32)
    {
        frame->Left()->SetScriptText(script);
        frame->Left()->widthSpin->SetValue(size);
        frame->Left()->heightSpin->SetValue(size);
        wxRibbonToolBarEvent refresh(wxEVT_RIBBONTOOLBAR_CLICKED, ID_TOOL_REFRESH);
        frame->ProcessWindowEvent(refresh);
    }

    wxString Field(StatusField field) { return frame->GetStatusField(field); }

    void FireAutoRefreshTimer()
    {
        frame->AutoRefresher().TypingStopped();
    }
};

TEST_F(ScriptFeedback, StatusBarDescribesTheLastGeneration)
{
    ASSERT_EQ(frame->GetStatusBar()->GetFieldsCount(), kStatusFieldCount);
    Generate("return -1, 128, x < 8 and 300 or 0", 32);
    EXPECT_EQ(Field(kStatusMode), "per-pixel");
    EXPECT_TRUE(wxRegEx("^[0-9]+ ms$").Matches(Field(kStatusTime))) << Field(kStatusTime);
    EXPECT_EQ(Field(kStatusSize), "32 x 32");
    // Red wraps everywhere, blue on the left quarter.
    EXPECT_EQ(Field(kStatusWrapped), "wrapped: 1280");
    EXPECT_EQ(Field(kStatusNote), "");
    EXPECT_EQ(Field(kStatusInputs), "");
    // Fields are as wide as their text; an empty one leaves its room to the note.
    wxRect inputs;
    wxRect size;
    ASSERT_TRUE(frame->GetStatusBar()->GetFieldRect(kStatusInputs, inputs));
    ASSERT_TRUE(frame->GetStatusBar()->GetFieldRect(kStatusSize, size));
    EXPECT_LE(inputs.width, 8);
    EXPECT_GE(size.width, frame->GetStatusBar()->GetTextExtent("32 x 32").x);

    Generate("-- SERIAL\nr[1][1] = 256\nreturn r, g, b", 16);
    EXPECT_EQ(Field(kStatusMode), "whole-image");
    EXPECT_EQ(Field(kStatusSize), "16 x 16");
    EXPECT_EQ(Field(kStatusWrapped), "wrapped: 1");
}

TEST_F(ScriptFeedback, MissingInputsAndANonFiniteTimeAreNamed)
{
    TempDir dir;
    frame->BaseImages()->pathText[1]->SetValue(dir.Path() + "/nowhere.png");
    frame->Table()->tableText->SetValue(dir.Path() + "/nowhere.txt");
    frame->Top()->minText->SetValue("5");
    frame->Top()->maxText->SetValue("5");
    frame->Top()->currentText->SetValue("5");
    ASSERT_TRUE(std::isnan(frame->Top()->GetNormalizedTime())) << frame->Top()->GetNormalizedTime();
    Generate("return 0, 0, 0");
    EXPECT_EQ(Field(kStatusInputs), "no BaseImage_1, no table, nt not finite");
    // An empty field keeps the last name; "None" asks for nothing.
    frame->BaseImages()->pathText[1]->SetValue("None");
    frame->Table()->tableText->SetValue("None");
    frame->Top()->maxText->SetValue("10");
    Generate("return 0, 0, 0");
    EXPECT_EQ(Field(kStatusInputs), "");
}

TEST_F(ScriptFeedback, CompileErrorShowsTheCompilersMessageOnceAtTheUsersLine)
{
    ASSERT_EQ(frame->CurrentImage()->GetWidth(), 256);
    Generate("local r = 1\n-- a comment\nlocal g = = 2\nreturn r, g, 0");
    EXPECT_EQ(Field(kStatusNote), "Line 3: unexpected symbol near '='");
    // The field may be too narrow for it; cut short, it shows whole on hover.
    EXPECT_TRUE(frame->GetStatusBar()->HasFlag(wxSTB_SHOW_TIPS));
    EXPECT_EQ(frame->Left()->GetMarkedErrorLine(), 3);
    // The message box: the compiler's words, once, at the same line.
    EXPECT_EQ(frame->Left()->messageBox->GetValue(), "script:3: unexpected symbol near '='\n");
    // Nothing ran: a black image replaces the old one.
    EXPECT_EQ(frame->CurrentImage()->GetWidth(), 32);
    EXPECT_EQ(frame->CurrentImage()->GetRed(31, 31), 0);

    // Fixed: the mark and the note go.
    Generate("local r = 1\n-- a comment\nlocal g = 2\nreturn r, g, 0");
    EXPECT_EQ(frame->Left()->GetMarkedErrorLine(), 0);
    EXPECT_EQ(Field(kStatusNote), "");
}

TEST_F(ScriptFeedback, RuntimeErrorNamesTheLineAndTheFailingPixel)
{
    Generate("local v = 10\nif x == 3 and y == 20 then\n  error('no colour here')\nend\nreturn v, v, v", 32);
    EXPECT_EQ(Field(kStatusNote), "Line 3: no colour here at pixel (3, 20)");
    EXPECT_EQ(frame->Left()->GetMarkedErrorLine(), 3);
    EXPECT_EQ(frame->Left()->messageBox->GetValue(), "script:3: no colour here at pixel (3, 20)\n");

    // Whole-image errors have a line but no pixel.
    Generate("-- SERIAL\nlocal t = nil\nreturn t.x", 16);
    EXPECT_TRUE(Field(kStatusNote).StartsWith("Line 3: attempt to index local 't'")) << Field(kStatusNote);
    EXPECT_EQ(frame->Left()->GetMarkedErrorLine(), 3);
    EXPECT_EQ(frame->Left()->messageBox->GetValue(), "script:3: attempt to index local 't' (a nil value)\n");

    // The same error from every band: one line that counts them.
    Generate("local v = 1\nerror('everywhere')", 32);
    EXPECT_EQ(frame->Left()->messageBox->GetValue(), "script:2: everywhere at pixel (0, 0) (in 4 bands)\n");
    EXPECT_EQ(frame->Left()->GetMarkedErrorLine(), 2);
}

TEST_F(ScriptFeedback, SavedScriptsErrorsNameTheirFile)
{
    TempDir files;
    const wxString path = files.File("waves.txt");
    const wxString script = "local v = 1\n\nreturn v + nil";
    frame->Left()->SetScriptText(script);
    ASSERT_TRUE(frame->SaveScriptTo(path));
    Generate(script);
    EXPECT_EQ(frame->Left()->messageBox->GetValue(),
              "waves.txt:3: attempt to perform arithmetic on a nil value at pixel (0, 0) (in 4 bands)\n");
    EXPECT_EQ(frame->Left()->GetMarkedErrorLine(), 3);
}

TEST_F(ScriptFeedback, NewScriptClearsTheLastErrorAndItsMark)
{
    Generate("local a = 1\nreturn a +");
    ASSERT_EQ(frame->Left()->GetMarkedErrorLine(), 2);
    ASSERT_FALSE(frame->Left()->messageBox->GetValue().empty());
    ASSERT_FALSE(Field(kStatusNote).empty());
    // The changed script is not saved; the question is answered "No".
    wxCommandEvent newScript(wxEVT_MENU, ID_MENU_NEW_SCRIPT);
    wxTEST_DIALOG(frame->ProcessWindowEvent(newScript), wxExpectModal<wxMessageDialog>(wxID_NO));
    EXPECT_EQ(frame->Left()->GetScriptText(), "");
    EXPECT_EQ(frame->Left()->messageBox->GetValue(), "");
    EXPECT_EQ(frame->Left()->GetMarkedErrorLine(), 0);
    EXPECT_EQ(Field(kStatusNote), "");

    // Cancelled, New changes nothing: the error stays with its script.
    Generate("local a = 1\nreturn a +");
    wxTEST_DIALOG(frame->ProcessWindowEvent(newScript), wxExpectModal<wxMessageDialog>(wxID_CANCEL));
    EXPECT_EQ(frame->Left()->messageBox->GetValue(), "script:2: unexpected symbol near 'end'\n");
    EXPECT_EQ(frame->Left()->GetMarkedErrorLine(), 2);
}

// F5 itself, pressed from every place the focus can be, is tested with real
// key presses (tests/gui/real-input-test.sh); here the command it runs.
TEST_F(ScriptFeedback, GenerateCommandRunsTheRefreshTool)
{
    int refreshClicks = 0;
    frame->Bind(wxEVT_RIBBONTOOLBAR_CLICKED, [&](wxRibbonToolBarEvent& e) {
        refreshClicks += e.GetId() == ID_TOOL_REFRESH ? 1 : 0;
        e.Skip();
    });
    frame->Left()->SetScriptText("return 7, 8, 9");
    wxCommandEvent f5(wxEVT_MENU, ID_MENU_GENERATE);
    frame->ProcessWindowEvent(f5);
    ASSERT_TRUE(PumpUntil([&] { return refreshClicks == 1; }, 5000));
    Pump(50);
    ASSERT_NE(frame->CurrentImage(), nullptr);
    EXPECT_EQ(frame->CurrentImage()->GetRed(0, 0), 7);
}

TEST_F(ScriptFeedback, AutoRefreshIsOffAtStartAndRunsOnceTypingStops)
{
    wxMenuItem* item = frame->GetMenuBar()->FindItem(ID_MENU_AUTO_REFRESH);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsCheckable());
    EXPECT_FALSE(item->IsChecked());
    EXPECT_FALSE(frame->AutoRefresher().IsOn());

    // Off: typing generates nothing.
    const wxImage* before = frame->CurrentImage();
    frame->Left()->SetScriptText("return 1, 2, 3");
    Pump(900);
    EXPECT_EQ(frame->CurrentImage(), before);

    item->Check(true);
    wxCommandEvent toggle(wxEVT_MENU, ID_MENU_AUTO_REFRESH);
    toggle.SetInt(1);
    frame->ProcessWindowEvent(toggle);
    ASSERT_TRUE(frame->AutoRefresher().IsOn());
    frame->Left()->SetScriptText("return 4, 5, 6");
    ASSERT_TRUE(PumpUntil([&] { return frame->CurrentImage() != before; }, 5000));
    EXPECT_EQ(frame->CurrentImage()->GetRed(0, 0), 4);
}

TEST_F(ScriptFeedback, AutoRefreshStopsALongScriptAndLeavesItAloneUntilItChanges)
{
    wxMenuItem* item = frame->GetMenuBar()->FindItem(ID_MENU_AUTO_REFRESH);
    ASSERT_NE(item, nullptr);
    item->Check(true);
    wxCommandEvent toggle(wxEVT_MENU, ID_MENU_AUTO_REFRESH);
    toggle.SetInt(1);
    frame->ProcessWindowEvent(toggle);
    ASSERT_TRUE(frame->AutoRefresher().IsOn());
    frame->AutoRefresher().SetTimeLimitMs(200);
    const wxImage* before = frame->CurrentImage();
    frame->Left()->SetScriptText("while true do end");
    frame->AutoRefresher().CancelWait();
    FireAutoRefreshTimer();  // returns once the time limit stopped it
    EXPECT_EQ(frame->Left()->messageBox->GetValue(), "cancelled");
    EXPECT_TRUE(Field(kStatusNote).StartsWith("Auto refresh stopped the script")) << Field(kStatusNote);
    EXPECT_EQ(frame->CurrentImage(), before);

    // The same text is not run again.
    frame->Left()->messageBox->SetValue("untouched");
    FireAutoRefreshTimer();
    EXPECT_EQ(frame->Left()->messageBox->GetValue(), "untouched");

    // Changed text runs again.
    frame->Left()->SetScriptText("while true do end -- still");
    frame->AutoRefresher().CancelWait();
    FireAutoRefreshTimer();
    EXPECT_EQ(frame->Left()->messageBox->GetValue(), "cancelled");

    // F5 runs anything; a sequence or a disabled window holds auto refresh back.
    frame->Left()->SetScriptText("return 9, 9, 9");
    frame->AutoRefresher().CancelWait();
    frame->Disable();
    FireAutoRefreshTimer();
    frame->Enable();
    EXPECT_EQ(frame->Left()->messageBox->GetValue(), "cancelled");
    FireAutoRefreshTimer();
    ASSERT_NE(frame->CurrentImage(), before);
    EXPECT_EQ(frame->CurrentImage()->GetRed(0, 0), 9);
}

}  // namespace
