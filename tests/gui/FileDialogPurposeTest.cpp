// The shared file dialog keeps a last file and filter for each purpose (a
// saved image only its folder), and in a save dialog takes a name typed over
// the offered stem as typed.

#include "GuiTestUtil.h"
#include "TempDir.h"
#include "core/files/FileDialogNames.h"
#include "gui/widgets/FileDialogEX.h"

#include <wx/file.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{

const char kImages[] = "Image file (*.png,*.jpg,*.bmp)|*.png;*.jpg;*.bmp";
const char kTables[] = "Text file (*.txt)|*.txt|All file|*";
const char kAnimations[] = "Animated GIF (*.gif)|*.gif|MP4 video (*.mp4)|*.mp4";

// Notes the filter the dialog came up with, picks filter index and confirms
// path.
class AnswerWithFilter : public wxExpectModalBase<wxFileDialog, AnswerWithFilter>
{
public:
    AnswerWithFilter(const wxString& path, int index, int* shownIndex)
        : path(path), index(index), shownIndex(shownIndex)
    {
    }

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        *shownIndex = dialog->GetFilterIndex();
        dialog->SetFilterIndex(index);
        dialog->SetPath(path);
        const wxString wanted = path;
        PumpUntil([dialog, wanted] { return dialog->GetPath() == wanted; }, 2000);
        return wxID_OK;
    }

private:
    wxString path;
    int index;
    int* shownIndex;
};

class FileDialogPurposes : public testing::Test
{
protected:
    // One showing for purpose, as the program's callers ask for it.
    int Show(FilePurpose purpose, const char* wildcard, long style, const wxString& initial)
    {
        const std::optional<wxString> answer = dialog->Ask({purpose, "title", wildcard, style, initial});
        if (!answer)
            return wxID_CANCEL;
        EXPECT_EQ(*answer, dialog->GetPath());
        return wxID_OK;
    }
    wxString Existing(const wxString& name)
    {
        wxFile().Create(files.File(name), true);
        return files.File(name);
    }

    std::unique_ptr<FileDialogEX> dialog{new FileDialogEX(nullptr)};
    TempDir files;
};

const long kSave = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;

}  // namespace

TEST_F(FileDialogPurposes, EachStartsFromItsOwnLastFile)
{
    DialogSeen seen;
    wxTEST_DIALOG(Show(FilePurpose::SaveImage, kImages, kSave, "None"),
                  AnswerFileDialog(files.File("one.JPG"), wxID_OK, &seen));
    EXPECT_EQ(dialog->GetPath(), files.File("one.JPG"));

    // Nothing remembered for the table: not the image just saved.
    seen = DialogSeen();
    wxTEST_DIALOG(Show(FilePurpose::Table, kTables, wxFD_OPEN, "None"),
                  AnswerFileDialog(wxEmptyString, wxID_CANCEL, &seen));
    EXPECT_EQ(seen.directory, "");
    EXPECT_EQ(seen.fileName, "");
    EXPECT_EQ(seen.wildcard, CaseInsensitiveWildcard(kTables));

    // The remembered path is where a purpose without a file of its own starts.
    const wxString table = Existing("table.txt");
    seen = DialogSeen();
    wxTEST_DIALOG(Show(FilePurpose::Table, kTables, wxFD_OPEN, table),
                  AnswerFileDialog(Existing("other.txt"), wxID_OK, &seen));
    EXPECT_EQ(seen.directory, files.Path());
    EXPECT_EQ(seen.fileName, "table.txt");

    // Each comes back to its own last file; a remembered path no longer
    // counts once the purpose has one. A saved image offers its folder only:
    // GTK would keep the offered extension behind a name typed over it.
    const struct
    {
        FilePurpose purpose;
        const char* wildcard;
        long style;
        const char* name;
    } cases[] = {
        {FilePurpose::SaveImage, kImages, kSave, ""},
        {FilePurpose::Table, kTables, wxFD_OPEN, "other.txt"},
        {FilePurpose::SaveImage, kImages, kSave, ""},
    };
    for (const auto& c : cases)
    {
        seen = DialogSeen();
        wxTEST_DIALOG(Show(c.purpose, c.wildcard, c.style, table), AnswerFileDialog(wxEmptyString, wxID_CANCEL, &seen));
        EXPECT_EQ(seen.directory, files.Path()) << c.name;
        EXPECT_EQ(seen.fileName, c.name);
        EXPECT_EQ(seen.style & (wxFD_SAVE | wxFD_OPEN), c.style & (wxFD_SAVE | wxFD_OPEN)) << c.name;
    }
    // The wildcard and the style are left for the next caller to set.
    EXPECT_EQ(dialog->settings.GetWildcard(), "*");
    EXPECT_EQ(dialog->settings.GetWindowStyle(), wxFD_OPEN);
}

TEST_F(FileDialogPurposes, EachKeepsItsOwnFilter)
{
    int shown = -1;
    wxTEST_DIALOG(Show(FilePurpose::Table, kTables, wxFD_OPEN, "None"),
                  AnswerWithFilter(Existing("data.csv"), 1, &shown));
    EXPECT_EQ(shown, 0);
    wxTEST_DIALOG(Show(FilePurpose::Script, kTables, wxFD_OPEN, "None"),
                  AnswerWithFilter(Existing("s.txt"), 0, &shown));
    EXPECT_EQ(shown, 0) << "the table's filter leaked into the script's dialog";
    wxTEST_DIALOG(Show(FilePurpose::Table, kTables, wxFD_OPEN, "None"),
                  AnswerWithFilter(Existing("t.txt"), 0, &shown));
    EXPECT_EQ(shown, 1);
}

TEST_F(FileDialogPurposes, NameTypedOverTheOfferedStemIsTakenAsTyped)
{
    wxTEST_DIALOG(Show(FilePurpose::AnimationOutput, kAnimations, kSave, "None"),
                  AnswerFileDialog(files.File("one.GIF")));
    // GTK selects "one" of "one.GIF": "one.mp4" typed there comes back with
    // ".GIF" behind it.
    int result = 0;
    wxTEST_DIALOG(result = Show(FilePurpose::AnimationOutput, kAnimations, kSave, "None"),
                  AnswerFileDialog(files.File("one.mp4.GIF")));
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog->GetPath(), files.File("one.mp4"));

    // GTK asked about "two.gif.mp4", not the existing "two.gif": asked here,
    // and "No" keeps the file.
    const wxString existing = Existing("two.gif");
    wxTEST_DIALOG(Show(FilePurpose::AnimationOutput, kAnimations, kSave, "None"),
                  AnswerFileDialog(files.File("two.mp4")));
    wxTEST_DIALOG(result = Show(FilePurpose::AnimationOutput, kAnimations, kSave, "None"),
                  AnswerFileDialog(files.File("two.gif.mp4")), wxExpectModal<wxMessageDialog>(wxID_NO));
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(dialog->GetPath(), files.File("two.mp4"));
    wxTEST_DIALOG(result = Show(FilePurpose::AnimationOutput, kAnimations, kSave, "None"),
                  AnswerFileDialog(files.File("two.gif.mp4")), wxExpectModal<wxMessageDialog>(wxID_YES));
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog->GetPath(), existing);
}
