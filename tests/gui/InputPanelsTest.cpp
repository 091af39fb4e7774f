/*
 * Checks how the two base image fields and the table field turn a typed or chosen path into the
 * file name for a sequence index. One fixture puts the panels in a plain frame without any
 * remembered setting; the other puts them on the real main window and lets them use its remembered
 * paths. In the dialog tests a button event sent to a panel opens the shared file dialog, a
 * scripted answer supplies the path, and the results are read from the field, the name for an
 * index and the setting. Those tests run in a scratch working folder, because the fields show
 * paths relative to it.
 */
#include "FileDialogTestUtil.h"
#include "GuiTestUtil.h"
#include "MainFrameFixture.h"
#include "ScopedFileDialog.h"
#include "TempDir.h"
#include "core/files/FileDialogNames.h"
#include "gui/app/AppContext.h"
#include "gui/frame/FrameMain_cls.h"
#include "gui/Ids.h"
#include "gui/panels/PanelBaseImage_cls.h"
#include "gui/panels/PanelTable_cls.h"
#include "gui/widgets/FileDialogEX.h"
#include "gui/widgets/WidgetCommon_cls.h"

#include <wx/artprov.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace
{

// The digit in "_2K" does not make this a numbered file: the tests below expect the same name for
// every index.
const wxString defaultA = "Samples/DefaultImageA_2K.png";
const wxString defaultB = "Samples/DefaultImageB_2K.png";
const wxString defaultTable = "Samples/table.txt";

void Click(wxWindow* panel, wxWindowID id)
{
    // Handled at once, not queued: the file dialog opens and is answered before this returns, so
    // the call goes inside wxTEST_DIALOG.
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(panel);
    panel->ProcessWindowEvent(event);
}

// Both panels in a plain frame, without a main window.
class InputPanelsFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "inputs");
        // The null is the place of the remembered path: with no setting to use, a chosen file
        // changes the field alone.
        baseImages = new PanelBaseImage_cls(frame, nullptr);
        table = new PanelTable_cls(frame, nullptr);
        frame->Show();
    }
    void TearDown() override
    {
        // The frame owns both panels, so destroying it takes them along. The deletion itself waits
        // for the event loop, hence the pumping.
        frame->Destroy();
        Pump(50);
    }

    wxFrame* frame = nullptr;
    PanelBaseImage_cls* baseImages = nullptr;
    PanelTable_cls* table = nullptr;
};

// Both panels under the program's real main window, whose remembered paths
// the dialogs read and write, in a scratch working folder.
class InputPanelsDialogFixture : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        Start();
        // These panels are the test's own and get pointers into the window's settings, so the
        // frame must exist first. As its children they are deleted with it.
        baseImages = new PanelBaseImage_cls(frame, &frame->Remembered().baseImage);
        table = new PanelTable_cls(frame, &frame->Remembered().table);
        // Entered last, so that the program still starts in the usual working folder.
        folder = new ScratchWorkingFolder;
    }
    void TearDown() override
    {
        // Goes back to the previous working folder before the window is taken down.
        delete folder;
        MainFrameFixture::TearDown();
    }

    wxString FieldText(wxWindowID id) const
    {
        // Relies on the two image ids being consecutive: the difference gives slot 0 or 1. An id
        // other than the three browse ids would index outside the array.
        return id == ID_TABLE_BROWSE ? table->tableText->GetValue()
                                     : baseImages->pathText[id - ID_BASE_IMAGE_BROWSE_0]->GetValue();
    }
    wxString NameFor(wxWindowID id, int32_t index) const
    {
        return id == ID_TABLE_BROWSE ? table->GetTableFileName(index)
                                     : baseImages->GetBaseImageFileName(id - ID_BASE_IMAGE_BROWSE_0, index);
    }
    wxString& Setting(wxWindowID id) const
    {
        // Returns a reference, so that a test can preset the remembered path as well as read it.
        // Both image ids lead to the same string.
        return id == ID_TABLE_BROWSE ? frame->Remembered().table.value : frame->Remembered().baseImage.value;
    }
    wxWindow* PanelOf(wxWindowID id) const
    {
        // The casts give both branches one type; the two panel classes have no conversion to each
        // other.
        return id == ID_TABLE_BROWSE ? static_cast<wxWindow*>(table) : static_cast<wxWindow*>(baseImages);
    }

    PanelBaseImage_cls* baseImages = nullptr;
    PanelTable_cls* table = nullptr;
    ScratchWorkingFolder* folder = nullptr;
};

const wxWindowID allBrowseIds[] = {ID_BASE_IMAGE_BROWSE_0, ID_BASE_IMAGE_BROWSE_1, ID_TABLE_BROWSE};

}  // namespace

TEST_F(InputPanelsFixture, DefaultsGiveTheSampleFilesForEveryIndex)
{
    EXPECT_EQ(baseImages->pathText[0]->GetValue(), defaultA);
    EXPECT_EQ(baseImages->pathText[1]->GetValue(), defaultB);
    EXPECT_EQ(table->tableText->GetValue(), defaultTable);
    // The default names have no number to replace, so even a negative index or the largest one
    // leaves them as they are.
    for (int32_t index : {0, 1, 5, 99, -3, std::numeric_limits<int32_t>::max()})
    {
        EXPECT_EQ(baseImages->GetBaseImageFileName(0, index), defaultA) << index;
        EXPECT_EQ(baseImages->GetBaseImageFileName(1, index), defaultB) << index;
        EXPECT_EQ(table->GetTableFileName(index), defaultTable) << index;
    }
}

TEST_F(InputPanelsFixture, ButtonsAndLabels)
{
    const wxWindowID ids[] = {ID_BASE_IMAGE_BROWSE_0, ID_BASE_IMAGE_BROWSE_1};
    for (int slot = 0; slot < 2; ++slot)
    {
        EXPECT_EQ(baseImages->browseButtons[slot]->GetId(), ids[slot]);
        EXPECT_EQ(baseImages->browseButtons[slot]->GetLabel(), "..");
    }
    EXPECT_EQ(table->browseButton->GetId(), ID_TABLE_BROWSE);
    EXPECT_EQ(table->browseButton->GetLabel(), "..");

    std::vector<wxString> labels;
    for (wxWindow* panel : {static_cast<wxWindow*>(baseImages), static_cast<wxWindow*>(table)})
        for (wxWindow* child : panel->GetChildren())
            if (auto* text = wxDynamicCast(child, wxStaticText))
                labels.push_back(text->GetLabel());
    // Compares the whole list in child order, so an extra label or a different order fails as
    // well.
    EXPECT_EQ(labels, (std::vector<wxString>{"BaseImage_0", "BaseImage_1", "Table"}));
}

// Each name comes from its own field: the slots and the table do not share
// one (how a typed path becomes names is the row's, NumberedPathRowTest).
TEST_F(InputPanelsFixture, EachNameComesFromItsOwnField)
{
    for (int slot = 0; slot < 2; ++slot)
    {
        // Both fields are set anew each round, as the round before left its numbered path in slot
        // 0.
        baseImages->pathText[0]->ChangeValue(defaultA);
        baseImages->pathText[1]->ChangeValue(defaultB);
        baseImages->pathText[slot]->ChangeValue("frames/a0010.png");
        // A typed number is the starting point: 10 + 5 gives 15, still four digits wide. A file
        // chosen in the dialog is treated differently, as the tests below show.
        EXPECT_EQ(baseImages->GetBaseImageFileName(slot, 5), "frames/a0015.png") << slot;
        EXPECT_EQ(baseImages->GetBaseImageFileName(1 - slot, 5), slot == 0 ? defaultB : defaultA) << slot;
        EXPECT_EQ(table->GetTableFileName(5), defaultTable) << slot;
    }
    table->tableText->ChangeValue("tables/t0000.txt");
    EXPECT_EQ(table->GetTableFileName(12), "tables/t0012.txt");
    EXPECT_EQ(baseImages->GetBaseImageFileName(0, 12), defaultA);
}

TEST_F(InputPanelsFixture, DialogWithoutMainWindowSetsOnlyThePath)
{
    ScratchWorkingFolder folder;
    ScopedFileDialog dialog(frame);
    // Stands for what an earlier use left in the shared dialog; neither value may be offered when
    // the panel opens it.
    dialog->settings.SetDirectory(folder.root);
    dialog->settings.SetFilename("kept.png");

    DialogSeen seen;
    wxTEST_DIALOG(Click(baseImages, ID_BASE_IMAGE_BROWSE_1),
                  AnswerFileDialog(folder.Existing("work/shots/b0002.png"), wxID_OK, &seen));
    EXPECT_TRUE(seen.shown);
    // Nothing remembered and no such file or folder as the field names: the
    // dialog starts nowhere in particular, not where another use left it.
    EXPECT_EQ(seen.directory, "");
    EXPECT_EQ(seen.fileName, "");
    // "work" is the working folder and drops out of the path, and the four digits 0002 become
    // "%04d".
    EXPECT_EQ(baseImages->pathText[1]->GetValue(), Native("shots/b%04d.png"));
    EXPECT_EQ(baseImages->pathText[0]->GetValue(), defaultA);

    wxTEST_DIALOG(Click(table, ID_TABLE_BROWSE),
                  AnswerFileDialog(folder.Existing("work/t.txt"), wxID_OK));
    EXPECT_EQ(table->tableText->GetValue(), "t.txt");
}

// A chosen file is shown relative to the working folder, as a pattern: a
// number in its name becomes the sequence index, not an offset. The setting
// keeps the absolute path.
TEST_F(InputPanelsDialogFixture, ChosenFileShownRelativeAndRemembered)
{
    // With "frame0100.bmp" index 3 gives 0003, not 0103, as the chosen number is dropped. A single
    // digit becomes "%01d", a file outside the working folder is reached through "..", and a name
    // without digits stays the same for index 3.
    const struct
    {
        wxWindowID id;
        const char* chosen;  // below the scratch root; the working folder is "work"
        const char* shown;
        const char* nameAt3;
    } cases[] = {
        {ID_BASE_IMAGE_BROWSE_0, "work/frames/frame0100.bmp", "frames/frame%04d.bmp", "frames/frame0003.bmp"},
        {ID_BASE_IMAGE_BROWSE_1, "other/pic7.jpg", "../other/pic%01d.jpg", "../other/pic3.jpg"},
        {ID_TABLE_BROWSE, "work/a/b/c/plain.txt", "a/b/c/plain.txt", "a/b/c/plain.txt"},
    };
    for (const auto& c : cases)
    {
        const wxString chosen = folder->Existing(c.chosen);
        // Taken before the click, so that the loop below can tell that the two other fields kept
        // their text.
        const wxString before[3] = {FieldText(allBrowseIds[0]), FieldText(allBrowseIds[1]),
                                    FieldText(allBrowseIds[2])};
        wxTEST_DIALOG(Click(PanelOf(c.id), c.id), AnswerFileDialog(chosen, wxID_OK));
        EXPECT_EQ(FieldText(c.id), Native(c.shown)) << c.chosen;
        EXPECT_EQ(NameFor(c.id, 3), Native(c.nameAt3)) << c.chosen;
        EXPECT_EQ(Setting(c.id), chosen) << c.chosen;
        for (int other = 0; other < 3; ++other)
        {
            if (allBrowseIds[other] != c.id)
            {
                EXPECT_EQ(FieldText(allBrowseIds[other]), before[other]) << c.chosen;
            }
        }
    }
    // Both base image slots share one remembered path, apart from the table's.
    EXPECT_EQ(frame->Remembered().baseImage.value, folder->Absolute("other/pic7.jpg"));
    EXPECT_EQ(frame->Remembered().table.value, folder->Absolute("work/a/b/c/plain.txt"));
}

TEST_F(InputPanelsDialogFixture, DialogOpensWithTitleFilterAndRememberedFile)
{
    const struct
    {
        wxWindowID id;
        const char* title;
        const char* wildcard;
    } cases[] = {
        {ID_BASE_IMAGE_BROWSE_0, "Select Base Image File", "Image file (*.png,*.jpg,*.bmp)|*.png;*.jpg;*.bmp"},
        {ID_BASE_IMAGE_BROWSE_1, "Select Base Image File", "Image file (*.png,*.jpg,*.bmp)|*.png;*.jpg;*.bmp"},
        {ID_TABLE_BROWSE, "Select Table File", "Text file (*.txt)|*.txt|All file|*"},
    };
    for (const auto& c : cases)
    {
        // A save dialog before must not leave its style behind.
        theFileDialog->settings.SetWindowStyle(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        // The folder exists but "last.dat" is not created: the dialog is still set up with its
        // name.
        Setting(c.id) = folder->Absolute("other/last.dat");
        DialogSeen seen;
        // Cancelled on purpose: a confirmed file would become the last file of its purpose and
        // take the place of the remembered path in a later round.
        wxTEST_DIALOG(Click(PanelOf(c.id), c.id),
                      AnswerFileDialog(folder->Existing("work/x.txt"), wxID_CANCEL, &seen));
        ASSERT_TRUE(seen.shown) << c.id;
        EXPECT_EQ(seen.title, c.title) << c.id;
        EXPECT_EQ(seen.wildcard, CaseInsensitiveWildcard(c.wildcard)) << c.id;
        EXPECT_EQ(seen.directory, folder->Absolute("other")) << c.id;
        EXPECT_EQ(seen.fileName, "last.dat") << c.id;
        // Looks at just these two bits, so other style flags do not matter.
        EXPECT_EQ(seen.style & (wxFD_OPEN | wxFD_SAVE), wxFD_OPEN) << c.id;
    }
}

// The main window's ribbon tools open the dialogs by queueing a button click
// at the panel.
TEST_F(InputPanelsDialogFixture, QueuedClickOpensTheDialog)
{
    const wxString chosen = folder->Existing("work/queued/q0000.png");
    // "None" means nothing is remembered, and gives the wait below a value that it can see change.
    frame->Remembered().baseImage.value = "None";
    PostCommand(baseImages, wxEVT_BUTTON, ID_BASE_IMAGE_BROWSE_1);
    EXPECT_EQ(baseImages->pathText[1]->GetValue(), defaultB);  // nothing happens during the call
    bool answered = false;
    // The queued click is handled inside the pumping, so the dialog opens there and the wait is
    // what has to be wrapped. If the setting does not change in time, answered stays false.
    wxTEST_DIALOG(answered = PumpUntil([this] { return frame->Remembered().baseImage.value != "None"; }),
                  AnswerFileDialog(chosen, wxID_OK));
    EXPECT_TRUE(answered);
    EXPECT_EQ(baseImages->pathText[1]->GetValue(), Native("queued/q%04d.png"));
    EXPECT_EQ(frame->Remembered().baseImage.value, chosen);
}
