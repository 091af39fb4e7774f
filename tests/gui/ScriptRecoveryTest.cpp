// The recovery copy's life in the window: written for unsaved text, gone once
// the text is saved, and gone when the window closes cleanly.

#include "MainFrameFixture.h"
#include "core/files/RecoveryCopy.h"
#include "core/files/TextDecoding.h"
#include "gui/panels/LeftPanel_cls.h"

#include <wx/filefn.h>
#include <wx/filename.h>

namespace
{

class ScriptRecoveryTest : public MainFrameFixture
{
protected:
    // The copy's script path and text, or false when there is none.
    bool ReadCopy(wxString& path, wxString& text)
    {
        std::string bytes;
        return ReadFileBytes(frame->Recovery()->File(), bytes) && ParseRecoveryCopy(bytes, path, text);
    }
};

}  // namespace

TEST_F(ScriptRecoveryTest, UnsavedTextIsCopiedAndSavingRemovesTheCopy)
{
    Start();
    ASSERT_TRUE(WaitForImage());
    const wxString file = frame->Recovery()->File();
    EXPECT_FALSE(wxFileExists(file));  // nothing unsaved yet

    frame->Left()->SetScriptText("return 1, 2, 3 -- unsaved");
    ASSERT_TRUE(PumpUntil([&] { return wxFileExists(file); }, ScriptRecovery::kDelayMs + 3000));
    wxString path = "unchanged";
    wxString text;
    ASSERT_TRUE(ReadCopy(path, text));
    EXPECT_EQ(path, "");
    EXPECT_EQ(text, frame->Left()->GetScriptText());

    TempDir files;
    const wxString saved = files.File("kept.txt");
    ASSERT_TRUE(frame->SaveScriptTo(saved));
    EXPECT_FALSE(wxFileExists(file));

    // A change after the save is copied with the file it belongs to.
    frame->Left()->SetScriptText("return 4, 5, 6");
    ASSERT_TRUE(PumpUntil([&] { return wxFileExists(file); }, ScriptRecovery::kDelayMs + 3000));
    ASSERT_TRUE(ReadCopy(path, text));
    EXPECT_EQ(path, saved);
    EXPECT_EQ(text, "return 4, 5, 6");

    // A clean close removes it.
    frame->Destroy();
    Pump(100);
    EXPECT_FALSE(wxFileExists(file));
}

TEST_F(ScriptRecoveryTest, EveryRunWritesTheCopyBeforeTheScriptRuns)
{
    Start();
    ASSERT_TRUE(WaitForImage());
    frame->Left()->widthSpin->SetValue(16);
    frame->Left()->heightSpin->SetValue(16);
    const wxString file = frame->Recovery()->File();
    TempDir output;
    // Each run starts well before typing has stopped for long enough; the
    // script looks for the copy itself, while it runs, and fails without it.
    const struct
    {
        const char* name;
        std::function<void()> run;
    } runs[] = {
        {"generate", [&] { frame->Generate(GenerationReason::Command); }},
        {"export", [&] { frame->ExportAnimation(output.File("clip.gif")); }},
        {"play",
         [&] {
             frame->Playback().Start();
             PumpUntil([&] { return frame->Playback().Cache().Count() > 0 || !frame->Playback().IsPlaying(); },
                       10000);
             frame->Playback().Stop();
         }},
    };
    int round = 0;
    for (const auto& c : runs)
    {
        SCOPED_TRACE(c.name);
        const wxString script = wxString::Format("-- round %d\n", ++round)
                                + "if not seen then\n"
                                  "  seen = assert(io.open([==[" + file + "]==]), 'no copy yet')\n"
                                  "  seen:close()\n"
                                  "end\n"
                                  "return 7, 8, 9";
        frame->Left()->SetScriptText(script);
        wxRemoveFile(file);
        frame->Left()->messageBox->SetValue(wxString());
        c.run();
        const wxString message = frame->Left()->messageBox->GetValue();
        EXPECT_EQ(message.find("no copy yet"), wxString::npos) << message;
        EXPECT_EQ(message.find("script:"), wxString::npos) << message;
        wxString path;
        wxString text;
        ASSERT_TRUE(ReadCopy(path, text));
        EXPECT_EQ(text, script);
    }
}

TEST_F(ScriptRecoveryTest, ARunWhoseCopyCannotBeWrittenSaysSo)
{
    Start();
    ASSERT_TRUE(WaitForImage());
    const wxString file = frame->Recovery()->File();
    // A folder where the copy goes: it cannot be written.
    ASSERT_TRUE(wxFileName::Mkdir(file, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    frame->Left()->SetScriptText("return 1, 2, 3");
    frame->Generate(GenerationReason::Command);
    // Pumped: a generation the window put off runs when it is idle.
    const wxString note = NotKeptNote(file);
    PumpUntil([&] { return frame->Left()->messageBox->GetValue().Contains(note); }, 5000);
    const wxString message = frame->Left()->messageBox->GetValue();
    EXPECT_NE(message.find(note), wxString::npos) << message;
    // Nothing else went wrong.
    EXPECT_EQ(message.find("script:"), wxString::npos) << message;
    wxRmdir(file);
}
