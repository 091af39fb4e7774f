// Copy Render Command, Make Parameter… and File > Examples in the window.

#include "MainFrameFixture.h"
#include "core/files/RenderCommand.h"
#include "core/files/TextDecoding.h"
#include "gui/frame/ExamplesMenu.h"
#include "gui/frame/RenderCommandCopy.h"
#include "gui/panels/PanelBaseImage_cls.h"
#include "gui/panels/PanelTable_cls.h"
#include "gui/panels/TopPanel_cls.h"
#include "gui/widgets/EditorContextMenu.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textdlg.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{

// The texts a dialog shows (its message, a line each).
wxString ShownTexts(wxWindow* window)
{
    wxString texts;
    for (wxWindow* child : window->GetChildren())
    {
        if (auto* label = wxDynamicCast(child, wxStaticText))
            texts += label->GetLabel() + "\n";
        texts += ShownTexts(child);
    }
    return texts;
}

// Answers the name dialogs of Make Parameter… in turn, and keeps what each
// said.
class AnswerNames : public wxExpectModalBase<wxTextEntryDialog, AnswerNames>
{
public:
    AnswerNames(wxString name, std::vector<wxString>* messages, int id = wxID_OK)
        : name(std::move(name)), messages(messages), id(id)
    {
    }

protected:
    int OnInvoked(wxTextEntryDialog* dialog) const override
    {
        messages->push_back(ShownTexts(dialog));
        dialog->SetValue(name);
        return id;
    }

private:
    wxString name;
    std::vector<wxString>* messages;
    int id;
};

wxString ClipboardText()
{
    wxClipboardLocker locker;
    if (!locker)
        return "(clipboard not open)";
    wxTextDataObject data;
    return wxTheClipboard->GetData(data) ? data.GetText() : wxString("(no text)");
}

void SetClipboardText(const wxString& text)
{
    wxClipboardLocker locker;
    ASSERT_TRUE(!!locker);
    wxTheClipboard->SetData(new wxTextDataObject(text));
}

class ParamExtras : public MainFrameFixture
{
protected:
    void SetUp() override { ASSERT_TRUE(StartSmall()); }

    void CopyCommand()
    {
        wxCommandEvent copy(wxEVT_MENU, ID_MENU_COPY_RENDER_COMMAND);
        frame->ProcessWindowEvent(copy);
        Pump(50);
    }

    void Generate()
    {
        frame->Generate(GenerationReason::Command);
        ASSERT_TRUE(PumpUntil([this] { return frame->Saver().IsReady(); }));
    }

    TempDir files;
};

}  // namespace

// Pasted into sh in the script's folder, the command writes the bytes Save
// Image writes: size, index and range for nt, both base images (one relative
// to the window's folder, one in a folder whose name needs quoting), no
// table, and the script's parameters.
TEST_F(ParamExtras, CopiedRenderCommandWritesTheBytesOfSaveImage)
{
    const wxString folder = files.File("art's $HOME \"dir\"\nline two");
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    const wxString script = folder + "/glow 1.txt";
    WriteBytes(script.ToStdString(),
               "--@param { \"k\", 0.5, min = 0, max = 1 }\n"
               "local a = C.GetRGBNormal(0, nx, ny)\n"
               "local _, b = C.GetRGBNormal(1, ny, nx)\n"
               "return a * P.k + seqIndex, b, nt * 255\n");
    const wxString imageB = folder + "/b $ image.png";
    ASSERT_TRUE(wxCopyFile("Samples/DefaultImageB_2K.png", imageB));
    ASSERT_TRUE(frame->OpenScriptFile(script, false));
    frame->Left()->widthSpin->SetValue(40);
    frame->Left()->heightSpin->SetValue(30);
    frame->Top()->minText->SetValue("2");
    frame->Top()->maxText->SetValue("9");
    frame->Top()->currentText->SetValue("5");
    frame->BaseImages()->pathText[0]->SetValue("Samples/DefaultImageA_2K.png");
    frame->BaseImages()->pathText[1]->SetValue(imageB);
    frame->Table()->tableText->SetValue("None");
    Generate();
    const wxString saved = files.File("saved.png");
    ASSERT_TRUE(frame->SaveImage(saved));
    frame->Saver().WaitUntilReady();
    ASSERT_TRUE(frame->Saver().GetLastOutcome().succeeded);

    CopyCommand();
    const wxString command = ClipboardText();
    EXPECT_NE(command.Find("--index 5 --min 2 --max 9"), wxNOT_FOUND) << command;
    EXPECT_NE(frame->Left()->messageBox->GetValue().Find(command), wxNOT_FOUND);
    const wxString renderer = wxFileName(TINTLATHE_RENDER).GetPath();
    const wxString shell = "cd " + ShellQuote(folder) + " && PATH=" + ShellQuote(renderer) + ":\"$PATH\" sh -c "
                           + ShellQuote(command);
    ASSERT_EQ(std::system(shell.utf8_str()), 0) << shell;
    std::string fromWindow;
    std::string fromCommand;
    ASSERT_TRUE(ReadFileBytes(saved, fromWindow));
    ASSERT_TRUE(ReadFileBytes(folder + "/glow 1_image.png", fromCommand));
    EXPECT_TRUE(fromWindow == fromCommand) << "the pasted command wrote other bytes than Save Image";

    // Values away from their defaults come as --set items, spelt as --set reads them.
    frame->RenderCommand().SetValuesSource([] {
        ParamSet values;
        values.entries.push_back({"k", 0.25});
        return values;
    });
    CopyCommand();
    EXPECT_NE(ClipboardText().Find("--set k=0.25 -o 'glow 1_image.png' 'glow 1.txt'"), wxNOT_FOUND)
        << ClipboardText();
}

// Without a file, or with changes not saved, there is no command to copy:
// the message box says why and the clipboard keeps what it had.
TEST_F(ParamExtras, RenderCommandNeedsTheScriptSaved)
{
    SetClipboardText("before");
    CopyCommand();
    EXPECT_NE(frame->Left()->messageBox->GetValue().Find("must be saved first"), wxNOT_FOUND)
        << frame->Left()->messageBox->GetValue();
    EXPECT_EQ(ClipboardText(), "before");

    const wxString script = files.File("s.txt");
    WriteBytes(script.ToStdString(), "return 1, 2, 3\n");
    ASSERT_TRUE(frame->OpenScriptFile(script, false));
    frame->Left()->editor->AppendText("\n-- more");
    CopyCommand();
    EXPECT_NE(frame->Left()->messageBox->GetValue().Find("unsaved changes"), wxNOT_FOUND);
    EXPECT_EQ(ClipboardText(), "before");
}

// Make Parameter… asks again after a bad name, then makes the edit as one
// undo step of the script.
TEST_F(ParamExtras, MakeParameterAsksForAGoodNameAndIsOneUndoStep)
{
    ScriptEditor* editor = frame->Left()->editor;
    frame->Left()->SetScriptText("--@param { \"gain\", 1 }\nlocal a = 0.25\nreturn a * 255, 0, 0");
    editor->AppendText("\n-- typed");
    const wxString before = editor->GetValue();
    std::vector<wxString> messages;
    std::optional<wxString> name;
    wxTEST_DIALOG(name = AskParameterName(frame, before), AnswerNames("end", &messages),
                  AnswerNames("gain", &messages), AnswerNames("level", &messages));
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].Find("Lua"), wxNOT_FOUND);
    EXPECT_NE(messages[1].Find("Lua's own words"), wxNOT_FOUND) << messages[1];
    EXPECT_NE(messages[2].Find("declared already"), wxNOT_FOUND) << messages[2];
    ASSERT_EQ(name, wxString("level"));
    // Cancel makes nothing.
    wxTEST_DIALOG(name = AskParameterName(frame, before), AnswerNames("x", &messages, wxID_CANCEL));
    EXPECT_FALSE(name.has_value());

    const long literal = before.Find("0.25") + 2;
    ASSERT_TRUE(editor->MakeParameterAt(literal, "level"));
    EXPECT_EQ(editor->GetValue(), "--@param { \"gain\", 1 }\n--@param { \"level\", 0.25, min = 0, max = 0.5, step = "
                                  "0.01 }\nlocal a = P.level\nreturn a * 255, 0, 0\n-- typed");
    EXPECT_TRUE(frame->IsScriptModified());
    editor->Undo();
    EXPECT_EQ(editor->GetValue(), before);
    editor->Redo();
    EXPECT_NE(editor->GetValue().Find("P.level"), wxNOT_FOUND);
    // Nothing to make outside a number.
    EXPECT_FALSE(editor->MakeParameterAt(0, "other"));
}

// File > Examples lists the shipped scripts and opens a copy as a new script.
TEST_F(ParamExtras, ExamplesOpenAsANewUnsavedScript)
{
    const std::vector<ExampleScript>& scripts = frame->Examples().Scripts();
    auto found = std::find_if(scripts.begin(), scripts.end(),
                              [](const ExampleScript& s) { return s.label == "ExampleParamChoice"; });
    ASSERT_NE(found, scripts.end());
    EXPECT_TRUE(std::any_of(scripts.begin(), scripts.end(), [](const ExampleScript& s) { return s.label == "gradient"; }));
    EXPECT_FALSE(std::any_of(scripts.begin(), scripts.end(), [](const ExampleScript& s) { return s.label == "table"; }));
    const int id = ID_MENU_EXAMPLE_FIRST + int(found - scripts.begin());
    EXPECT_NE(frame->GetMenuBar()->FindItem(id), nullptr);

    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(found->path, bytes));
    {
        NoDialogExpected noQuestion;  // nothing unsaved yet
        wxCommandEvent choose(wxEVT_MENU, id);
        frame->ProcessWindowEvent(choose);
    }
    wxString expected = ScriptTextFromBytes(bytes);
    expected.Trim();
    EXPECT_EQ(frame->Left()->GetScriptText(), expected);
    EXPECT_TRUE(frame->Document().Path().empty());
    EXPECT_EQ(frame->GetTitle().Find("Tintlathe ver "), 0);

    // With changes, the unsaved-changes question comes first; Cancel keeps them.
    frame->Left()->editor->AppendText("\n-- mine");
    const wxString mine = frame->Left()->GetScriptText();
    wxTEST_DIALOG(
        {
            wxCommandEvent choose(wxEVT_MENU, ID_MENU_EXAMPLE_FIRST);
            frame->ProcessWindowEvent(choose);
        },
        wxExpectModal<wxMessageDialog>(wxID_CANCEL));
    EXPECT_EQ(frame->Left()->GetScriptText(), mine);
}
