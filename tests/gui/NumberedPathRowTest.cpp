// The path row on its own, in each of the forms the panels use: an image to
// open, a table to open, an image to save.

#include "FileDialogTestUtil.h"
#include "GuiTestUtil.h"
#include "ScopedFileDialog.h"
#include "core/files/FileDialogNames.h"
#include "core/settings/ConfItem.h"
#include "gui/Ids.h"
#include "gui/widgets/FileDialogEX.h"
#include "gui/widgets/NumberedPathRow.h"
#include "gui/widgets/WidgetCommon_cls.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace
{

enum RowKind
{
    kOpenImage,
    kOpenTable,
    kSaveImage,
};

NumberedPathRowOptions OptionsFor(RowKind kind)
{
    NumberedPathRowOptions options;
    switch (kind)
    {
    case kOpenImage:
        options = {"BaseImage_1", ID_BASE_IMAGE_BROWSE_1, "Select Base Image File",
                   "Image file (*.png,*.jpg,*.bmp)|*.png;*.jpg;*.bmp", wxFD_OPEN, "Samples/DefaultImageB_2K.png"};
        break;
    case kOpenTable:
        options = {"Table", ID_TABLE_BROWSE, "Select Table File", "Text file (*.txt)|*.txt|All file|*", wxFD_OPEN,
                   "Samples/table.txt"};
        break;
    case kSaveImage:
        options = {"output", ID_TABLE_BROWSE, "Save Image File", "Image file (*.png,*.jpg,*.bmp)|*.png;*.jpg;*.bmp",
                   wxFD_SAVE | wxFD_OVERWRITE_PROMPT, "Samples/output0000.png"};
        break;
    }
    return options;
}

// A row on a plain panel with its own remembered setting and the shared
// dialog, in a scratch working folder.
class NumberedPathRowFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "rows");
        parent = new wxPanel(frame);
        parent->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ++textEvents; });
        dialog.emplace(frame);
        frame->Show();
        remembered.Define("LastOpend=", "None");
    }
    void TearDown() override
    {
        rows[0].reset();
        rows[1].reset();
        dialog.reset();
        frame->Destroy();
        Pump(50);
    }

    NumberedPathRow* MakeRow(RowKind kind, ConfItemSTR_cls* setting, int slot = 0)
    {
        rows[slot] = std::make_unique<NumberedPathRow>(parent, OptionsFor(kind), setting);
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        rows[slot]->AddTo(sizer);
        parent->SetSizer(sizer);
        frame->Layout();
        return rows[slot].get();
    }

    void Click(wxWindowID id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(parent);
        parent->ProcessWindowEvent(event);
    }

    std::optional<ScopedFileDialog> dialog;
    wxFrame* frame = nullptr;
    wxPanel* parent = nullptr;
    int textEvents = 0;
    ConfItemSTR_cls remembered;
    std::unique_ptr<NumberedPathRow> rows[2];
    ScratchWorkingFolder folder;
};

const RowKind allKinds[] = {kOpenImage, kOpenTable, kSaveImage};

}  // namespace

TEST_F(NumberedPathRowFixture, StartsWithThePatternOfItsInitialPath)
{
    const struct
    {
        RowKind kind;
        const char* shown;
        const char* nameAt7;
    } cases[] = {
        {kOpenImage, "Samples/DefaultImageB_2K.png", "Samples/DefaultImageB_2K.png"},
        {kOpenTable, "Samples/table.txt", "Samples/table.txt"},
        {kSaveImage, "Samples/output%04d.png", "Samples/output0007.png"},
    };
    for (const auto& c : cases)
    {
        const NumberedPathRowOptions options = OptionsFor(c.kind);
        NumberedPathRow* row = MakeRow(c.kind, &remembered);
        EXPECT_EQ(row->Label()->GetLabel(), options.label);
        EXPECT_EQ(row->Label()->GetParent(), parent);
        EXPECT_EQ(row->Button()->GetId(), options.buttonId);
        EXPECT_EQ(row->Button()->GetLabel(), "..");
        EXPECT_GE(row->Button()->GetMinSize().x, 24);
        EXPECT_EQ(row->Field()->GetValue(), c.shown);
        EXPECT_EQ(row->NameFor(7), c.nameAt7);
        // A typed number is an offset; the field stays as typed.
        row->Field()->ChangeValue("f0010.png");
        EXPECT_EQ(row->NameFor(5), "f0015.png");
        EXPECT_EQ(row->Field()->GetValue(), "f0010.png");
    }
}

// The field is read again at every call, so what the user types counts at
// the next generation; a number typed into the field keeps its value.
TEST_F(NumberedPathRowFixture, TypedPathsFollowTheIndex)
{
    const struct
    {
        const char* typed;
        int32_t index;
        const char* expected;
    } cases[] = {
        {"frames/a0000.png", 5, "frames/a0005.png"},
        {"frames/a0010.png", 5, "frames/a0015.png"},
        {"img0010.png", 0, "img0010.png"},
        {"frame0099.jpg", 1, "frame0100.jpg"},
        {"x00000.bmp", 42, "x00042.bmp"},
        {"out/f%03d.png", 9, "out/f009.png"},
        {"run7_%02d.png", 3, "run7_03.png"},
        {"None", 7, "None"},
        {"tables/plain.txt", 12, "tables/plain.txt"},
        {"still.bmp", 3, "still.bmp"},
        // A percent sign that is no zero-padded conversion stays literal.
        {"100%s%n.png", 3, "100%s%n.png"},
    };
    for (RowKind kind : allKinds)
    {
        NumberedPathRow* row = MakeRow(kind, &remembered);
        for (const auto& c : cases)
        {
            row->Field()->ChangeValue(c.typed);
            EXPECT_EQ(row->NameFor(c.index), c.expected) << c.typed << " kind " << kind;
            // Asking for a name leaves the field as typed.
            EXPECT_EQ(row->Field()->GetValue(), c.typed) << kind;
        }
    }
}

// The field gets the chosen file relative to the working folder, as a
// pattern whose number follows the index; the setting gets it absolute.
TEST_F(NumberedPathRowFixture, ChosenFileShownRelativeAndRememberedAbsolute)
{
    const struct
    {
        RowKind kind;
        const char* chosen;  // below the scratch root; the working folder is "work"
        const char* shown;
        const char* nameAt3;
    } cases[] = {
        {kOpenImage, "work/frames/frame0100.bmp", "frames/frame%04d.bmp", "frames/frame0003.bmp"},
        {kOpenImage, "other/pic7.jpg", "../other/pic%01d.jpg", "../other/pic3.jpg"},
        {kOpenTable, "work/t07.txt", "t%02d.txt", "t03.txt"},
        {kOpenTable, "work/a/b/plain.txt", "a/b/plain.txt", "a/b/plain.txt"},
        {kSaveImage, "work/renders/clip0042.png", "renders/clip%04d.png", "renders/clip0003.png"},
        {kSaveImage, "other/still.jpg", "../other/still.jpg", "../other/still.jpg"},
    };
    for (const auto& c : cases)
    {
        const NumberedPathRowOptions options = OptionsFor(c.kind);
        NumberedPathRow* row = MakeRow(c.kind, &remembered);
        remembered.value = folder.Absolute("other/last.dat");
        // An earlier dialog of the other kind must not leave its style.
        theFileDialog->settings.SetWindowStyle(c.kind == kSaveImage ? wxFD_OPEN : wxFD_SAVE);
        const wxString chosen = folder.Existing(c.chosen);
        textEvents = 0;

        DialogSeen seen;
        wxTEST_DIALOG(Click(options.buttonId), AnswerFileDialog(chosen, wxID_OK, &seen));
        ASSERT_TRUE(seen.shown) << c.chosen;
        EXPECT_EQ(seen.title, options.dialogMessage) << c.chosen;
        EXPECT_EQ(seen.wildcard, CaseInsensitiveWildcard(options.wildcard)) << c.chosen;
        EXPECT_EQ(seen.style & (wxFD_OPEN | wxFD_SAVE | wxFD_OVERWRITE_PROMPT), options.dialogStyle) << c.chosen;
        EXPECT_EQ(seen.directory, folder.Absolute("other")) << c.chosen;
        EXPECT_EQ(seen.fileName, "last.dat") << c.chosen;

        EXPECT_EQ(row->Field()->GetValue(), Native(c.shown)) << c.chosen;
        EXPECT_EQ(row->NameFor(3), Native(c.nameAt3)) << c.chosen;
        EXPECT_EQ(remembered.value, chosen) << c.chosen;
        // Nothing listens for the field's changes: it is read when a name is
        // asked for.
        EXPECT_EQ(textEvents, 0) << c.chosen;
    }
}

TEST_F(NumberedPathRowFixture, WithoutASettingTheDialogStaysWhereItWas)
{
    for (RowKind kind : allKinds)
    {
        NumberedPathRow* row = MakeRow(kind, nullptr);
        theFileDialog->settings.SetDirectory(folder.work);
        theFileDialog->settings.SetFilename("kept.png");
        DialogSeen seen;
        wxTEST_DIALOG(Click(OptionsFor(kind).buttonId),
                      AnswerFileDialog(folder.Existing("work/in/x0002.png"), wxID_OK, &seen));
        ASSERT_TRUE(seen.shown) << kind;
        EXPECT_EQ(seen.directory, folder.work) << kind;
        EXPECT_EQ(seen.fileName, "kept.png") << kind;
        EXPECT_EQ(row->Field()->GetValue(), Native("in/x%04d.png")) << kind;
    }
}

// The frame's ribbon tools queue a click at the panel under the button's id.
TEST_F(NumberedPathRowFixture, ClickQueuedAtTheParentOpensTheDialogUntilTheRowGoes)
{
    NumberedPathRow* row = MakeRow(kOpenTable, &remembered);
    const wxString chosen = folder.Existing("work/queued/q0000.txt");
    PostCommand(parent, wxEVT_BUTTON, ID_TABLE_BROWSE);
    EXPECT_EQ(row->Field()->GetValue(), "Samples/table.txt");  // nothing happens during the call
    bool answered = false;
    wxTEST_DIALOG(answered = PumpUntil([this] { return remembered.value != "None"; }),
                  AnswerFileDialog(chosen, wxID_OK));
    EXPECT_TRUE(answered);
    EXPECT_EQ(row->Field()->GetValue(), Native("queued/q%04d.txt"));

    // The binding at the parent goes with the row.
    rows[0].reset();
    NoDialogExpected noDialog;
    Click(ID_TABLE_BROWSE);
    Pump(30);
}

// GTK's chooser keeps the file an open dialog selected: the next dialog must
// still start at its own row's remembered file.
TEST_F(NumberedPathRowFixture, EachDialogStartsAtItsOwnRememberedFile)
{
    ConfItemSTR_cls lastOutput;
    lastOutput.Define("LastOpendOutput=", "None");
    NumberedPathRow* input = MakeRow(kOpenImage, &remembered, 0);
    NumberedPathRow* output = MakeRow(kSaveImage, &lastOutput, 1);
    const wxString picture = folder.Existing("work/shots/a0001.png");
    remembered.value = picture;
    lastOutput.value = folder.Absolute("work/shots/out0005.png");

    for (int round = 0; round < 2; ++round)
    {
        wxTEST_DIALOG(Click(ID_BASE_IMAGE_BROWSE_1), AnswerFileDialog(picture, wxID_OK));
        EXPECT_EQ(input->Field()->GetValue(), Native("shots/a%04d.png"));
        Pump(200);  // the chooser reads the folder and selects the file

        DialogSeen seen;
        wxTEST_DIALOG(Click(ID_TABLE_BROWSE), AnswerFileDialog(lastOutput.value, wxID_OK, &seen));
        EXPECT_EQ(seen.directory, folder.Absolute("work/shots")) << round;
        EXPECT_EQ(seen.fileName, "out0005.png") << round;
        EXPECT_EQ(output->Field()->GetValue(), Native("shots/out%04d.png")) << round;
    }
}

TEST_F(NumberedPathRowFixture, CancelledOrBusyDialogChangesNothing)
{
    for (RowKind kind : allKinds)
    {
        NumberedPathRow* row = MakeRow(kind, &remembered);
        const wxWindowID id = OptionsFor(kind).buttonId;
        row->Field()->ChangeValue("typed/x0003.png");
        remembered.value = folder.Absolute("other/old.png");

        // The dialog holds a path when it is cancelled; it must not be taken.
        wxTEST_DIALOG(Click(id), AnswerFileDialog(folder.Existing("work/new0001.png"), wxID_CANCEL));
        EXPECT_EQ(row->Field()->GetValue(), "typed/x0003.png") << kind;
        EXPECT_EQ(row->NameFor(2), "typed/x0005.png") << kind;
        EXPECT_EQ(remembered.value, folder.Absolute("other/old.png")) << kind;

        // Already showing: ShowModal answers 0 without a dialog.
        theFileDialog->busy = true;
        Click(id);
        theFileDialog->busy = false;
        EXPECT_EQ(row->Field()->GetValue(), "typed/x0003.png") << kind;
        EXPECT_EQ(remembered.value, folder.Absolute("other/old.png")) << kind;
    }
}

TEST_F(NumberedPathRowFixture, WithoutTheSharedDialogTheButtonDoesNothing)
{
    const ScopedFileDialog none = ScopedFileDialog::None();  // no main window has made one
    for (RowKind kind : allKinds)
    {
        NumberedPathRow* row = MakeRow(kind, &remembered);
        const wxString before = row->Field()->GetValue();
        NoDialogExpected noDialog;
        Click(OptionsFor(kind).buttonId);
        EXPECT_EQ(row->Field()->GetValue(), before) << kind;
        EXPECT_EQ(remembered.value, "None") << kind;
    }
}

// "None" means no remembered file: the dialog starts at the field's file, not
// where another use left it.
TEST_F(NumberedPathRowFixture, WithoutARememberedFileTheDialogStartsAtTheFieldsFile)
{
    folder.Existing("other/in field.dat");
    for (RowKind kind : allKinds)
    {
        NumberedPathRow* row = MakeRow(kind, &remembered);
        const wxWindowID id = OptionsFor(kind).buttonId;
        remembered.value = "None";
        theFileDialog->settings.SetDirectory(folder.work);
        theFileDialog->settings.SetFilename("previous.png");
        row->Field()->ChangeValue(Native("../other/in field.dat"));
        DialogSeen seen;
        wxTEST_DIALOG(Click(id), AnswerFileDialog(folder.Existing("work/x.txt"), wxID_CANCEL, &seen));
        EXPECT_EQ(seen.directory, folder.Absolute("other")) << kind;
        EXPECT_EQ(seen.fileName, "in field.dat") << kind;
        // A numbered pattern names no file: its folder.
        row->Field()->ChangeValue(Native("../other/frame%04d.png"));
        seen = DialogSeen();
        wxTEST_DIALOG(Click(id), AnswerFileDialog(folder.Existing("work/x.txt"), wxID_CANCEL, &seen));
        EXPECT_EQ(seen.directory, folder.Absolute("other")) << kind;
        EXPECT_EQ(seen.fileName, "") << kind;
        EXPECT_EQ(remembered.value, "None") << kind;
    }
}
