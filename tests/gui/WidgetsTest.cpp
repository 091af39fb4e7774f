/*
 * Exercises event posting, a toggle button, a file dialog wrapper, the editor's font size and its
 * colours. The fixture supplies a shown frame with a panel inside, and handlers bound to either
 * record what reaches them. Events that are queued arrive only once Pump lets the event loop run,
 * so tests look both before and after it. Dialogs are answered by wxWidgets' modal testing hook
 * instead of a user. The font and palette tests do without the fixture and mostly compare numbers.
 */
#include "GuiTestUtil.h"
#include "gui/Ids.h"
#include "gui/widgets/FileDialogEX.h"
#include "gui/widgets/EditorPalette.h"
#include "gui/widgets/Fonts.h"
#include "gui/widgets/WidgetCommon_cls.h"
#include "gui/widgets/wxBitmapToggleButtonEX.h"

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/ribbon/toolbar.h>
#include <wx/testing.h>

#include <gtest/gtest.h>

#include <optional>

namespace
{

class WidgetsFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "widgets");
        // A fixed id that the key test expects to find on the forwarded event.
        panel = new wxPanel(frame, 4321);
        frame->Show();
    }
    void TearDown() override
    {
        // Destroying the frame takes the panel and its children along. wxWidgets defers the
        // deletion of a top-level window, so the pump gives it time to happen before the next
        // test.
        frame->Destroy();
        Pump(50);
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
};

}  // namespace

TEST_F(WidgetsFixture, PostingFunctionsQueueInsteadOfProcessing)
{
    std::vector<int> seen;
    // All three handlers append to one vector, so the final comparison checks the order across
    // different kinds of event as well as the delivery.
    frame->Bind(wxEVT_RIBBONTOOLBAR_CLICKED, [&](wxRibbonToolBarEvent& e) { seen.push_back(e.GetId()); });
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent& e) { seen.push_back(e.GetId()); });
    panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { seen.push_back(e.GetId()); });

    PostRibbonClick(frame, ID_TOOL_REFRESH, wxEmptyString);
    PostMenuCommand(panel, ID_SEARCH, wxEmptyString);  // reaches the top-level window
    PostCommand(panel, wxEVT_BUTTON, ID_TABLE_BROWSE);
    EXPECT_TRUE(seen.empty());
    Pump(50);
    EXPECT_EQ(seen, (std::vector<int>{ID_TOOL_REFRESH, ID_SEARCH, ID_TABLE_BROWSE}));
}

TEST_F(WidgetsFixture, ToggleFlipsBeforeTheParentSeesTheClick)
{
    auto* toggle = new wxBitmapToggleButtonEX(panel, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxSize(24, 24));
    // Created with wxID_ANY, yet the button carries this id: the class sets it itself.
    EXPECT_EQ(toggle->GetId(), ID_LINK_TOGGLE);
    EXPECT_FALSE(toggle->toggled);
    std::vector<bool> statesSeen;
    // Reads the state while the parent's handler runs. The button starts off, so the first click
    // must show true and the second false; flipping after the parent was told would give the
    // reverse.
    panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) {
        if (e.GetId() == ID_LINK_TOGGLE)
            statesSeen.push_back(toggle->toggled);
    });
    for (int click = 0; click < 2; ++click)
    {
        wxCommandEvent event(wxEVT_BUTTON, ID_LINK_TOGGLE);
        event.SetEventObject(toggle);
        // Processed synchronously, so no pump is needed before the states are compared.
        toggle->ProcessWindowEvent(event);
    }
    EXPECT_EQ(statesSeen, (std::vector<bool>{true, false}));
}

TEST_F(WidgetsFixture, ToggleRoutesKeysToItsParentUnderTheParentsId)
{
    auto* toggle = new wxBitmapToggleButtonEX(panel, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxSize(24, 24));
    std::vector<int> keyIds;
    // Key events do not propagate to parents by themselves in wxWidgets, so this handler runs only
    // if the toggle forwards the key.
    panel->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& e) { keyIds.push_back(e.GetId()); });
    wxKeyEvent key(wxEVT_KEY_DOWN);
    // The key goes in under the toggle's id and must come out under the panel's, 4321.
    key.SetId(ID_LINK_TOGGLE);
    key.SetEventObject(toggle);
    key.m_keyCode = 'A';
    toggle->ProcessWindowEvent(key);
    EXPECT_TRUE(keyIds.empty());  // queued, not processed during the call
    Pump(50);
    EXPECT_EQ(keyIds, (std::vector<int>{4321}));
}

TEST_F(WidgetsFixture, FileDialogResetsAfterUseAndKeepsItsPath)
{
    FileDialogEX files(frame);
    files.SetWildcard("Script file (*.txt)|*.txt");
    // A save style and a narrow wildcard, so that the return to the open style and "*" after the
    // dialog can be seen.
    files.settings.SetWindowStyle(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    files.SetInitialPath("/tmp/some/folder/wave");
    EXPECT_EQ(files.settings.GetFilename(), "wave");  // no trailing dot without an extension
    EXPECT_EQ(files.settings.GetDirectory(), "/tmp/some/folder");
    // "None" stands for no path and leaves the earlier one in place.
    files.SetInitialPath("None");
    EXPECT_EQ(files.settings.GetFilename(), "wave");

    int result = 0;
    // The hook answers the dialog with this path and OK, and reports a failure if no file dialog
    // appears.
    wxTEST_DIALOG(result = files.ShowModal(), wxExpectModal<wxFileDialog>("/tmp/chosen.txt"));
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(files.settings.GetWildcard(), "*");
    EXPECT_EQ(files.settings.GetWindowStyle() & (wxFD_SAVE | wxFD_OPEN), wxFD_OPEN);
    EXPECT_FALSE(files.busy);

    // While busy is set, ShowModal gives 0 and Ask an empty optional, both without opening a
    // second dialog. The flag was set by hand, so it is cleared by hand below.
    files.busy = true;  // as while the dialog is up
    EXPECT_EQ(files.ShowModal(), 0);
    EXPECT_FALSE(files.Ask({FilePurpose::Script, "title", "*", wxFD_OPEN}));
    files.busy = false;

    std::optional<wxString> answer;
    wxTEST_DIALOG(answer = files.Ask({FilePurpose::Script, "title", "*", wxFD_OPEN}),
                  wxExpectModal<wxFileDialog>("/tmp/cancelled.txt", wxID_CANCEL));
    // A cancelled dialog gives no answer, even though the hook had a path ready.
    EXPECT_FALSE(answer);
    wxTEST_DIALOG(answer = files.Ask({FilePurpose::Script, "title", "*", wxFD_OPEN}),
                  wxExpectModal<wxFileDialog>("/tmp/other.txt"));
    EXPECT_EQ(answer, wxString("/tmp/other.txt"));
}

TEST(Fonts, EditorFontKeepsItsPixelHeight)
{
    // The target is 9 points at 96 ppi, which is 9 * 96 / 72 = 12 pixels. At 120 ppi that takes 12
    // * 72 / 120 = 7.2, so 7 points; at 2000 it would be 0.43, held at 1. A ppi of 0 counts as
    // unknown and gives 9. With a scale, 240 / 2 = 120 gives 7 again.
    const struct
    {
        int ppi;
        double scale;
        int points;
    } cases[] = {{96, 1, 9},  {120, 1, 7},  {144, 1, 6}, {864, 1, 1}, {2000, 1, 1}, {0, 1, 9},
                 // A screen the desktop scales reports its ppi times the scale.
                 {192, 2, 9}, {240, 2, 7}, {288, 3, 9}, {0, 2, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(EditorPointSize(c.ppi, c.scale), c.points) << c.ppi << " at " << c.scale;
    InitFonts();
    ASSERT_EQ(fontTable.size(), 1u);
    EXPECT_TRUE(fontTable[0].IsOk());
    EXPECT_EQ(fontTable[0].GetPointSize(), 9);  // Xvfb reports 96 ppi
}

TEST(EditorPalette, CodeStaysReadableOnThePageAndTheLineMarksInBothThemes)
{
    const struct
    {
        const char* name;
        EditorPalette palette;
    } palettes[] = {{"light", LightEditorPalette()}, {"dark", DarkEditorPalette()}};
    for (const auto& p : palettes)
    {
        const EditorPalette& c = p.palette;
        // Each code colour must reach 4.5 on the page but only 3.0 on the marked lines, which have
        // a tint of their own.
        for (const wxColour& code : {c.text, c.keyword, c.string, c.number})
        {
            EXPECT_GE(ContrastRatio(code, c.page), 4.5) << p.name << " " << code.GetAsString();
            for (const wxColour& mark : {c.errorLine, c.traceLine})
                EXPECT_GE(ContrastRatio(code, mark), 3.0) << p.name << " " << code.GetAsString();
        }
        // Comments recede, yet stay readable.
        EXPECT_GE(ContrastRatio(c.comment, c.page), 3.0) << p.name;
        EXPECT_GE(ContrastRatio(c.comment, c.errorLine), 3.0) << p.name;
        EXPECT_GE(ContrastRatio(c.comment, c.traceLine), 3.0) << p.name;
        // A trace step's line is never mistaken for an error's.
        EXPECT_NE(c.traceLine, c.errorLine) << p.name;
        // A trace mark equal to the page would be invisible.
        EXPECT_NE(c.traceLine, c.page) << p.name;
        EXPECT_GE(ContrastRatio(c.caret, c.page), 4.5) << p.name;
        EXPECT_GE(ContrastRatio(c.text, c.selection), 4.5) << p.name;
    }
    // The dark page is dark and the light one light, whatever the theme now.
    EXPECT_LT(DarkEditorPalette().page.GetLuminance(), 0.2);
    EXPECT_GT(LightEditorPalette().page.GetLuminance(), 0.9);
    // Pins the scale the limits above rely on: (1 + 0.05) / (0 + 0.05) = 21, the largest ratio
    // there is.
    EXPECT_DOUBLE_EQ(ContrastRatio(*wxBLACK, *wxWHITE), 21.0);
}
