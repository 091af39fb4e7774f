// Files handed to the window: named on the command line, chosen from File >
// Open Recent, dropped from a file manager (the drop targets called as the
// toolkit calls them at a drop).

#include "MainFrameFixture.h"
#include "core/Version.h"
#include "core/files/RecentFiles.h"
#include "gui/Ids.h"
#include "gui/frame/RecentScriptsMenu.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/panels/PanelBaseImage_cls.h"
#include "gui/panels/PanelTable_cls.h"
#include "gui/preview/PreviewPanel_cls.h"
#include "gui/preview/ShowBitmap_cls.h"
#include "gui/widgets/FileDropTarget.h"
#include "gui/widgets/ScriptEditor.h"

#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <gtest/gtest.h>

namespace
{

// Gives pure red, so a pixel of the image tells whether this script ran.
const char kRedScript[] = "return 255, 0, 0\n";

class FileHandover : public MainFrameFixture
{
protected:
    // A script file in the scratch folder; its absolute path.
    wxString Script(const wxString& name, const std::string& text = kRedScript)
    {
        WriteBytes(files.File(name).ToStdString(), text);
        return files.File(name);
    }
    // The generations queued from now on are counted.
    void CountGenerations()
    {
        // The handler is bound to the present window, so this comes after the start. A handler
        // bound later runs ahead of earlier ones, so the click is counted before the generation it
        // asks for has run.
        frame->Bind(wxEVT_RIBBONTOOLBAR_CLICKED, [this](wxRibbonToolBarEvent& e) {
            if (e.GetId() == ID_TOOL_REFRESH)
                ++generations;
            // Passes the click on; without this the program's own handler would not see it and no
            // image would be made.
            e.Skip();
        });
    }
    wxString Message() const { return frame->Left()->messageBox->GetValue(); }
    std::vector<wxString> RecentLabels() const
    {
        std::vector<wxString> labels;
        wxMenu* menu = frame->GetMenuBar()->FindItem(ID_MENU_OPEN_RECENT)->GetSubMenu();
        for (wxMenuItem* item : menu->GetMenuItems())
            labels.push_back(item->GetItemLabel());
        return labels;
    }
    void ChooseRecent(size_t index)
    {
        // The menu ids run on from the first one, so the zero-based index 2 is the entry numbered
        // 3. The event is handled before this returns.
        wxCommandEvent choose(wxEVT_MENU, ID_MENU_RECENT_FIRST + static_cast<int>(index));
        frame->ProcessWindowEvent(choose);
    }
    static wxArrayString Files(std::initializer_list<wxString> paths)
    {
        wxArrayString list;
        for (const wxString& path : paths)
            list.push_back(path);
        return list;
    }
    static FileDropTarget* FileTarget(wxWindow* window)
    {
        return dynamic_cast<FileDropTarget*>(window->GetDropTarget());
    }

    // The window closed (or still open) and started again, as the next run.
    void Restart()
    {
        if (frame != nullptr)
            frame->Destroy();
        // Destroy only schedules a top-level window for deletion. The pumping lets it go while
        // context still exists, and only then is the context deleted.
        Pump(50);
        delete context;
        wxArtProvider::Pop();
        Start();
    }

    TempDir files;
    int generations = 0;
};

}  // namespace

TEST_F(FileHandover, TheFirstFileOnTheCommandLineIsOpenedAndShown)
{
    // Relative to the working folder, as a shell passes it.
    wxFileName relative(Script("red.txt"));
    relative.MakeRelativeTo();
    ASSERT_FALSE(relative.IsAbsolute());
    // The test wrote only the first of these files. The others are merely reported, each spelled
    // as it was passed: "second.txt" stays relative, the third stays absolute.
    startFiles = {relative.GetFullPath(), "second.txt", files.File("third.txt")};
    Start();
    ASSERT_TRUE(WaitForImage());

    EXPECT_EQ(frame->Left()->GetScriptText(), "return 255, 0, 0");
    EXPECT_EQ(frame->Document().Path(), files.File("red.txt"));
    EXPECT_EQ(frame->GetTitle(), "Tintlathe - red.txt");
    EXPECT_EQ(frame->Remembered().script.value, files.File("red.txt"));
    EXPECT_EQ(frame->RecentScripts().List().Entries(), std::vector<wxString>{files.File("red.txt")});
    const wxImage* image = frame->CurrentImage();
    EXPECT_EQ(image->GetRed(3, 3), 255);
    EXPECT_EQ(image->GetGreen(3, 3), 0);
    // The first image's messages keep the note of the others.
    EXPECT_NE(Message().find("not opened: \"second.txt\", \"" + files.File("third.txt") + "\""), wxString::npos)
        << Message();
}

TEST_F(FileHandover, AFileThatCannotBeReadLeavesTheDefaultScript)
{
    startFiles = {files.File("missing.txt")};
    Start();
    ASSERT_TRUE(WaitForImage());
    // The start script ends in a newline that the editor's text lacks, so BeforeLast cuts it
    // there.
    EXPECT_EQ(frame->Left()->GetScriptText(), FrameMain_cls::InitialScriptText().BeforeLast('\n'));
    EXPECT_TRUE(frame->Document().Path().empty());
    EXPECT_EQ(frame->GetTitle(), "Tintlathe ver " TINTLATHE_VERSION);
    EXPECT_NE(Message().find("Cannot open the script file \"" + files.File("missing.txt") + "\""), wxString::npos)
        << Message();
    EXPECT_TRUE(frame->RecentScripts().List().Entries().empty());
}

TEST_F(FileHandover, OpenRecentListsTenNewestFirstAndKeepsThemForTheNextRun)
{
    ASSERT_TRUE(StartSmall());
    EXPECT_EQ(RecentLabels(), std::vector<wxString>{"No recent scripts"});
    // One more file than the list holds: after s0 to s10 it runs from s10 down to s1, and s0 has
    // dropped out.
    for (int i = 0; i < 11; ++i)
        ASSERT_TRUE(frame->OpenScriptFile(Script(wxString::Format("s%d.txt", i))));
    // Saved counts as well, and a second time moves it up, not in twice.
    ASSERT_TRUE(frame->SaveScriptTo(files.File("a&b.txt")));
    ASSERT_TRUE(frame->OpenScriptFile(files.File("s5.txt")));
    Pump(100);

    // Saving "a&b.txt" put it on top and pushed out s1. Opening s5 again then moved it up from the
    // middle, so the length stays ten and s2 is still last.
    std::vector<wxString> expected;
    for (const char* name : {"s5.txt", "a&b.txt", "s10.txt", "s9.txt", "s8.txt", "s7.txt", "s6.txt", "s4.txt",
                             "s3.txt", "s2.txt"})
        expected.push_back(wxString(files.File(name)));
    EXPECT_EQ(frame->RecentScripts().List().Entries(), expected);
    const std::vector<wxString> labels = RecentLabels();
    ASSERT_EQ(labels.size(), 10u);
    EXPECT_EQ(labels[0], "&1 " + expected[0]);
    EXPECT_EQ(labels[1], "&2 " + files.File("a&&b.txt"));  // a plain "&", not a mnemonic
    // The tenth entry takes the 0 of "10" as its mnemonic, since the 1 already belongs to the
    // first.
    EXPECT_EQ(labels[9], "1&0 " + expected[9]);

    // Choosing an entry opens it.
    ChooseRecent(2);
    // The third entry was s10, after s5 and "a&b.txt". Opening it moves it to the top, which the
    // list read after the restart must show too.
    EXPECT_EQ(frame->Document().Path(), files.File("s10.txt"));
    EXPECT_EQ(RecentLabels()[0], "&1 " + files.File("s10.txt"));

    // The next run reads the same list.
    Restart();
    ASSERT_TRUE(WaitForImage());
    EXPECT_EQ(frame->RecentScripts().List().Entries().size(), 10u);
    EXPECT_EQ(RecentLabels()[0], "&1 " + files.File("s10.txt"));
}

TEST_F(FileHandover, ARecentFileThatIsGoneIsSaidAndDropped)
{
    ASSERT_TRUE(StartSmall());
    const wxString gone = Script("gone.txt");
    const wxString kept = Script("kept.txt", "return 1, 2, 3\n");
    ASSERT_TRUE(frame->OpenScriptFile(gone));
    ASSERT_TRUE(frame->OpenScriptFile(kept));
    ASSERT_TRUE(wxRemoveFile(gone));
    frame->Left()->SetScriptText("return 9, 9, 9");  // unsaved: no question for a file that is gone
    Pump(50);
    ChooseRecent(1);
    EXPECT_NE(Message().find("\"" + gone + "\" is no longer there"), wxString::npos) << Message();
    EXPECT_EQ(frame->Left()->GetScriptText(), "return 9, 9, 9");
    EXPECT_EQ(frame->RecentScripts().List().Entries(), std::vector<wxString>{kept});
    // The list file holds one path per line, each ended by a newline. It is read while the window
    // is still open, so dropping the entry must reach the disk without waiting for the exit.
    EXPECT_EQ(ReadBytes(std::string(settings.File(RecentFiles::kListFileName).ToStdString())), kept + "\n");
}

TEST_F(FileHandover, OpenRecentAsksAboutUnsavedChangesFirst)
{
    ASSERT_TRUE(StartSmall());
    const wxString other = Script("other.txt");
    ASSERT_TRUE(frame->OpenScriptFile(other));
    ASSERT_TRUE(frame->OpenScriptFile(Script("current.txt", "return 0, 0, 0\n")));
    frame->Left()->SetScriptText("return 9, 9, 9");
    Pump(50);
    // Cancel must leave the order of the list alone as well: the same index 1 still means
    // "other.txt" for the second answer.
    wxTEST_DIALOG(ChooseRecent(1), wxExpectModal<wxMessageDialog>(wxCANCEL));
    EXPECT_EQ(frame->Left()->GetScriptText(), "return 9, 9, 9");
    EXPECT_EQ(frame->Document().Path(), files.File("current.txt"));
    wxTEST_DIALOG(ChooseRecent(1), wxExpectModal<wxMessageDialog>(wxNO));
    EXPECT_EQ(frame->Document().Path(), other);
    EXPECT_EQ(frame->Left()->GetScriptText(), "return 255, 0, 0");
}

TEST_F(FileHandover, ABrokenRecentListStartsEmptyAndIsKeptUntilTheNextOpen)
{
    // Two kinds of bad line: text that is no absolute path, and a byte that cannot occur in UTF-8.
    // The file is written before the start, so that the program finds it there.
    const std::string broken = "not a path\n\xff\n";
    WriteBytes(settings.File(RecentFiles::kListFileName).ToStdString(), broken);
    ASSERT_TRUE(StartSmall());
    EXPECT_EQ(RecentLabels(), std::vector<wxString>{"No recent scripts"});
    // Quits through the menu, so that a list saved on the way out would show up as a changed file.
    wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
    frame->ProcessWindowEvent(quit);
    Pump(50);
    EXPECT_EQ(ReadBytes(settings.File(RecentFiles::kListFileName).ToStdString()), broken);
    Restart();
    ASSERT_TRUE(WaitForImage());
    ASSERT_TRUE(frame->OpenScriptFile(Script("new.txt")));
    EXPECT_EQ(ReadBytes(settings.File(RecentFiles::kListFileName).ToStdString()), files.File("new.txt") + "\n");
}

TEST_F(FileHandover, AScriptDroppedOnTheEditorIsOpenedAfterTheQuestion)
{
    ASSERT_TRUE(StartSmall());
    CountGenerations();
    auto* target = dynamic_cast<EditorDropTarget*>(frame->Left()->editor->GetDropTarget());
    ASSERT_NE(target, nullptr);
    const wxString first = Script("dropped.txt");
    const wxString second = Script("also.txt");

    frame->Left()->SetScriptText("return 9, 9, 9");
    Pump(50);
    // The pumping is part of the expected block, so a question raised only after OnDropFiles has
    // returned is still answered. The call returns true even though Cancel then stops the opening.
    wxTEST_DIALOG(
        {
            EXPECT_TRUE(target->OnDropFiles(5, 5, Files({first, second})));
            Pump(100);
        },
        wxExpectModal<wxMessageDialog>(wxCANCEL));
    EXPECT_EQ(frame->Left()->GetScriptText(), "return 9, 9, 9");
    EXPECT_EQ(generations, 0);

    wxTEST_DIALOG(
        {
            EXPECT_TRUE(target->OnDropFiles(5, 5, Files({first, second})));
            Pump(100);
        },
        wxExpectModal<wxMessageDialog>(wxNO));
    // The count goes up as the click passes through, before the script has run. Waiting for a
    // message and then another 200 ms gives the generation time to finish, as its image is read
    // below.
    ASSERT_TRUE(PumpUntil([this] { return generations == 1 && !frame->Left()->messageBox->IsEmpty(); }));
    Pump(200);
    EXPECT_EQ(frame->Document().Path(), first);
    EXPECT_EQ(frame->Left()->GetScriptText(), "return 255, 0, 0");
    EXPECT_EQ(frame->CurrentImage()->GetRed(1, 1), 255);
    EXPECT_NE(Message().find("not opened: \"" + second + "\""), wxString::npos) << Message();
    EXPECT_EQ(frame->RecentScripts().List().Entries()[0], first);

    // An image is no script: said, and the script stays.
    EXPECT_TRUE(target->OnDropFiles(5, 5, Files({files.File("photo.PNG")})));
    Pump(100);
    // "photo.PNG" was never written to disk, so the refusal has to come from the name alone, with
    // its extension in capitals.
    EXPECT_EQ(frame->Document().Path(), first);
    EXPECT_NE(Message().find("is an image, not a script"), wxString::npos) << Message();
}

TEST_F(FileHandover, ImagesAndTablesDroppedOnTheirPlacesAreSetAsChosenThere)
{
    ASSERT_TRUE(StartSmall());
    CountGenerations();
    // Files of their own, so that no field held them already.
    const wxString image = files.File("one.png");
    const wxString other = files.File("two.png");
    ASSERT_TRUE(wxImage(4, 4).SaveFile(image, wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(wxImage(5, 5).SaveFile(other, wxBITMAP_TYPE_PNG));
    const wxString table = Script("table.txt", "1 2 3\n");
    // A plain drop on the preview sets the first image, and with Shift the second. On a row's own
    // button or field the row decides: Shift over row A's button still sets row A. By then both
    // rows hold "one.png", so "two.png" shows a real change.
    const struct
    {
        const char* place;
        wxWindow* window;
        bool shift;
        wxString path;
        wxTextCtrl* field;
    } cases[] = {
        {"preview", frame->Preview()->bitmapView, false, image, frame->BaseImages()->pathText[0]},
        {"preview with Shift", frame->Preview()->bitmapView, true, image, frame->BaseImages()->pathText[1]},
        {"row A's button", frame->BaseImages()->browseButtons[0], true, other, frame->BaseImages()->pathText[0]},
        {"row B's field", frame->BaseImages()->pathText[1], false, other, frame->BaseImages()->pathText[1]},
        {"table field", frame->Table()->tableText, false, table, frame->Table()->tableText},
    };
    int expectedGenerations = 0;
    for (const auto& c : cases)
    {
        FileDropTarget* target = FileTarget(c.window);
        ASSERT_NE(target, nullptr) << c.place;
        // The target keeps the function beyond this round, so the lambda captures a copy of the
        // flag. It takes the place of asking the keyboard.
        const bool shift = c.shift;
        target->shiftHeld = [shift] { return shift; };
        EXPECT_TRUE(target->OnDropFiles(1, 1, Files({c.path, files.File("ignored.png")}))) << c.place;
        ++expectedGenerations;
        // Each drop asks for one generation. One too many would push the count past the expected
        // number, and the wait of the next case would fail.
        ASSERT_TRUE(PumpUntil([&] { return generations == expectedGenerations; })) << c.place;
        Pump(200);
        wxFileName relative(c.path);
        relative.MakeRelativeTo();
        EXPECT_EQ(c.field->GetValue(), relative.GetFullPath()) << c.place;
        // Both image rows share one remembered path and the table has its own. The setting holds
        // the absolute path while the field shows the relative one.
        const wxString remembered = c.field == frame->Table()->tableText ? frame->Remembered().table.value
                                                                         : frame->Remembered().baseImage.value;
        EXPECT_EQ(remembered, c.path) << c.place;
        EXPECT_NE(Message().find("not opened: \"" + files.File("ignored.png") + "\""), wxString::npos)
            << c.place << ": " << Message();
    }
    // The script was never touched.
    EXPECT_TRUE(frame->Document().Path().empty());
}
