/*
 * Checks the left panel with its script editor, size fields and search field, hosted in a bare
 * frame. Tests set the script or a field, pump events so that queued work runs, then read back
 * text, colours, caret or sizes. Commands the panel sends travel up to the frame, which collects
 * their ids in menuIds.
 */
#include "EditorTestUtil.h"
#include "GuiTestUtil.h"
#include "gui/Ids.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/widgets/wxBitmapToggleButtonEX.h"
#include "gui/widgets/wxSpinCtrlEX.h"

#include <wx/frame.h>

#include <gtest/gtest.h>

namespace
{

// A bare frame stands in for the main window.
class LeftPanelFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "left");
        // Command events pass from child to parent until handled, so the frame sees what the panel
        // posts, in order of arrival.
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& e) { menuIds.push_back(e.GetId()); });
        panel = new LeftPanel_cls(frame, wxEmptyString);
        panel->SetScriptText("-- head\nlocal v = 1 -- tail\nreturn v, v, v\n");
        Pump(50);
        frame->Show();
        Pump(50);
    }
    void TearDown() override
    {
        frame->Destroy();
        Pump(50);
    }

    wxColour ColourAt(long position)
    {
        return ShownColourAt(panel->editor, position);
    }

    wxFrame* frame = nullptr;
    LeftPanel_cls* panel = nullptr;
    std::vector<int> menuIds;
};

const wxColour kGrey(128, 128, 128);
const wxColour kBlack(0, 0, 0);

}  // namespace

TEST_F(LeftPanelFixture, StartsAt256LinkedWithTheScriptColoured)
{
    EXPECT_EQ(panel->GetImageWidth(), 256);
    EXPECT_EQ(panel->GetImageHeight(), 256);
    EXPECT_TRUE(panel->IsSizeLinked());
    // The editor keeps no empty last paragraph.
    EXPECT_EQ(panel->GetScriptText(), wxString("-- head\nlocal v = 1 -- tail\nreturn v, v, v"));
    const wxColour keyword = panel->editor->keywordStyle.GetTextColour();
    // The first line takes 8 characters with its line break, so "local" starts at 8, "v" is at 14,
    // "1" at 18 and the tail comment at 20. "return" covers 28 to 33, so 30 lies inside the word.
    EXPECT_EQ(ColourAt(0), kGrey);
    EXPECT_EQ(ColourAt(8), keyword);  // "local"
    EXPECT_EQ(ColourAt(14), kBlack);  // "v"
    EXPECT_EQ(ColourAt(18), panel->editor->numberStyle.GetTextColour());  // "1"
    EXPECT_EQ(ColourAt(20), kGrey);   // "--" of the tail comment
    EXPECT_EQ(ColourAt(30), keyword);  // "return"
    EXPECT_EQ(ColourAt(35), kBlack);  // "v"
}

TEST_F(LeftPanelFixture, EditingRecoloursAndSizesStayInRange)
{
    panel->SetScriptText("return 1 --x");
    Pump(50);
    EXPECT_EQ(ColourAt(0), panel->editor->keywordStyle.GetTextColour());
    EXPECT_EQ(ColourAt(7), panel->editor->numberStyle.GetTextColour());
    EXPECT_EQ(ColourAt(9), kGrey);
    EXPECT_EQ(ColourAt(11), kGrey);
    panel->SetScriptText("a --x\nb");
    Pump(50);
    EXPECT_EQ(ColourAt(4), kGrey);
    // Position 5 is the line break, so "b" at 6 shows that a comment's colour ends with its line.
    EXPECT_EQ(ColourAt(6), kBlack);
    // Values outside the range are brought to its nearest end, 16384 or 16. Although the sizes
    // start linked, setting the height last leaves the width at 16384.
    panel->widthSpin->SetValue(99999);
    panel->heightSpin->SetValue(3);
    EXPECT_EQ(panel->GetImageWidth(), 16384);
    EXPECT_EQ(panel->GetImageHeight(), 16);
}

TEST_F(LeftPanelFixture, FindNextWalksOccurrencesAndWraps)
{
    panel->SetScriptText("vv = v + v\n");  // "v" at 0, 1, 5, 9
    panel->searchField->SetValue("v");
    panel->editor->SetInsertionPoint(3);
    // The search starts behind the caret, so a match at the caret itself is passed over: from 3 to
    // 5, then 9, then round to 0 and on to 1.
    const long expected[] = {5, 9, 0, 1};
    for (long position : expected)
    {
        EXPECT_TRUE(panel->FindNext(false));
        EXPECT_EQ(panel->editor->GetInsertionPoint(), position);
    }
    panel->editor->SetInsertionPoint(9);
    EXPECT_FALSE(panel->FindNext(true));  // no wrap asked
    EXPECT_EQ(panel->editor->GetInsertionPoint(), 9);

    panel->searchField->SetValue("absent");
    panel->editor->SetInsertionPoint(4);
    // A failed search leaves the caret where it was, even after wrapping round the whole text.
    EXPECT_FALSE(panel->FindNext(false));
    EXPECT_EQ(panel->editor->GetInsertionPoint(), 4);

    panel->searchField->SetValue("");
    EXPECT_FALSE(panel->FindNext(false));
}

TEST_F(LeftPanelFixture, SearchButtonAndReturnPostTheSearchCommand)
{
    wxCommandEvent click(wxEVT_BUTTON, ID_SEARCH_BUTTON);
    panel->ProcessWindowEvent(click);
    wxKeyEvent enter(wxEVT_KEY_DOWN);
    enter.m_keyCode = WXK_RETURN;
    enter.SetEventObject(panel->searchField);
    panel->searchField->ProcessWindowEvent(enter);
    wxKeyEvent letter(wxEVT_KEY_DOWN);
    letter.m_keyCode = 'q';
    letter.SetEventObject(panel->searchField);
    panel->searchField->ProcessWindowEvent(letter);
    // Still empty, because the command is posted rather than handled during the call. After the
    // pump there are two, one for the button and one for Return; the letter adds none.
    EXPECT_TRUE(menuIds.empty());
    Pump(50);
    EXPECT_EQ(menuIds, (std::vector<int>{ID_SEARCH, ID_SEARCH}));
}

TEST_F(LeftPanelFixture, FirstScriptComesWithTheConstructorColouredAndNotUndoable)
{
    auto* second = new LeftPanel_cls(frame, "return 1 -- one");
    // A frame fits a child to its own size only when it is the sole one, so this second panel is
    // sized by hand.
    second->SetSize(320, 240);
    Pump(50);
    EXPECT_EQ(second->GetScriptText(), "return 1 -- one");
    auto colourAt = [second](long position) { return ShownColourAt(second->editor, position); };
    EXPECT_EQ(colourAt(0), second->editor->keywordStyle.GetTextColour());
    EXPECT_EQ(colourAt(7), second->editor->numberStyle.GetTextColour());
    EXPECT_EQ(colourAt(10), kGrey);
    // A first Undo must not empty the editor.
    EXPECT_FALSE(second->editor->CanUndo());
    // Called although CanUndo is false, to check that the panel's own Undo keeps the text too.
    second->Undo();
    EXPECT_EQ(second->GetScriptText(), "return 1 -- one");
}
