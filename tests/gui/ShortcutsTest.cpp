/*
 * Sends made-up key events and commands straight to menu lookup, the main frame, text fields and
 * the link toggle, and checks who acts on them. The tests widen step by step: one accelerator
 * against one key, then a lookup over a whole menu bar, then the running window, whose key hook
 * must run a command or undo in the focused control. An event that comes back skipped was passed
 * on, one that is not was consumed. The last tests need no main window and build small frames of
 * their own.
 */
#include "MainFrameFixture.h"
#include "gui/Ids.h"
#include "gui/frame/MenuShortcuts.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/panels/TopPanel_cls.h"
#include "gui/widgets/FieldUndo.h"
#include "gui/widgets/wxBitmapToggleButtonEX.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{

// Unpacks the wxMOD_ bits into the event's separate flags: wxMOD_CONTROL | wxMOD_ALT sets Control
// and Alt and leaves Shift and Meta up.
wxKeyEvent Key(wxEventType type, int keyCode, int modifiers)
{
    wxKeyEvent key(type);
    // The key code has no setter, so the public member is written. The Unicode character stays
    // unset, so only code that reads the key code sees this key.
    key.m_keyCode = keyCode;
    key.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
    key.SetAltDown((modifiers & wxMOD_ALT) != 0);
    key.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
    key.SetMetaDown((modifiers & wxMOD_META) != 0);
    return key;
}

}  // namespace

TEST(MenuShortcuts, AKeyMatchesItsAcceleratorWithExactlyItsModifiers)
{
    const struct
    {
        const char* accel;
        int keyCode;
        int modifiers;
        bool matches;
    } cases[] = {
        {"Ctrl+N", 'N', wxMOD_CONTROL, true},
        {"Ctrl+N", 'n', wxMOD_CONTROL, true},  // letters in either case
        {"ctrl+F", 'F', wxMOD_CONTROL, true},  // the menu's lower-case spelling
        {"Ctrl+N", 'N', wxMOD_NONE, false},    // plain typing
        {"Ctrl+N", 'N', wxMOD_CONTROL | wxMOD_SHIFT, false},
        {"Ctrl+S", 'S', wxMOD_CONTROL | wxMOD_ALT, false},  // that is Save As
        {"Alt+Ctrl+S", 'S', wxMOD_CONTROL | wxMOD_ALT, true},
        {"Alt+Ctrl+S", 'S', wxMOD_CONTROL, false},
        {"F1", WXK_F1, wxMOD_NONE, true},
        {"F1", WXK_F1, wxMOD_CONTROL, false},
        {"F5", WXK_F1, wxMOD_NONE, false},
        {"Ctrl+Z", 'Z', wxMOD_CONTROL | wxMOD_META, false},  // the Windows key makes another chord
    };
    for (const auto& c : cases)
    {
        wxAcceleratorEntry accel;
        // An entry that failed to parse holds no key to compare, so the test stops here instead of
        // reporting a misleading mismatch.
        ASSERT_TRUE(accel.FromString(c.accel)) << c.accel;
        EXPECT_EQ(ShortcutMatches(accel, c.keyCode, c.modifiers), c.matches)
            << c.accel << " key " << c.keyCode << " modifiers " << c.modifiers;
    }
}

TEST(MenuShortcuts, FindsTheEnabledItemOfAKeyInAnyMenu)
{
    // Belongs to no frame, as the lookup needs only the bar itself. Append hands the menus to the
    // bar, which deletes them when it goes out of scope.
    wxMenuBar bar;
    auto* file = new wxMenu;
    file->Append(ID_MENU_SAVE_SCRIPT, "Save Script\tCtrl+S");
    file->Append(ID_MENU_SAVE_SCRIPT_AS, "Save Script As\tAlt+Ctrl+S");
    auto* help = new wxMenu;
    help->Append(wxID_ABOUT, "About\tF1");
    help->Append(ID_MENU_GENERATE, "Generate\tF5");
    help->Append(ID_SEARCH, "Search");  // no accelerator
    bar.Append(file, "File");
    bar.Append(help, "Help");
    help->Enable(ID_MENU_GENERATE, false);

    EXPECT_EQ(FindMenuShortcut(&bar, Key(wxEVT_CHAR_HOOK, 'S', wxMOD_CONTROL))->GetId(), ID_MENU_SAVE_SCRIPT);
    EXPECT_EQ(FindMenuShortcut(&bar, Key(wxEVT_CHAR_HOOK, 'S', wxMOD_CONTROL | wxMOD_ALT))->GetId(),
              ID_MENU_SAVE_SCRIPT_AS);
    EXPECT_EQ(FindMenuShortcut(&bar, Key(wxEVT_CHAR_HOOK, WXK_F1, wxMOD_NONE))->GetId(), wxID_ABOUT);
    EXPECT_EQ(FindMenuShortcut(&bar, Key(wxEVT_CHAR_HOOK, WXK_F5, wxMOD_NONE)), nullptr);  // disabled
    EXPECT_EQ(FindMenuShortcut(&bar, Key(wxEVT_CHAR_HOOK, 'S', wxMOD_NONE)), nullptr);
    // A null bar is a permitted argument and simply finds nothing.
    EXPECT_EQ(FindMenuShortcut(nullptr, Key(wxEVT_CHAR_HOOK, 'S', wxMOD_CONTROL)), nullptr);
}

TEST_F(MainFrameFixture, EveryMenuAcceleratorIsTakenBeforeTheFocusedControl)
{
    Start();
    ASSERT_TRUE(WaitForImage());
    // Each key the window's menus list, found for its own item (enabled for
    // the look, as a command may be disabled just now); a modal command is
    // not run here.
    wxMenuBar* bar = frame->GetMenuBar();
    std::vector<wxMenuItem*> items;
    // A std::function because the lambda calls itself by name for submenus. Separators are
    // collected too; they have no accelerator and drop out in the loop below.
    std::function<void(wxMenu*)> collect = [&](wxMenu* menu) {
        for (wxMenuItem* item : menu->GetMenuItems())
            if (item->IsSubMenu())
                collect(item->GetSubMenu());
            else
                items.push_back(item);
    };
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        collect(bar->GetMenu(i));
    bool sawF5 = false;
    for (wxMenuItem* item : items)
    {
        // GetAccel returns a new object that the caller must delete, or null for an item without
        // an accelerator.
        const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (!accel || !accel->IsOk())
            continue;
        const int flags = accel->GetFlags();
        // Accelerator flags and key modifiers are separate sets of constants, so each is mapped by
        // name: Alt+Ctrl+S becomes wxMOD_CONTROL | wxMOD_ALT.
        const int modifiers = ((flags & wxACCEL_CTRL) ? wxMOD_CONTROL : 0) | ((flags & wxACCEL_ALT) ? wxMOD_ALT : 0) |
                              ((flags & wxACCEL_SHIFT) ? wxMOD_SHIFT : 0);
        const bool enabled = item->IsEnabled();
        item->Enable(true);
        const wxMenuItem* found = FindMenuShortcut(bar, Key(wxEVT_CHAR_HOOK, accel->GetKeyCode(), modifiers));
        item->Enable(enabled);
        // Comparing the items themselves also catches two of them sharing one accelerator, since
        // the lookup can return only one.
        EXPECT_EQ(found, item) << item->GetItemLabel() << " " << accel->ToString();
        sawF5 = sawF5 || item->GetId() == ID_MENU_GENERATE;
    }
    EXPECT_TRUE(sawF5);  // the menus were read at all

    // F5 through the frame's key hook: consumed there, and it generates.
    int generated = 0;
    // Skip() lets the frame's own handler run as well, so counting does not replace the command.
    frame->Bind(
        wxEVT_MENU, [&](wxCommandEvent& e) { ++generated, e.Skip(); }, ID_MENU_GENERATE);
    wxKeyEvent f5 = Key(wxEVT_CHAR_HOOK, WXK_F5, wxMOD_NONE);
    f5.SetEventObject(frame->Left()->editor);
    frame->ProcessWindowEvent(f5);
    EXPECT_EQ(generated, 1);
    EXPECT_FALSE(f5.GetSkipped());

    // Plain typing goes on to the control.
    wxKeyEvent letter = Key(wxEVT_CHAR_HOOK, 'S', wxMOD_NONE);
    frame->ProcessWindowEvent(letter);
    EXPECT_TRUE(letter.GetSkipped());
}

TEST_F(MainFrameFixture, UndoInAFieldLeavesTheScriptAlone)
{
    Start();
    ASSERT_TRUE(WaitForImage());
    ScriptEditor* editor = frame->Left()->editor;
    // Gives the editor a step of its own to undo. Without it, an undo that wrongly reached the
    // editor would leave no trace.
    editor->SetInsertionPointEnd();
    editor->WriteText("-- typed");
    const wxString script = editor->GetValue();
    ASSERT_TRUE(editor->CanUndo());

    wxTextCtrl* search = frame->Left()->searchField;
    search->SetFocus();
    // Focus may arrive late or never, and undo goes by focus, so without it the test is skipped,
    // not failed.
    if (!PumpUntil([search] { return wxWindow::FindFocus() == search; }, 2000))
        GTEST_SKIP() << "no keyboard focus in this X server";
    // Separate writes make separate steps: three undos go "ab", "a", "", and one redo brings back
    // "a".
    for (const char* typed : {"a", "b", "c"})
        search->WriteText(typed);
    ASSERT_EQ(search->GetValue(), "abc");

    wxKeyEvent undo = Key(wxEVT_CHAR_HOOK, 'Z', wxMOD_CONTROL);
    for (int i = 0; i < 3; ++i)
        frame->ProcessWindowEvent(undo);
    EXPECT_EQ(search->GetValue(), "");
    EXPECT_EQ(editor->GetValue(), script);

    wxKeyEvent redo = Key(wxEVT_CHAR_HOOK, 'Y', wxMOD_CONTROL);
    frame->ProcessWindowEvent(redo);
    EXPECT_EQ(search->GetValue(), "a");
    EXPECT_EQ(editor->GetValue(), script);

    // With the focus on a button there is nothing to undo at all.
    frame->Left()->linkButton->SetFocus();
    PumpUntil([this] { return wxWindow::FindFocus() == frame->Left()->linkButton; }, 2000);
    frame->ProcessWindowEvent(undo);
    EXPECT_EQ(editor->GetValue(), script);

    editor->SetFocus();
    PumpUntil([editor] { return wxWindow::FindFocus() == editor; }, 2000);
    // The same key now does change the script, which shows that the unchanged script above came
    // from the focus and not from a dead key.
    frame->ProcessWindowEvent(undo);
    EXPECT_NE(editor->GetValue(), script);  // the editor's own history
}

namespace
{

class FieldUndoFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "fields");
        field = new wxTextCtrl(frame, wxID_ANY, "256");
        // Attached once the field already holds "256", which is therefore the oldest text that
        // undo can reach.
        AttachFieldUndo(field);
        frame->Show();
    }
    void TearDown() override
    {
        // Destroy() only schedules the deletion of a top-level window; pumping events lets it
        // happen before the next test. The field goes with its parent.
        frame->Destroy();
        Pump(50);
    }
    void Send(int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        // Keeps a command that the field does not handle from climbing to the frame, so only the
        // field's own handlers can answer.
        command.StopPropagation();
        field->GetEventHandler()->ProcessEvent(command);
    }

    wxFrame* frame = nullptr;
    wxTextCtrl* field = nullptr;
};

}  // namespace

TEST_F(FieldUndoFixture, StepsBackToTheFirstTextAndForwardAgain)
{
    std::vector<wxString> seen;
    field->Bind(wxEVT_TEXT, [&](wxCommandEvent& e) {
        seen.push_back(field->GetValue());
        e.Skip();
    });
    // Writing at the end makes the texts "2561" and then "25612".
    field->SetInsertionPointEnd();
    field->WriteText("1");
    field->WriteText("2");
    Send(wxID_UNDO);
    EXPECT_EQ(field->GetValue(), "2561");
    EXPECT_EQ(field->GetInsertionPoint(), 4);
    Send(wxID_UNDO);
    Send(wxID_UNDO);  // nothing further back
    EXPECT_EQ(field->GetValue(), "256");
    Send(wxID_REDO);
    EXPECT_EQ(field->GetValue(), "2561");
    // Whoever follows the field saw every step.
    EXPECT_EQ(seen, (std::vector<wxString>{"2561", "25612", "2561", "256", "2561"}));

    // A new change after Undo drops what was undone.
    field->WriteText("9");
    Send(wxID_REDO);
    // Had the undone step survived, redo would have brought back "25612". The 9 landing last also
    // shows that redo left the caret at the end.
    EXPECT_EQ(field->GetValue(), "25619");
}

TEST(LinkToggleKeys, SpaceAndReturnStopThereEveryOtherKeyGoesOn)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "toggle");
    auto* panel = new wxPanel(frame);
    auto* toggle = new wxBitmapToggleButtonEX(panel, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxSize(24, 24));
    frame->Show();
    const struct
    {
        int keyCode;
        int modifiers;
        // True when the event must come back skipped, so that Tab can still move the focus and
        // shortcuts can still be handled elsewhere.
        bool goesOn;
    } cases[] = {
        {WXK_SPACE, wxMOD_NONE, false}, {WXK_RETURN, wxMOD_NONE, false}, {WXK_NUMPAD_ENTER, wxMOD_NONE, false},
        {WXK_TAB, wxMOD_NONE, true},    {WXK_TAB, wxMOD_SHIFT, true},    {'A', wxMOD_NONE, true},
        {WXK_F5, wxMOD_NONE, true},     {'S', wxMOD_CONTROL, true},
    };
    for (const auto& c : cases)
    {
        wxKeyEvent key = Key(wxEVT_KEY_DOWN, c.keyCode, c.modifiers);
        // Differs from the id the toggle got through wxID_ANY, so a handler that rewrote the id on
        // this event would be noticed below.
        key.SetId(ID_LINK_TOGGLE);
        key.SetEventObject(toggle);
        toggle->ProcessWindowEvent(key);
        EXPECT_EQ(key.GetSkipped(), c.goesOn) << c.keyCode;
        EXPECT_EQ(key.GetId(), ID_LINK_TOGGLE);  // the routed copy took the parent's id, not this one
    }
    EXPECT_FALSE(toggle->toggled);  // no key flips it
    frame->Destroy();
    Pump(50);
}
