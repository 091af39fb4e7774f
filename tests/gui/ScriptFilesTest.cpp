/*
 * Drives the real main window through its New, Open and Save commands and checks what reaches the
 * disk, the editor, the title and the remembered path. Tests send toolbar clicks to the frame,
 * answer the dialogs through wxTEST_DIALOG and read the state back from the frame. Some commands
 * queue further work, such as the generation after Open, so a test pumps the event loop before it
 * looks at that result. Scripts are written to and read from a temporary folder of the fixture.
 */
#include "MainFrameFixture.h"
#include "core/Version.h"
#include "gui/Ids.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/widgets/FileDialogEX.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <gtest/gtest.h>

namespace
{

class ScriptFiles : public MainFrameFixture
{
protected:
    // The counter is bound after the first image has arrived, so a refresh during start-up cannot
    // be counted and each test begins at 0.
    void SetUp() override
    {
        Start();
        ASSERT_TRUE(WaitForImage());
        frame->Bind(wxEVT_RIBBONTOOLBAR_CLICKED, [this](wxRibbonToolBarEvent& e) {
            if (e.GetId() == ID_TOOL_REFRESH)
                ++generations;
            // A handler bound later is called first; without Skip the frame would not get the
            // click and nothing would be generated.
            e.Skip();
        });
    }

    // The event is handled before this returns. What the command does directly can be checked at
    // once, what it queues only after a Pump.
    void Click(int tool)
    {
        wxRibbonToolBarEvent event(wxEVT_RIBBONTOOLBAR_CLICKED, tool);
        frame->ProcessWindowEvent(event);
    }

    // Opens path through the Open command, the dialog answered with it.
    void Open(const wxString& path)
    {
        wxTEST_DIALOG(Click(ID_TOOL_OPEN), AnswerFileDialog(path));
    }

    TempDir files;
    int generations = 0;
};

}  // namespace

TEST_F(ScriptFiles, SaveOfANewScriptAsksForANameAndCancelKeepsItNew)
{
    // The pump stands inside the macro because the dialog opens from the queued command, while the
    // prepared answer still has to be in force.
    wxTEST_DIALOG(
        {
            Click(ID_TOOL_SAVE);
            Pump(100);  // Save queues Save As
        },
        AnswerFileDialog(wxEmptyString, wxID_CANCEL));
    EXPECT_TRUE(frame->Document().Path().empty());
    EXPECT_EQ(frame->GetTitle(), "Tintlathe ver " TINTLATHE_VERSION);
}

TEST_F(ScriptFiles, OpenReadsLinesAndGenerates)
{
    // CRLF turns into LF in the editor and the empty line at the end goes, so these bytes show as
    // "a\nb".
    WriteBytes(files.File("two.txt").ToStdString(), "a\r\nb\r\n\r\n");
    Open(files.File("two.txt"));
    EXPECT_FALSE(frame->IsScriptModified());  // what the editor shows counts as saved
    EXPECT_EQ(frame->Left()->GetScriptText(), "a\nb");
    EXPECT_EQ(frame->Document().Path(), files.File("two.txt"));
    EXPECT_EQ(frame->Remembered().script.value, files.File("two.txt"));
    EXPECT_EQ(frame->GetTitle(), "Tintlathe - two.txt");
    // Checked before pumping on purpose: Open has returned, and the refresh it caused is still
    // waiting in the queue.
    EXPECT_EQ(generations, 0);
    Pump(100);
    EXPECT_EQ(generations, 1);  // queued by Open

    // New empties the script but generates nothing.
    Click(ID_TOOL_NEW);
    Pump(100);
    EXPECT_EQ(frame->Left()->GetScriptText(), "");
    EXPECT_TRUE(frame->Document().Path().empty());
    EXPECT_EQ(frame->GetTitle(), "Tintlathe ver " TINTLATHE_VERSION);
    EXPECT_EQ(generations, 1);
}

TEST_F(ScriptFiles, ScriptsAreWrittenByteForByte)
{
    // Text is saved as UTF-8 without a BOM; blanks and empty lines at the very end give way to one
    // CRLF. Inside the text nothing changes: the last case keeps its tab and its bare LF after the
    // first line. The UTF-16 bytes need the explicit length 10, or the string would end at the
    // first zero byte, and the literal is split because "\01" would be read as one octal escape.
    const struct
    {
        std::string input;   // file bytes opened
        std::string output;  // file bytes saved
    } cases[] = {
        {"x = 1   \n\n", "x = 1\r\n"},
        {"\xFF\xFE" + std::string("r\0=\0" "1\0\r\0\n\0", 10), "r=1\r\n"},  // UTF-16 with BOM
        {"s = '\xE4'\r\n", "s = '\xC3\xA4'\r\n"},                            // ISO-8859-1
        {"\xEF\xBB\xBFlocal t = 2\t\n-- end\n", "local t = 2\t\n-- end\r\n"},  // UTF-8 BOM dropped
    };
    int n = 0;
    for (const auto& c : cases)
    {
        const wxString in = files.File(wxString::Format("in%d.txt", n));
        // The number moves on only here, after the input name has used it, so in0 pairs with out0
        // and the last pair is in3 and out3.
        const wxString out = files.File(wxString::Format("out%d.txt", n++));
        WriteBytes(in.ToStdString(), c.input);
        Open(in);
        ASSERT_TRUE(frame->SaveScriptTo(out));
        EXPECT_EQ(FileText(out), c.output) << c.output;
        EXPECT_EQ(frame->GetTitle(), "Tintlathe - " + wxFileName(out).GetFullName());
    }
    // Saving never changes the remembered last opened script.
    EXPECT_EQ(frame->Remembered().script.value, files.File("in3.txt"));
    // A name without an extension is taken as it is; the title shows no added ".txt".
    ASSERT_TRUE(frame->SaveScriptTo(files.File("wave")));
    EXPECT_EQ(frame->GetTitle(), "Tintlathe - wave");
}

TEST_F(ScriptFiles, FailedSaveIsReportedAndChangesNothing)
{
    WriteBytes(files.File("kept.txt").ToStdString(), "return 1, 2, 3\r\n");
    Open(files.File("kept.txt"));
    // The editor now differs from the file, so a failed save that still touched kept.txt would
    // show in the last check.
    frame->Left()->SetScriptText("return 4, 5, 6");
    Pump(50);
    ASSERT_TRUE(wxMkdir(files.File("folder.txt")));
    // Two ways to fail: the target is itself a folder, or its parent folder does not exist.
    const wxString targets[] = {files.File("folder.txt"), files.File("missing") + "/x.txt"};
    for (const wxString& target : targets)
    {
        EXPECT_FALSE(frame->SaveScriptTo(target));
        EXPECT_NE(frame->Left()->messageBox->GetValue().find(target), wxString::npos)
            << frame->Left()->messageBox->GetValue();
        // The document must stay with its old file; otherwise the next plain Save would go to the
        // target that failed.
        EXPECT_EQ(frame->Document().Path(), files.File("kept.txt"));
        EXPECT_EQ(frame->GetTitle(), "*Tintlathe - kept.txt");  // still unsaved
    }
    EXPECT_EQ(FileText(files.File("kept.txt")), "return 1, 2, 3\r\n");
}

TEST_F(ScriptFiles, UnsavedChangesAreMarkedAndAskedAbout)
{
    const wxString original = frame->Left()->GetScriptText();
    frame->Left()->SetScriptText("return 9, 9, 9");
    Pump(50);
    EXPECT_EQ(frame->GetTitle(), "*Tintlathe ver " TINTLATHE_VERSION);

    // Cancel keeps everything.
    wxTEST_DIALOG(Click(ID_TOOL_NEW), wxExpectModal<wxMessageDialog>(wxCANCEL));
    EXPECT_EQ(frame->Left()->GetScriptText(), "return 9, 9, 9");
    wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
    wxTEST_DIALOG(frame->ProcessWindowEvent(quit), wxExpectModal<wxMessageDialog>(wxCANCEL));
    // wxWidgets deletes a closed top-level window later, from the event loop, so only after
    // pumping does a frame that is still there prove that the cancel held.
    Pump(50);
    ASSERT_NE(frame, nullptr);
    // A cancelled exit must not have got as far as writing the settings file.
    EXPECT_FALSE(wxFileExists(settings.File("TintlatheConfigure.txt")));
    wxTEST_DIALOG(frame->Close(), wxExpectModal<wxMessageDialog>(wxCANCEL));
    Pump(50);
    ASSERT_NE(frame, nullptr);

    // Yes saves first (asking for a name), then goes on.
    wxTEST_DIALOG(Click(ID_TOOL_NEW), wxExpectModal<wxMessageDialog>(wxYES),
                  AnswerFileDialog(files.File("kept.txt")));
    EXPECT_EQ(FileText(files.File("kept.txt")), "return 9, 9, 9\r\n");
    EXPECT_EQ(frame->Left()->GetScriptText(), "");
    EXPECT_EQ(frame->GetTitle(), "Tintlathe ver " TINTLATHE_VERSION);

    // No throws the changes away.
    frame->Left()->SetScriptText(original);
    Pump(50);
    wxTEST_DIALOG(Click(ID_TOOL_NEW), wxExpectModal<wxMessageDialog>(wxNO));
    EXPECT_EQ(frame->Left()->GetScriptText(), "");

    // Nothing to lose: no question.
    Click(ID_TOOL_NEW);
    EXPECT_EQ(frame->GetTitle(), "Tintlathe ver " TINTLATHE_VERSION);
}

TEST_F(ScriptFiles, TitleFollowsEditsBackToTheSavedText)
{
    ScriptEditor* editor = frame->Left()->editor;
    WriteBytes(files.File("s.txt").ToStdString(), "return 1, 2, 3\r\n");
    Open(files.File("s.txt"));
    Pump(50);
    ASSERT_EQ(frame->GetTitle(), "Tintlathe - s.txt");
    const wxString saved = frame->Left()->GetScriptText();

    // Position 7 is the "1" of "return 1, 2, 3", so the text becomes "return 91, 2, 3" and
    // removing 7 to 8 takes the 9 out again.
    editor->SetInsertionPoint(7);
    editor->WriteText("9");
    EXPECT_EQ(frame->GetTitle(), "*Tintlathe - s.txt");
    editor->Remove(7, 8);
    EXPECT_EQ(frame->GetTitle(), "Tintlathe - s.txt");
    // As long as the saved text but not the same.
    editor->Replace(7, 8, "4");
    EXPECT_EQ(frame->GetTitle(), "*Tintlathe - s.txt");
    EXPECT_TRUE(frame->IsScriptModified());
    // Undo brings back the saved text, so the mark must go although the editor has been changed
    // several times; the mark follows the text, not the number of edits.
    editor->Undo();
    Pump(20);
    EXPECT_EQ(frame->Left()->GetScriptText(), saved);
    EXPECT_EQ(frame->GetTitle(), "Tintlathe - s.txt");
    EXPECT_FALSE(frame->IsScriptModified());
    editor->Redo();
    Pump(20);
    EXPECT_EQ(frame->GetTitle(), "*Tintlathe - s.txt");

    // The unsaved mark takes the editor's last position for its length.
    for (const char* text : {"", "a", "a\n", "\n\n", "-- x\nreturn 1, 2, 3\n", "a\tb\n\nc"})
    {
        frame->Left()->SetScriptText(text);
        // A line break has to count as one position: "a\n" gives 2. If it counted as two, texts
        // with several lines would seem longer than they are and the mark would be wrong.
        EXPECT_EQ(editor->GetLastPosition(), static_cast<long>(editor->GetValue().length())) << text;
    }
}
