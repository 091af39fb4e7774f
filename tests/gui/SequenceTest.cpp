/*
 * Runs sequences in the real main window and checks the image files they leave, the messages, the
 * index field and the state of the tool. A test fills in script, range and output name, then
 * toggles the sequence tool; the frame works through the indices while the test pumps the event
 * loop, and a saver writes the files. Reading the files takes two waits: the sequence has to
 * become inactive, and the saver has to finish its last write. Single image saves are tested here
 * too, as they go through the same saver.
 */
#include "imageio/ImageTestUtil.h"
#include "MainFrameFixture.h"
#include "gui/Ids.h"
#include "core/sequence/SequenceRange.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/panels/PanelBaseImage_cls.h"
#include "gui/panels/PanelTable_cls.h"
#include "gui/panels/TopPanel_cls.h"
#include "core/engine/ScriptEngine.h"
#include "gui/preview/PreviewPanel_cls.h"
#include "gui/preview/ShowBitmap_cls.h"
#include "gui/widgets/wxSpinCtrlEX.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/ribbon/toolbar.h>
#include <wx/testing.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

class Sequences : public MainFrameFixture
{
protected:
    // ASSERT_TRUE ends SetUp when the window does not come up, and googletest then skips the test
    // body, so tests can use the frame without checking it.
    void SetUp() override
    {
        ASSERT_TRUE(StartSmall());
    }

    // Runs a whole sequence and waits for its last save.
    bool RunSequence(int milliseconds = 20000)
    {
        Toggle(ID_TOOL_SEQUENCE, true);
        // The toggle only starts the run; its frames are made while the loop is pumped. The result
        // is false when the time ran out with the sequence still active.
        const bool ended = PumpUntil([this] { return !frame->Sequence().IsActive(); }, milliseconds);
        // An inactive sequence may still have its last file in the saver. The pump after it lets
        // messages that the save has queued reach the window.
        frame->Saver().WaitUntilReady();
        Pump(100);
        return ended;
    }

    // Names of the files directly in the output folder, without their paths. Folders are not
    // listed.
    wxArrayString Files()
    {
        wxArrayString names;
        wxDir::GetAllFiles(output.Path(), &names, wxEmptyString, wxDIR_FILES);
        for (wxString& name : names)
            name = wxFileName(name).GetFullName();
        // The order in which a folder is read is not fixed; sorted names can be compared with a
        // list written in order.
        names.Sort();
        return names;
    }

    // What the engine gives for the script at index within min..max.
    RenderResult Expected(int32_t index, int32_t min, int32_t max)
    {
        // Calls the engine directly, past the window and the files, so a difference from a written
        // image points at the sequence or the saving. The size must be that of the small window
        // set up by StartSmall, 32 x 24, or the pixels cannot match.
        RenderRequest request;
        request.scriptText = frame->Left()->GetScriptText();
        request.width = 32;
        request.height = 24;
        request.seqIndex = index;
        // The script sees both the index and the normalized time, so the time has to come from the
        // same minimum and maximum as in the panel.
        request.nt = NormalizedTime(index, min, max);
        return RenderScript(request);
    }

    TempDir output;
};

// Gives the expected names in the type that Files returns. Write them in sorted order, as the
// comparison goes item by item.
wxArrayString Strings(std::initializer_list<const char*> items)
{
    wxArrayString strings;
    for (const char* item : items)
        strings.push_back(item);
    return strings;
}

}  // namespace

TEST_F(Sequences, WritesMinToMaxMinusOneAndEndsAtZero)
{
    // Red depends on the index, green on the normalized time and blue on the position, so a frame
    // made with the wrong index, time or layout differs from the expected one.
    frame->Left()->SetScriptText("return seqIndex * 40, nt * 200, x + y");
    frame->Top()->maxText->SetValue("3");
    frame->Top()->outputText->SetValue(output.File("out0000.png"));
    ASSERT_TRUE(RunSequence());
    EXPECT_EQ(Files(), Strings({"out0000.png", "out0001.png", "out0002.png"}));
    for (int index = 0; index < 3; ++index)
    {
        wxImage written(output.File(wxString::Format("out%04d.png", index)));
        ASSERT_TRUE(written.IsOk());
        const RenderResult expected = Expected(index, 0, 3);
        // PNG keeps pixels exactly, so all 32 * 24 * 3 = 2304 bytes are compared without a
        // tolerance.
        EXPECT_EQ(0, memcmp(written.GetData(), expected.pixels.data.get(), 32 * 24 * 3)) << index;
    }
    // After a full run the index field is back at 0 and the tool has released itself, ready for
    // another run.
    EXPECT_EQ(frame->Top()->currentText->GetValue(), "0");
    EXPECT_FALSE(frame->SequenceTools()->GetToolState(ID_TOOL_SEQUENCE));
    // No error; the run's end stays below the closing image.
    const wxString first = wxFileName(output.File("out0000.png")).GetFullPath();
    const wxString last = wxFileName(output.File("out0002.png")).GetFullPath();
    EXPECT_EQ(frame->Left()->messageBox->GetValue(),
              "Sequence finished: 3 frames written, \"" + first + "\" to \"" + last + "\".\n");
}

TEST_F(Sequences, FrameErrorsNameTheirFrame)
{
    wxArrayString shown;
    // Later text can replace a frame's error in the box, so each state of the box is recorded as
    // it is set and searched after the run.
    frame->Left()->messageBox->Bind(wxEVT_TEXT, [&](wxCommandEvent& e) {
        shown.push_back(frame->Left()->messageBox->GetValue());
        e.Skip();
    });
    frame->Left()->SetScriptText("if seqIndex == 1 then error('odd frame') end\nreturn 1, 2, 3");
    frame->Top()->maxText->SetValue("3");
    frame->Top()->outputText->SetValue(output.File("err0000.png"));
    ASSERT_TRUE(RunSequence());
    // The failing frame does not end the run: index 1 still gets its file, and index 2 follows.
    EXPECT_EQ(Files(), Strings({"err0000.png", "err0001.png", "err0002.png"}));
    int frameOne = 0;
    for (const wxString& text : shown)
    {
        frameOne += text.Contains("script:1: odd frame at pixel (0, 0) in frame 1 (in 4 bands)\n") ? 1 : 0;
        // The frames on either side ran without error, so a message naming 0 or 2 would mean the
        // error was given to the wrong index.
        EXPECT_FALSE(text.Contains("in frame 0") || text.Contains("in frame 2")) << text;
    }
    // At least once rather than exactly once, since the box may send several text events while the
    // same error is in it.
    EXPECT_GE(frameOne, 1);
}

TEST_F(Sequences, IndexIsAddedToTheNumberInTheName)
{
    frame->Left()->SetScriptText("return seqIndex, 0, 0");
    // The range 5 to 8 gives the indices 5, 6 and 7. Added to the 10 in the name they make 15, 16
    // and 17, still padded to four digits.
    frame->Top()->minText->SetValue("5");
    frame->Top()->maxText->SetValue("8");
    frame->Top()->outputText->SetValue(output.File("img0010.png"));
    ASSERT_TRUE(RunSequence());
    EXPECT_EQ(Files(), Strings({"img0015.png", "img0016.png", "img0017.png"}));
    wxImage last(output.File("img0017.png"));
    // Red is the index itself: img0017 holds index 7, not 17, so the number in the name does not
    // leak into the script.
    EXPECT_EQ(last.GetRed(0, 0), 7);
}

TEST_F(Sequences, UncheckingStopsAfterTheFrameInProgress)
{
    frame->Left()->SetScriptText("return 1, 2, 3");
    frame->Top()->outputText->SetValue(output.File("run0000.png"));
    Toggle(ID_TOOL_SEQUENCE, true);
    ASSERT_TRUE(PumpUntil([this] { return Files().size() >= 2; }, 20000));
    Toggle(ID_TOOL_SEQUENCE, false);
    // Taken right after the stop; the same value after the pump shows that no further frame was
    // started.
    const wxString index = frame->Top()->currentText->GetValue();
    Pump(300);
    frame->Saver().WaitUntilReady();
    EXPECT_FALSE(frame->Sequence().IsActive());
    EXPECT_EQ(frame->Top()->currentText->GetValue(), index);
    // The field holds the next index to run. Counting from 0 it therefore equals the number of
    // files: with 0 and 1 written it shows 2.
    EXPECT_EQ(Files().size(), static_cast<size_t>(ParseIndex(index)));
}

TEST_F(Sequences, NumberedInputsFollowTheIndex)
{
    // Each input names the file of index 0; index 1 has a file of its own
    // for one input and none for the other.
    for (int index : {0, 2})
        ASSERT_TRUE(PatternImage(4, 4, index * 50).SaveFile(output.File(wxString::Format("in%04d.png", index)),
                                                            wxBITMAP_TYPE_PNG));
    // Both rows of a table hold the same value, so the lookup at 0.5 gives 10 for index 0 and 20
    // for index 1 wherever between the rows it falls.
    WriteBytes(output.File("t0000.txt").ToStdString(), "0 10\n1 10\n");
    WriteBytes(output.File("t0001.txt").ToStdString(), "0 20\n1 20\n");
    struct Case
    {
        const char* name;
        wxTextCtrl* field;
        const char* firstFile;
        const char* script;
        // A pointer to a wxImage getter, so that one loop can read blue for the image case and red
        // for the table case.
        unsigned char (wxImage::*channel)(int, int) const;
        int expected[3];
    };
    // The image for index 2 is made with 2 * 50 = 100, which is the blue expected there. Blue also
    // tells the missing image apart: magenta has 255, the other two have 0 and 100.
    const Case cases[] = {
        // Index 1 has no image: magenta.
        {"base image", frame->BaseImages()->pathText[0], "in0000.png", "return C.GetRGB(0, 0, 0, 0)",
         &wxImage::GetBlue, {0, 255, 100}},
        // Index 2 has no table: it reads as 0.
        {"table", frame->Table()->tableText, "t0000.txt", "return C.GetTableValue(0.5), 0, 0",
         &wxImage::GetRed, {10, 20, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Kept and put back after the run, so the second case does not run with the first one's
        // input still set.
        const wxString before = c.field->GetValue();
        c.field->SetValue(output.File(c.firstFile));
        frame->Left()->SetScriptText(c.script);
        frame->Top()->maxText->SetValue("3");
        // BeforeFirst returns the whole string when there is no blank: "base image" gives "base"
        // and "table" stays "table". The results thus get names apart from each other and from the
        // inputs.
        const wxString prefix = wxString(c.name).BeforeFirst(' ');
        frame->Top()->outputText->SetValue(output.File(prefix + "0000.png"));
        ASSERT_TRUE(RunSequence());
        for (int index = 0; index < 3; ++index)
        {
            wxImage written(output.File(prefix + wxString::Format("%04d.png", index)));
            ASSERT_TRUE(written.IsOk()) << index;
            EXPECT_EQ((written.*c.channel)(0, 0), c.expected[index]) << index;
        }
        c.field->SetValue(before);
    }
}

TEST_F(Sequences, FailedWriteStopsTheSequenceAndSaysWhere)
{
    frame->Left()->SetScriptText("return 1, 2, 3");
    frame->Top()->maxText->SetValue("5");
    // The folder is never created, so the very first write fails, at index 0 of the five.
    const wxString target = output.File("missing") + "/out0000.png";
    frame->Top()->outputText->SetValue(target);
    ASSERT_TRUE(RunSequence());
    Pump(200);
    const wxString message = frame->Left()->messageBox->GetValue();
    EXPECT_NE(message.find(target), wxString::npos) << message;
    EXPECT_NE(message.find("stopped at index 0"), wxString::npos) << message;
    // The index stays at the frame that failed and does not move on through the rest of the range.
    EXPECT_EQ(frame->Top()->currentText->GetValue(), "0");
    EXPECT_FALSE(frame->SequenceTools()->GetToolState(ID_TOOL_SEQUENCE));
}

TEST_F(Sequences, NameWithoutANumberIsWarnedAboutOnce)
{
    frame->Left()->SetScriptText("return 1, 2, 3");
    frame->Top()->maxText->SetValue("3");
    // With no number to add the index to, the three frames go to the same file, and one file is
    // left at the end.
    frame->Top()->outputText->SetValue(output.File("same.png"));
    Toggle(ID_TOOL_SEQUENCE, true);
    ASSERT_TRUE(PumpUntil([this] { return !frame->Left()->messageBox->GetValue().empty(); }, 10000));
    const wxString message = frame->Left()->messageBox->GetValue();
    EXPECT_NE(message.find("has no number"), wxString::npos) << message;
    // Said before the first frame is written, and once, not once per frame.
    EXPECT_TRUE(Files().empty());
    // The first and the last place where the words are found are the same, so they stand in the
    // box once.
    EXPECT_EQ(message.find("has no number"), message.rfind("has no number")) << message;
    ASSERT_TRUE(PumpUntil([this] { return !frame->Sequence().IsActive(); }, 20000));
    frame->Saver().WaitUntilReady();
    EXPECT_EQ(Files(), Strings({"same.png"}));
    // The end of the run still says it.
    Pump(300);
    const wxString end = frame->Left()->messageBox->GetValue();
    EXPECT_NE(end.find("Sequence finished: 3 frames written to"), wxString::npos) << end;
    EXPECT_NE(end.find("has no number"), wxString::npos) << end;
}

TEST_F(MainFrameFixture, SaveImageBeforeTheFirstImageAsksNothing)
{
    // The first image is queued, not made yet.
    Start();
    // Start returns before the event loop has made the image. With an image already there, the
    // command would rightly ask for a file name and the test would check nothing.
    ASSERT_EQ(frame->CurrentImage(), nullptr);
    // A dialog shown here would fail the test: there is nothing to save yet.
    wxCommandEvent save(wxEVT_BUTTON, ID_SAVE_IMAGE);
    NoDialogExpected none;
    frame->ProcessWindowEvent(save);
}

TEST_F(Sequences, SaveImageCommand)
{
    wxCommandEvent save(wxEVT_BUTTON, ID_SAVE_IMAGE);
    // The format follows the extension whatever its case: ".JPG" has to give a file that begins
    // with the JPEG bytes FF D8.
    wxTEST_DIALOG(frame->ProcessWindowEvent(save), AnswerFileDialog(output.File("picked.JPG")));
    // Two saves in quick succession both complete.
    ASSERT_TRUE(frame->SaveImage(output.File("second.bmp")));
    frame->Saver().WaitUntilReady();
    EXPECT_EQ(Files(), Strings({"picked.JPG", "second.bmp"}));
    EXPECT_EQ(FileText(output.File("picked.JPG")).substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(FileText(output.File("second.bmp")).substr(0, 2), "BM");

    // A failed single save is reported with its path.
    ASSERT_TRUE(frame->SaveImage(output.File("no/such/folder.png")));
    ASSERT_TRUE(PumpUntil([this] { return !frame->Left()->messageBox->GetValue().empty(); }, 5000));
    EXPECT_NE(frame->Left()->messageBox->GetValue().find("no/such/folder.png"), wxString::npos);
}

TEST_F(Sequences, EscapeStopsARunningSequence)
{
    // Frame 0 finishes and frame 1 loops for ever, so the run can end only by being interrupted
    // inside the script.
    frame->Left()->SetScriptText("if seqIndex == 1 then while true do end end\nreturn 1, 2, 3");
    frame->Top()->maxText->SetValue("4");
    frame->Top()->outputText->SetValue(output.File("esc0000.png"));
    // Needs xdotool and an X display. The trailing "&" lets system return at once, so the key
    // comes while RunSequence is pumping. The 1.5 seconds leave time for frame 0 to be written and
    // frame 1 to get stuck, and the key is held for 0.3 seconds so that a check made now and then
    // can see it down.
    ASSERT_EQ(std::system("(sleep 1.5; xdotool keydown Escape; sleep 0.3; xdotool keyup Escape) &"), 0);
    EXPECT_TRUE(RunSequence());
    EXPECT_EQ(frame->Left()->messageBox->GetValue(), "cancelled\nSequence stopped: one frame written to \""
                                                            + wxFileName(output.File("esc0000.png")).GetFullPath()
                                                            + "\".\n");
    // The interrupted frame leaves no file, which agrees with the "one frame written" of the
    // message.
    EXPECT_EQ(Files(), Strings({"esc0000.png"}));
    EXPECT_FALSE(frame->SequenceTools()->GetToolState(ID_TOOL_SEQUENCE));
    // The key is released 300 ms after it went down; a following test that started earlier could
    // find Escape still pressed.
    Pump(600);  // let the key go up again
}

TEST_F(Sequences, OutputFolderRemovedMidwayStopsTheSequence)
{
    frame->Left()->SetScriptText("return 1, 2, 3");
    // Far more frames than can be done before the folder goes, so the run does not reach its
    // normal end first.
    frame->Top()->maxText->SetValue("1000");
    ASSERT_TRUE(wxMkdir(output.File("frames")));
    const wxString folder = output.File("frames");
    frame->Top()->outputText->SetValue(folder + "/f0000.png");
    Toggle(ID_TOOL_SEQUENCE, true);
    // The third file proves that writing worked before the folder was taken away, unlike a target
    // that was missing from the start.
    ASSERT_TRUE(PumpUntil([&] { return wxFileExists(folder + "/f0002.png"); }, 20000));
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    ASSERT_TRUE(PumpUntil([this] { return !frame->Sequence().IsActive(); }, 20000));
    frame->Saver().WaitUntilReady();
    Pump(200);
    const wxString message = frame->Left()->messageBox->GetValue();
    EXPECT_NE(message.find("Cannot write the image file"), wxString::npos) << message;
    // No index is given here, since how far the run gets before a write fails depends on timing.
    EXPECT_NE(message.find("The sequence stopped at index"), wxString::npos) << message;
    EXPECT_FALSE(frame->SequenceTools()->GetToolState(ID_TOOL_SEQUENCE));
}
