/*
 * Drives the top panel through its own controls and checks that the range fields, the current
 * index, the slider and the output name stay in step. The tests set text or send events, then read
 * back both the widgets and the values the panel derives from them. All but one run on a panel in
 * a bare frame; the last fixture uses the real main window, because the last confirmed output path
 * is kept there. Browsing is answered by a dialog hook, so no test waits for a user.
 */
#include "GuiTestUtil.h"
#include "MainFrameFixture.h"
#include "ScopedFileDialog.h"
#include "TempDir.h"
#include "core/files/FileDialogNames.h"
#include "gui/app/AppContext.h"
#include "gui/frame/FrameMain_cls.h"
#include "gui/Ids.h"
#include "gui/panels/TopPanel_cls.h"
#include "gui/widgets/FileDialogEX.h"
#include "gui/widgets/wxSpinCtrlEX.h"

#include <wx/artprov.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace
{


// Joins with the platform's separator, so expected paths match native ones: a backslash on
// Windows, a slash elsewhere. The folder must come without a trailing separator, or the result has
// two.
wxString Native(const wxString& folder, const wxString& name)
{
    return folder + wxFileName::GetPathSeparator() + name;
}

// A bare frame stands in for the main window; the panel gets no main window
// and its own shared file dialog.
class TopPanelFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "top");
        panel = new TopPanel_cls(frame, nullptr);
        // Built in place here because it needs the frame, which does not exist when the fixture is
        // constructed.
        dialog.emplace(frame);
        frame->Show();
        Pump(50);
    }
    void TearDown() override
    {
        // The dialog was made on the frame, so it goes first. Destroy() only queues a top-level
        // window for deletion; pumping events lets that happen before the next test. The panel is
        // the frame's child and is deleted with it.
        dialog.reset();
        frame->Destroy();
        Pump(50);
    }

    // The handler runs inside ProcessWindowEvent, so a modal dialog opens and closes within this
    // call. Callers must therefore wrap it in wxTEST_DIALOG, or the test would hang on a real
    // dialog.
    void ClickBrowse()
    {
        wxCommandEvent click(wxEVT_BUTTON, ID_TABLE_BROWSE);
        click.SetEventObject(panel->browseButton);
        panel->browseButton->ProcessWindowEvent(click);
    }

    // As the slider reports the end of a drag: the position first, then the
    // event.
    void DragSliderTo(int position)
    {
        // Setting a slider's value from code sends no event, so the panel hears of the move only
        // through the event below.
        panel->slider->SetValue(position);
        wxScrollEvent changed(wxEVT_SCROLL_CHANGED, ID_INDEX_SLIDER, position, wxHORIZONTAL);
        changed.SetEventObject(panel->slider);
        panel->slider->ProcessWindowEvent(changed);
    }

    wxFrame* frame = nullptr;
    TopPanel_cls* panel = nullptr;
    std::optional<ScopedFileDialog> dialog;
};

}  // namespace

TEST_F(TopPanelFixture, StartsWithTheDefaultsAndFixedIds)
{
    EXPECT_EQ(panel->minText->GetValue(), "0");
    EXPECT_EQ(panel->maxText->GetValue(), "100");
    EXPECT_EQ(panel->currentText->GetValue(), "0");
    EXPECT_EQ(panel->outputText->GetValue(), "Samples/output%04d.png");
    EXPECT_EQ(panel->browseButton->GetLabel(), "..");
    EXPECT_EQ(panel->slider->GetMin(), 0);
    EXPECT_EQ(panel->slider->GetMax(), 100);
    EXPECT_EQ(panel->slider->GetValue(), 0);

    EXPECT_EQ(panel->minText->GetId(), ID_MIN_INDEX);
    EXPECT_EQ(panel->maxText->GetId(), ID_MAX_INDEX);
    EXPECT_EQ(panel->currentText->GetId(), ID_CURRENT_INDEX);
    EXPECT_EQ(panel->slider->GetId(), ID_INDEX_SLIDER);
    EXPECT_EQ(panel->browseButton->GetId(), ID_TABLE_BROWSE);
    EXPECT_EQ(panel->playButton->GetId(), ID_PLAY_TOGGLE);
    EXPECT_EQ(panel->playButton->GetLabel(), "Play");
    EXPECT_FALSE(panel->playButton->GetValue());
    EXPECT_EQ(panel->rateSpin->GetId(), ID_PLAY_RATE);
    EXPECT_EQ(panel->rateSpin->GetMin(), 1);
    EXPECT_EQ(panel->rateSpin->GetMax(), 60);
    EXPECT_EQ(panel->GetPlaybackRate(), 24);

    std::vector<wxString> labels;
    // Children are listed in the order they were created, so the comparison fixes the order of the
    // labels as well as their texts.
    for (wxWindow* child : panel->GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child))
            labels.push_back(label->GetLabel());
    EXPECT_EQ(labels, (std::vector<wxString>{"min/max", "current", "output", "fps"}));
}

// The time is (current - min) / (max - min) with no clamping: 25 in 10..20 gives 15 / 10 = 1.5. An
// empty range divides by zero in floating point, so 5 in 5..5 is 0 / 0 = NaN, and 6 is 1 / 0 =
// infinity.
TEST_F(TopPanelFixture, IndexFieldsParseLenientlyAndGiveUnclampedTime)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Fields are read as leading blanks, a sign and digits, stopping at the first other character:
    // "12abc" is 12. Text without digits is 0, and so is a number too large for 32 bits, which is
    // not cut to the largest value.
    const struct
    {
        const char* min;
        const char* max;
        const char* current;
        int32_t index;
        float nt;
    } cases[] = {
        {"0", "100", "0", 0, 0.0f},
        {"0", "100", "50", 50, 0.5f},
        {"10", "20", "15", 15, 0.5f},
        {"10", "20", "25", 25, 1.5f},
        {"10", "20", "5", 5, -0.5f},
        {"5", "5", "5", 5, nan},
        {"5", "5", "6", 6, inf},
        {"5", "5", "4", 4, -inf},
        {"0", "100", "abc", 0, 0.0f},
        {"0", "100", "12abc", 12, 0.12f},
        {"0", "100", " 7", 7, 0.07f},
        {"0", "100", "12345678901", 0, 0.0f},
        {"0", "100", "-3", -3, -0.03f},
        {" 10x", "+20", "15", 15, 0.5f},      // the range fields read the same way
        {"0", "none", "0", 0, nan},            // max reads as 0
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.min << " / " << c.max << " / '" << c.current << "'");
        panel->minText->SetValue(c.min);
        panel->maxText->SetValue(c.max);
        panel->currentText->SetValue(c.current);
        EXPECT_EQ(panel->GetCurrentIndex(), c.index);
        const float nt = panel->GetNormalizedTime();
        // NaN is unequal even to itself, so it needs its own test. Infinities are compared
        // exactly, since EXPECT_FLOAT_EQ would also accept the largest finite float beside one.
        if (std::isnan(c.nt))
            EXPECT_TRUE(std::isnan(nt)) << nt;
        else if (std::isinf(c.nt))
            EXPECT_EQ(nt, c.nt);
        else
            EXPECT_FLOAT_EQ(nt, c.nt);
    }
    // Every read parses the text afresh.
    panel->currentText->ChangeValue("40");
    // ChangeValue sends no text event, unlike SetValue. An index remembered from the last event
    // would still be the 0 of the final case.
    EXPECT_EQ(panel->GetCurrentIndex(), 40);
}

TEST_F(TopPanelFixture, SliderFollowsTheRangeAndTheCurrentField)
{
    panel->currentText->SetValue("80");
    EXPECT_EQ(panel->slider->GetValue(), 80);

    panel->maxText->SetValue("50");
    EXPECT_EQ(panel->slider->GetMin(), 0);
    EXPECT_EQ(panel->slider->GetMax(), 50);
    // The narrower range pulls the thumb from 80 to 50, but only the thumb: the typed index may
    // lie outside the range.
    EXPECT_EQ(panel->slider->GetValue(), 50);
    EXPECT_EQ(panel->currentText->GetValue(), "80");  // left as typed
    EXPECT_EQ(panel->GetCurrentIndex(), 80);

    DragSliderTo(30);
    EXPECT_EQ(panel->currentText->GetValue(), "30");
    EXPECT_EQ(panel->slider->GetValue(), 30);

    panel->SetCurrentIndex(7);
    EXPECT_EQ(panel->currentText->GetValue(), "7");
    EXPECT_EQ(panel->slider->GetValue(), 7);

    panel->SetCurrentIndex(-12);
    EXPECT_EQ(panel->currentText->GetValue(), "-12");
    EXPECT_EQ(panel->GetCurrentIndex(), -12);
    EXPECT_EQ(panel->slider->GetValue(), 0);  // clamped by the slider only

    // Letters read as 0, which the slider clamps to its minimum.
    panel->minText->SetValue("10");
    panel->maxText->SetValue("20");
    panel->currentText->SetValue("abc");
    EXPECT_EQ(panel->slider->GetMin(), 10);
    EXPECT_EQ(panel->slider->GetValue(), 10);
    panel->minText->SetValue("-5");
    // The range is now -5..20, which contains 0, so the thumb shows the value read from "abc"
    // without clamping.
    EXPECT_EQ(panel->slider->GetValue(), 0);
}

TEST_F(TopPanelFixture, OutputNamesComeFromTheFieldAsItStands)
{
    EXPECT_EQ(panel->GetOutputFileName(0), "Samples/output0000.png");
    EXPECT_EQ(panel->GetOutputFileName(7), "Samples/output0007.png");

    // A typed number is kept as the offset.
    panel->outputText->SetValue("img0010.png");
    // The index is added to the number in the name and the digit count is kept: 10 + 5 gives 0015.
    EXPECT_EQ(panel->GetOutputFileName(5), "img0015.png");
    EXPECT_EQ(panel->GetOutputFileName(0), "img0010.png");
    EXPECT_EQ(panel->outputText->GetValue(), "img0010.png");

}

TEST_F(TopPanelFixture, ChosenFileBecomesARelativePatternWithoutItsNumber)
{
    const wxString folder = Native(wxGetCwd(), "Renders");
    DialogSeen seen;
    wxTEST_DIALOG(ClickBrowse(), AnswerFileDialog(Native(folder, "clip0042.png"), wxID_OK, &seen));
    ASSERT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.title, "Save Image File");
    EXPECT_EQ(seen.wildcard, CaseInsensitiveWildcard("Image file (*.png,*.jpg,*.bmp)|*.png;*.jpg;*.bmp"));
    // The mask leaves other style bits free but requires wxFD_OPEN to be absent.
    EXPECT_EQ(seen.style & (wxFD_SAVE | wxFD_OPEN | wxFD_OVERWRITE_PROMPT), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);

    EXPECT_EQ(panel->outputText->GetValue(), Native("Renders", "clip%04d.png"));
    // The chosen file's 42 is dropped rather than used as an offset, so index 3 gives 0003 and not
    // 0045.
    EXPECT_EQ(panel->GetOutputFileName(3), Native("Renders", "clip0003.png"));
    // The shared dialog is left ready for the next caller.
    EXPECT_EQ(theFileDialog->settings.GetWildcard(), "*");
}

namespace
{

// The program's own main window and its top panel, with the settings file in
// a scratch folder.
class TopPanelWithMainWindow : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        Start();
        // The main window owns this panel, so the inherited teardown is enough.
        panel = frame->Top();
        Pump(50);
    }

    TopPanel_cls* panel = nullptr;
};

}  // namespace

TEST_F(TopPanelWithMainWindow, DialogStartsAtAndRemembersTheLastOutput)
{
    ASSERT_NE(panel, nullptr);
    TempDir previous;
    frame->Remembered().output.value = previous.File("prev0009.png");
    const wxString chosen = Native(Native(wxGetCwd(), "Renders"), "shot0001.png");

    DialogSeen seen;
    wxCommandEvent click(wxEVT_BUTTON, ID_TABLE_BROWSE);
    click.SetEventObject(panel->browseButton);
    wxTEST_DIALOG(panel->browseButton->ProcessWindowEvent(click), AnswerFileDialog(chosen, wxID_OK, &seen));
    EXPECT_EQ(seen.directory, previous.Path());
    EXPECT_EQ(seen.fileName, "prev0009.png");
    // One choice is stored in two forms: the setting keeps the full path with its number, the
    // field a pattern relative to the working directory.
    EXPECT_EQ(frame->Remembered().output.value, chosen);  // absolute
    EXPECT_EQ(panel->outputText->GetValue(), Native("Renders", "shot%04d.png"));

    // Cancelled: the setting keeps the last confirmed path.
    wxTEST_DIALOG(panel->browseButton->ProcessWindowEvent(click),
                  AnswerFileDialog(previous.File("no.png"), wxID_CANCEL, &seen));
    EXPECT_EQ(frame->Remembered().output.value, chosen);
    // The second dialog opened in the folder confirmed by the first, which shows that the setting
    // is read again at each click.
    EXPECT_EQ(seen.directory, Native(wxGetCwd(), "Renders"));
}

// The slider needs its minimum below its maximum, so 50..10 is shown as 10..50 and an index of 70
// stops at 50. With one possible index the slider is disabled.
TEST_F(TopPanelFixture, InvertedAndEmptyRangesAreShownInOrder)
{
    const struct
    {
        const char* min;
        const char* max;
        const char* current;
        int low;
        int high;
        int position;
        bool enabled;
    } cases[] = {
        {"0", "100", "30", 0, 100, 30, true},
        {"50", "10", "30", 10, 50, 30, true},   // inverted: the same indices, low to high
        {"50", "10", "70", 10, 50, 50, true},   // the thumb stays inside
        {"-5", "-20", "-7", -20, -5, -7, true},
        {"7", "7", "7", 7, 7, 7, false},        // empty: nothing to choose
        {"7", "7", "0", 7, 7, 7, false},
        {"0", "3", "2", 0, 3, 2, true},         // and back to a plain range
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.min << " / " << c.max << " / " << c.current);
        // The fields change one at a time, so the slider passes through ranges no row lists:
        // between the first two rows it is 50..100 until the maximum is set. Only the state after
        // all three is checked.
        panel->minText->SetValue(c.min);
        panel->maxText->SetValue(c.max);
        panel->currentText->SetValue(c.current);
        EXPECT_EQ(panel->slider->GetMin(), c.low);
        if (c.low != c.high)  // GTK widens an empty range by one
        {
            EXPECT_EQ(panel->slider->GetMax(), c.high);
        }
        EXPECT_EQ(panel->slider->GetValue(), c.position);
        EXPECT_EQ(panel->slider->IsEnabled(), c.enabled);
        EXPECT_EQ(panel->currentText->GetValue(), c.current);  // the text stays as typed
    }
    // A drag inside an inverted range writes its index.
    panel->minText->SetValue("50");
    panel->maxText->SetValue("10");
    DragSliderTo(20);
    EXPECT_EQ(panel->currentText->GetValue(), "20");
}
