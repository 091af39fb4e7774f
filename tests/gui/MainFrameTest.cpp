/*
 * Drives the real main window through its event handlers and checks what a user would see: panels,
 * image, title, message box and files on disk. A test puts any settings file or working folder in
 * place first, then calls Start, waits for the first image where it matters, sends menu or ribbon
 * events and reads the result from the frame. Events given to ProcessWindowEvent are handled
 * before the call returns, while posted clicks need the event loop pumped. The fixture sets frame
 * to null once the window is destroyed, so the quit tests check that pointer and then look only at
 * files. The working folder belongs to the whole process, so tests that change it put it back
 * before their checks.
 */
#include "MainFrameFixture.h"
#include "core/Version.h"
#include "gui/Ids.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/panels/PanelBaseImage_cls.h"
#include "gui/panels/PanelTable_cls.h"
#include "gui/panels/TopPanel_cls.h"
#include "core/engine/ScriptEngine.h"
#include "core/files/ReplaceFile.h"
#include "gui/preview/PreviewPanel_cls.h"
#include "gui/preview/ShowBitmap_cls.h"
#include "gui/widgets/wxBitmapToggleButtonEX.h"
#include "gui/widgets/wxSpinCtrlEX.h"

#include <wx/artprov.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/dir.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/regex.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>


TEST_F(MainFrameFixture, WindowTreeAfterStartUp)
{
    Start();
    EXPECT_EQ(frame->GetTitle(), "Tintlathe ver " TINTLATHE_VERSION);
    EXPECT_TRUE(frame->IsShown());
    ASSERT_EQ(frame->Ribbon()->GetPageCount(), 1u);
    wxRibbonPage* page = frame->Ribbon()->GetPage(0);
    EXPECT_EQ(page->GetLabel(), "Home");
    std::vector<wxString> panelLabels;
    // The page may have children that are not panels; the cast gives null for those and they are
    // skipped.
    for (wxWindow* child : page->GetChildren())
        if (auto* panel = wxDynamicCast(child, wxRibbonPanel))
            panelLabels.push_back(panel->GetLabel());
    EXPECT_EQ(panelLabels, (std::vector<wxString>{"Home", "Sequence", "Base Image", "Table"}));

    // The ids are listed in display order. The loop below compares whole vectors, so an added,
    // missing or moved tool fails the test.
    const struct
    {
        wxRibbonToolBar* bar;
        std::vector<int> tools;
    } bars[] = {
        {frame->SequenceTools(), {ID_TOOL_TOP_PANEL, ID_TOOL_SEQUENCE}},
        {frame->BaseImageTools(), {ID_TOOL_BASE_IMAGE_PANEL, ID_TOOL_OPEN_BASE_IMAGE_0, ID_TOOL_OPEN_BASE_IMAGE_1}},
        {frame->TableTools(), {ID_TOOL_TABLE_PANEL, ID_TOOL_OPEN_TABLE}},
    };
    for (const auto& b : bars)
    {
        std::vector<int> ids;
        for (size_t i = 0; i < b.bar->GetToolCount(); ++i)
            ids.push_back(b.bar->GetToolId(b.bar->GetToolByPos(i)));
        EXPECT_EQ(ids, b.tools);
    }
    // This toolbar is looked up by its window id, and the pointer must be checked before the tools
    // are asked for.
    auto* home = wxDynamicCast(frame->FindWindow(ID_TOOLBAR_HOME), wxRibbonToolBar);
    ASSERT_NE(home, nullptr);
    EXPECT_NE(home->FindById(ID_TOOL_REFRESH), nullptr);
    EXPECT_TRUE(home->GetToolHelpString(ID_TOOL_NEW).empty());

    EXPECT_EQ(frame->Splitter()->GetSashPosition(), 320);
    EXPECT_EQ(frame->Splitter()->GetWindow1(), frame->Left());
    EXPECT_EQ(frame->Splitter()->GetWindow2(), frame->Preview());

    // Widening the window keeps the left pane and widens the preview.
    const int previewWidth = frame->Preview()->GetSize().x;
    // All of the extra 100 pixels must go to the right pane: the sash stays at 320 and the preview
    // grows by exactly 100.
    frame->SetSize(frame->GetSize().x + 100, frame->GetSize().y);
    frame->Layout();
    Pump(100);
    EXPECT_EQ(frame->Splitter()->GetSashPosition(), 320);
    EXPECT_EQ(frame->Preview()->GetSize().x, previewWidth + 100);
}

TEST_F(MainFrameFixture, FirstImageComesFromTheInitialScript)
{
    Start();
    ASSERT_TRUE(WaitForImage());
    // Compares addresses, not pixels: the preview must show the very image object the frame holds.
    EXPECT_EQ(frame->Preview()->bitmapView->image, frame->CurrentImage());
    EXPECT_EQ(frame->Left()->messageBox->GetValue(), "");

    // The same bytes as the engine gives for Samples/Default.txt with the
    // default inputs (index 0 of 0..100).
    RenderRequest request;
    request.scriptText = FrameMain_cls::InitialScriptText();
    EXPECT_TRUE(request.scriptText.StartsWith("-- predefined values"));
    RenderResult expected = RenderScript(request);
    ASSERT_EQ(frame->CurrentImage()->GetWidth(), 256);
    // Three bytes per pixel without row padding, so one compare covers the whole image. The width
    // check before it stops the test when the sizes differ.
    EXPECT_EQ(0, memcmp(frame->CurrentImage()->GetData(), expected.pixels.data.get(), 256 * 256 * 3));
}

TEST_F(MainFrameFixture, WithoutTheDefaultScriptTheBuiltInGradientIsUsed)
{
    TempDir elsewhere;
    const wxString home = wxGetCwd();
    // An empty working folder has no Samples/Default.txt, which forces the built-in script. This
    // must happen before Start, which loads the initial script.
    ASSERT_TRUE(wxSetWorkingDirectory(elsewhere.Path()));
    Start();
    const bool generated = WaitForImage();
    // Put back before the assertion on generated, because a failing ASSERT leaves the test at once
    // and later tests would run in a deleted folder.
    wxSetWorkingDirectory(home);
    ASSERT_TRUE(generated);
    EXPECT_TRUE(frame->Left()->GetScriptText().StartsWith("-- predefined values\n-- (x,y) pixel coordinate"));
    EXPECT_TRUE(frame->Left()->GetScriptText().EndsWith("local b=seqIndex\nreturn r, g, b"));
    // Red grows with x, green with y, blue is the index.
    const wxImage& image = *frame->CurrentImage();
    // Samples near the middle and at the far edge: red is 127 at x 128 and green is 254 at y 255,
    // so the gradient stops just short of 255.
    EXPECT_EQ(image.GetRed(128, 10), 127);
    EXPECT_EQ(image.GetGreen(10, 255), 254);
    EXPECT_EQ(image.GetBlue(200, 200), 0);
}

TEST_F(MainFrameFixture, InitialScriptIsReadAsScriptsAreOpened)
{
    TempDir elsewhere;
    ASSERT_TRUE(wxMkdir(elsewhere.File("Samples")));
    {
        // The inner block closes the file, so its bytes are on disk before the script is read.
        // Binary mode keeps the CR LF pairs as written.
        wxFFile file(elsewhere.File("Samples") + "/Default.txt", "wb");
        // 34 is the byte count of the literal: 10 for the first line with its line end, 16 for the
        // second with its two trailing spaces, and 8 for four CR LF pairs.
        file.Write(std::string("-- first\r\nreturn 1, 2, 3  \r\n\r\n\r\n\r\n").c_str(), 34);
    }
    const wxString home = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(elsewhere.Path()));
    const wxString text = FrameMain_cls::InitialScriptText();
    wxSetWorkingDirectory(home);
    // Three changes show here: CR LF becomes LF, the spaces at the line's end go, and the four
    // closing line ends shrink to one.
    EXPECT_EQ(text, "-- first\nreturn 1, 2, 3\n");
}

TEST_F(MainFrameFixture, MenuItemsRunTheScriptCommands)
{
    Start();
    ASSERT_TRUE(WaitForImage());
    // The commands; their keys are pressed for real in tests/gui/real-input-test.sh.
    auto menu = [this](int id) {
        // Handled synchronously, so files, title and text can be checked right after the call.
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
    };

    TempDir folder;
    const wxString path = folder.File("menu.txt");
    frame->Left()->SetScriptText("return 1, 2, 3");
    wxTEST_DIALOG(menu(ID_MENU_SAVE_SCRIPT_AS), AnswerFileDialog(path));
    // Saving writes a CR LF after the last line although the text in the editor has none; opening
    // the file below takes it off again.
    EXPECT_EQ(FileText(path), "return 1, 2, 3\r\n");
    EXPECT_EQ(frame->GetTitle(), "Tintlathe - menu.txt");

    frame->Left()->SetScriptText("return 4, 5, 6");
    menu(ID_MENU_SAVE_SCRIPT);  // the file is known: no dialog
    EXPECT_EQ(FileText(path), "return 4, 5, 6\r\n");

    menu(ID_MENU_NEW_SCRIPT);  // saved, so nothing is asked
    EXPECT_EQ(frame->Left()->GetScriptText(), "");
    EXPECT_EQ(frame->GetTitle(), "Tintlathe ver " TINTLATHE_VERSION);

    wxTEST_DIALOG(menu(ID_MENU_OPEN_SCRIPT), AnswerFileDialog(path));
    EXPECT_EQ(frame->Left()->GetScriptText(), "return 4, 5, 6");
    EXPECT_EQ(frame->Document().Path(), path);
}

TEST_F(MainFrameFixture, QuitWritesTheSettingsFileByteForByte)
{
    Start();
    ASSERT_TRUE(WaitForImage());
    // Changes one setting only, so the expected file shows both a set value and the None written
    // for the untouched ones.
    frame->Remembered().table.value = "/data/tables/t.txt";
    wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
    frame->ProcessWindowEvent(quit);
    Pump(100);
    EXPECT_EQ(frame, nullptr);  // closed with force
    // The key spellings are part of the file format under test: correcting one in the program
    // would make existing settings files lose that value.
    EXPECT_EQ(FileText(settings.File("TintlatheConfigure.txt")),
              "-BeginConfItemclsFrameMain\nLastOpenedScript=None\nLastOpendOutput=None\n"
              "LastOpendBaseImage=None\nLastOpendTable=/data/tables/t.txt\n-EndConfItem\n");
}

namespace
{

// Answers a message box and keeps its text.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage>
{
public:
    // The caller owns the string, which must outlive the dialog call.
    explicit ExpectMessage(wxString* text) : text(text) {}

protected:
    // The hook is const, so the message leaves through the pointer instead of a member.
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        *text = dialog->GetMessage();
        return wxID_OK;
    }

private:
    wxString* text;
};

}  // namespace

TEST_F(MainFrameFixture, QuitWhenTheSettingsCannotBeWrittenKeepsTheOldFileAndSaysSo)
{
    // Differs from what quitting would write, so a partial or completed overwrite would show in
    // the final comparison.
    const std::string old = "-BeginConfItemclsFrameMain\nLastOpenedScript=/kept.txt\n-EndConfItem\n";
    const wxString path = settings.File("TintlatheConfigure.txt");
    std::ofstream(path.ToStdString(), std::ios::binary) << old;
    // No new file can be made beside it: a folder holds the temporary name.
    // (A read-only folder would do the same, but root writes into those.)
    ASSERT_TRUE(wxMkdir(TemporaryNameForReplacing(path, 0)));
    Start();
    ASSERT_TRUE(WaitForImage());
    frame->Remembered().table.value = "/data/tables/t.txt";
    wxString shown;
    wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
    // The message box is modal and opens inside the quit handler. The expectation answers it, and
    // the test fails if no box appears.
    wxTEST_DIALOG(frame->ProcessWindowEvent(quit), ExpectMessage(&shown));
    EXPECT_TRUE(shown.Contains("could not be written to \"" + path + "\"")) << shown;
    Pump(100);
    EXPECT_EQ(frame, nullptr);  // still quits
    EXPECT_EQ(FileText(path), old);
    // The default listing takes in files, folders and hidden entries but not the dot entries, so a
    // hidden temporary file would be counted too.
    wxDir folder(settings.Path());
    wxString name;
    int entries = 0;
    for (bool more = folder.GetFirst(&name); more; more = folder.GetNext(&name))
        ++entries;
    EXPECT_EQ(entries, 2);  // the file and the blocking folder, no leftovers
}

TEST_F(MainFrameFixture, ClosingAnyOtherWayWritesNothing)
{
    Start();
    // Closes the window without the Exit command; only that command's path is expected to save the
    // settings.
    frame->Close();
    Pump(100);
    EXPECT_EQ(frame, nullptr);
    EXPECT_FALSE(wxFileExists(settings.File("TintlatheConfigure.txt")));
}

TEST_F(MainFrameFixture, SettingsFileIsReadAtStartUp)
{
    {
        wxFFile file(settings.File("TintlatheConfigure.txt"), "wb");
        // Covers three cases at once: a line before the block is ignored, an empty value is read
        // as empty, and a key that is absent keeps its default None.
        file.Write(wxString("noise\n-BeginConfItemclsFrameMain\nLastOpenedScript=/s/a.txt\nLastOpendOutput=\n"
                            "-EndConfItem\n"));
    }
    Start();
    EXPECT_EQ(frame->Remembered().script.value, "/s/a.txt");
    EXPECT_EQ(frame->Remembered().output.value, "");
    EXPECT_EQ(frame->Remembered().baseImage.value, "None");
}

TEST_F(MainFrameFixture, ScriptErrorsGoToTheMessageBox)
{
    Start();
    ASSERT_TRUE(WaitForImage());
    frame->Left()->SetScriptText("error('boom')");
    PostRibbonClick(frame, ID_TOOL_REFRESH, wxEmptyString);
    // The generation finishes while events are pumped, so the test waits for the box to fill
    // rather than reading it at once.
    ASSERT_TRUE(PumpUntil([this] { return !frame->Left()->messageBox->GetValue().empty(); }, 10000));
    // The same error from every band, said once.
    EXPECT_EQ(frame->Left()->messageBox->GetValue(), "script:1: boom at pixel (0, 0) (in 4 bands)\n");
}

TEST_F(MainFrameFixture, EscapeCancelsAndKeepsTheImageAndScript)
{
    Start();
    ASSERT_TRUE(WaitForImage());
    // Kept only for its address, to show later that the cancelled generation did not replace the
    // image.
    const wxImage* before = frame->CurrentImage();
    frame->Left()->SetScriptText("while true do end");
    Pump(50);
    // A real key press on the X server while the window blocks.
    ASSERT_EQ(std::system("(sleep 0.5; xdotool keydown Escape; sleep 0.3; xdotool keyup Escape) &"), 0);
    // The shell command above runs in the background, so this handler is already busy with the
    // endless script when the key goes down half a second later.
    wxRibbonToolBarEvent refresh(wxEVT_RIBBONTOOLBAR_CLICKED, ID_TOOL_REFRESH);
    frame->ProcessWindowEvent(refresh);  // returns only once cancelled
    EXPECT_EQ(frame->Left()->messageBox->GetValue(), "cancelled");
    EXPECT_EQ(frame->CurrentImage(), before);
    EXPECT_EQ(frame->Left()->GetScriptText(), "while true do end");
    Pump(600);  // let the key go up again
}

// math.random starts over in every generation, as in the renderer.
TEST_F(MainFrameFixture, RandomScriptShowsTheSameImageEveryGeneration)
{
    Start();
    ASSERT_TRUE(WaitForImage());
    const wxString script = "return math.random(0, 255), math.random(0, 255), math.random(0, 255)";
    frame->Left()->SetScriptText(script);
    Pump(50);
    RenderRequest request;
    request.scriptText = script;
    // Rendered directly with the request's default size. It serves as the reference for both
    // window generations.
    const RenderResult expected = RenderScript(request);
    ASSERT_TRUE(expected.pixels.data);
    // Both runs are held against the same reference, so a random sequence that carried on from the
    // first run would fail in the second.
    for (int run = 0; run < 2; ++run)
    {
        wxRibbonToolBarEvent refresh(wxEVT_RIBBONTOOLBAR_CLICKED, ID_TOOL_REFRESH);
        frame->ProcessWindowEvent(refresh);
        ASSERT_TRUE(frame->CurrentImage());
        EXPECT_EQ(frame->Left()->messageBox->GetValue(), "");
        // The sizes must match before the byte compare, which would otherwise read past the
        // smaller image.
        ASSERT_EQ(frame->CurrentImage()->GetWidth(), expected.pixels.width);
        ASSERT_EQ(frame->CurrentImage()->GetHeight(), expected.pixels.height);
        EXPECT_EQ(0, memcmp(frame->CurrentImage()->GetData(), expected.pixels.data.get(),
                            size_t(expected.pixels.width) * expected.pixels.height * 3))
            << "generation " << run;
    }
}

namespace
{

// Answers the about dialog and notes what it held.
class ExpectAbout : public wxExpectModalBase<wxDialog, ExpectAbout>
{
public:
    ExpectAbout(wxSize* pageSize, wxString* title)
        : pageSize(pageSize), title(title)
    {
    }

protected:
    int OnInvoked(wxDialog* dialog) const override
    {
        *title = dialog->GetTitle();
        // Without a window of this name pageSize stays 0 by 0, and the lower bounds in the test
        // then fail.
        if (wxWindow* html = dialog->FindWindow("htmlWindow"))
            *pageSize = html->GetSize();
        return wxID_OK;
    }

private:
    wxSize* pageSize;
    wxString* title;
};

}  // namespace

TEST_F(MainFrameFixture, AboutShowsTheWholePage)
{
    Start();
    wxSize pageSize;
    wxString title;
    // F1 is pressed for real in tests/gui/real-input-test.sh.
    wxCommandEvent about(wxEVT_MENU, wxID_ABOUT);
    wxTEST_DIALOG(frame->ProcessWindowEvent(about), ExpectAbout(&pageSize, &title));
    EXPECT_EQ(title, "About");
    // Laid out as HTML (not shown as plain text) and as tall as the page.
    EXPECT_GE(pageSize.x, 300);
    EXPECT_LE(pageSize.x, 460);
    EXPECT_GT(pageSize.y, 380);
}

TEST_F(MainFrameFixture, RibbonTogglesShowAndHideTheInputPanels)
{
    Start();
    wxWindow* panels[] = {frame->Top(), frame->BaseImages(), frame->Table()};
    const int tools[] = {ID_TOOL_TOP_PANEL, ID_TOOL_BASE_IMAGE_PANEL, ID_TOOL_TABLE_PANEL};
    for (wxWindow* panel : panels)
        EXPECT_FALSE(panel->IsShown());
    // Pumps after the click so that the new layout has settled before positions are read.
    auto toggle = [this](int tool, bool on) {
        Toggle(tool, on);
        Pump(50);
    };
    for (int tool : tools)
        toggle(tool, true);
    // Between the ribbon and the splitter, in the order top, base image, table.
    int previousBottom = frame->Ribbon()->GetRect().GetBottom();
    for (wxWindow* panel : panels)
    {
        EXPECT_TRUE(panel->IsShown());
        // GetBottom is the last row inside a rectangle: a panel ending at row 99 is followed by
        // one starting at 100. The check allows one row of overlap, so it would accept 99 as well.
        EXPECT_GT(panel->GetRect().GetTop(), previousBottom - 1);
        previousBottom = panel->GetRect().GetBottom();
    }
    EXPECT_GT(frame->Splitter()->GetRect().GetTop(), previousBottom - 1);
    // Measured with all three panels open, so hiding one of them must make the splitter taller.
    const int splitterHeight = frame->Splitter()->GetSize().y;
    toggle(ID_TOOL_BASE_IMAGE_PANEL, false);
    EXPECT_FALSE(frame->BaseImages()->IsShown());
    EXPECT_TRUE(frame->Top()->IsShown());
    EXPECT_GT(frame->Splitter()->GetSize().y, splitterHeight);  // the space goes back
}

namespace
{

// Through the toggle's click handler, as a click reaches it; a real click is
// tested in tests/gui/real-input-test.sh.
void SetLinked(wxBitmapToggleButtonEX* link, bool linked)
{
    // A click flips the state, so clicking a button already in the wanted state would undo it.
    if (link->toggled == linked)
        return;
    wxCommandEvent click(wxEVT_BUTTON, link->GetId());
    click.SetEventObject(link);
    link->ProcessWindowEvent(click);
    // A failure here ends only this helper; the calling test carries on.
    ASSERT_EQ(link->toggled, linked);
}

}  // namespace

TEST_F(MainFrameFixture, TypedSizeIsTakenOverWithItsLinkedTwinBeforeGenerating)
{
    Start();
    ASSERT_TRUE(WaitForImage());
    LeftPanel_cls* left = frame->Left();
    // Typed, no Enter: the toolkit has not taken the text over yet.
    auto type = [](wxSpinCtrlEX* spin, const char* text) { static_cast<wxSpinCtrl*>(spin)->SetValue(text); };
    // A generation counts as done when the frame holds a different image object, so this also
    // works when the size stays the same. It returns false after ten seconds without one.
    auto generate = [this] {
        const wxImage* before = frame->CurrentImage();
        PostRibbonClick(frame, ID_TOOL_REFRESH, wxEmptyString);
        return PumpUntil([&] { return frame->CurrentImage() != before; }, 10000);
    };
    // The rows run in order and each starts from the sizes the one before left. For example, the
    // unlinked 48 turns 72 by 72 into 48 by 72, which the next row keeps.
    const struct
    {
        bool linked;
        // Null means that nothing is typed into that field. Text after the number, as in 40px, is
        // dropped when the value is taken over.
        const char* width;
        const char* height;
        int renderedWidth;
        int renderedHeight;
    } cases[] = {
        {true, "40px", nullptr, 40, 40},
        {true, nullptr, "72 ", 72, 72},
        {false, "48x", nullptr, 48, 72},  // the height keeps its value
        {true, "48", nullptr, 48, 72},     // unchanged: nothing follows
        {true, "9", nullptr, 16, 16},      // clamped, and the twin follows the clamped value
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.width ? c.width : "-") << " / " << (c.height ? c.height : "-"));
        // Linking alone does not make the sizes equal: the fourth row links at 48 by 72 and still
        // renders 48 by 72. Only a changed value moves the twin.
        SetLinked(left->linkButton, c.linked);
        if (c.width)
            type(left->widthSpin, c.width);
        if (c.height)
            type(left->heightSpin, c.height);
        ASSERT_TRUE(generate());
        EXPECT_EQ(frame->CurrentImage()->GetWidth(), c.renderedWidth);
        EXPECT_EQ(frame->CurrentImage()->GetHeight(), c.renderedHeight);
        // The fields show what was rendered.
        EXPECT_EQ(left->widthSpin->GetTextValue(), wxString::Format("%d", c.renderedWidth));
        // Read as text, so leftovers of the typing show: 40px must now read 40, and a typed 9 must
        // read 16.
        EXPECT_EQ(left->heightSpin->GetTextValue(), wxString::Format("%d", c.renderedHeight));
    }
}
