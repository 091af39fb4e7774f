// Every fixed status bar field holds its longest text uncut, measured with the
// bar's own font, in English and in every language the program ships.

#include "LanguageTestUtil.h"
#include "MainFrameFixture.h"
#include "core/engine/ImageLimits.h"
#include "core/engine/RenderRequest.h"
#include "gui/preview/ProblemOverlay.h"

#include <wx/intl.h>
#include <wx/statusbr.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace
{

// The languages with a catalogue in the sources, "en" (the source texts)
// first.
std::vector<wxString> ShippedLanguages()
{
    // Read before the library starts: plain standard calls only.
    std::vector<wxString> languages{"en"};
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(TINTLATHE_SOURCE_DIR "/po", error))
        if (entry.path().extension() == ".po")
            languages.push_back(entry.path().stem().string());
    std::sort(languages.begin() + 1, languages.end());
    return languages;
}

struct LongestText
{
    StatusField field;
    wxString text;
};

// Every kind at once, the values of the largest image shared out among them
// (three a pixel; the widest short form of each); a band stops at its first
// error.
ProblemCounts LongestProblemCounts(int side)
{
    ProblemCounts counts;
    counts.wrapped = 3ULL * side * side / 4;
    counts.nan = counts.infinite = counts.notNumber = 9999999;  // "9999k"
    counts.errors = kRenderBands;
    return counts;
}

// The widest text each fixed field shows, in the current language.
std::vector<LongestText> LongestTexts()
{
    const int side = kMaxImageSide;
    const wxString mode = wxString(_("whole-image")).length() > wxString(_("per-pixel")).length()
                              ? _("whole-image")
                              : _("per-pixel");
    return {
        {kStatusMode, mode},
        {kStatusTime, wxString::Format(_("%ld ms"), 88888888L)},
        {kStatusSize, wxString::Format("%d x %d", side, side)},
        {kStatusWrapped, ProblemCountsText(LongestProblemCounts(side))},
        {kStatusInputs, wxString::Format(_("no BaseImage_%d"), 0) + ", " + wxString::Format(_("no BaseImage_%d"), 1)
                            + ", " + _("no table") + ", " + _("nt not finite")},
        {kStatusPointer, wxString::Format("(%d, %d)  %d %d %d", side - 1, side - 1, 255, 255, 255)},
        {kStatusCaret, wxString::Format("%s %ld, %s %ld", _("Ln"), 88888L, _("Col"), 8888L)},
    };
}

class StatusBarFit : public MainFrameFixture, public testing::WithParamInterface<wxString>
{
protected:
    void SetUp() override
    {
        // "en" has no catalogue: the source texts.
        if (GetParam() != "en")
        {
            ASSERT_TRUE(HasFontFor(GetParam()))
                << "no font for \"" << GetParam() << "\" is installed (scripts/install-deps.sh installs one)";
            ASSERT_TRUE(UseLanguage(GetParam()));
        }
        else
            UseLanguage(GetParam());
    }
    void TearDown() override
    {
        MainFrameFixture::TearDown();
        RestoreUsersLanguage();
    }

    // The room the generic bar gives a field's text: a margin each side, and
    // in the last field the size grip, as wide as the bar is high.
    static int TextRoom(wxStatusBar* bar, int field)
    {
        wxRect rect;
        if (!bar->GetFieldRect(field, rect))
            return 0;
        int room = rect.width - 2 * 2;
        if (field == bar->GetFieldsCount() - 1 && bar->HasFlag(wxSTB_SIZEGRIP))
            room -= bar->GetClientSize().y - 2;
        return room;
    }
};

}  // namespace

TEST_P(StatusBarFit, EveryFieldHoldsItsLongestText)
{
    Start();
    ASSERT_TRUE(WaitForImage());
    Pump(200);
    wxStatusBar* bar = frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetFieldsCount(), kStatusFieldCount);
    const int barWidth = bar->GetClientSize().x;
    const auto check = [&](StatusField field, bool whole) {
        const wxString text = bar->GetStatusText(field);
        const int needed = text.empty() ? 0 : bar->GetTextExtent(text).x;
        wxRect rect;
        ASSERT_TRUE(bar->GetFieldRect(field, rect));
        const wxString where = wxString::Format("field %d \"%s\" needs %d, has %d at %d..%d in a bar %d wide",
                                                static_cast<int>(field), text, needed, TextRoom(bar, field), rect.x,
                                                rect.GetRight(), barWidth);
        // A field pushed past the bar's end is cut however wide it is.
        EXPECT_LE(rect.GetRight(), barWidth) << where.utf8_str();
        if (whole && !text.empty())
        {
            EXPECT_LE(needed, TextRoom(bar, field)) << where.utf8_str();
        }
    };

    // Each at its longest while the others show what a first image left.
    const std::vector<LongestText> texts = LongestTexts();
    for (const LongestText& t : texts)
    {
        const wxString before = bar->GetStatusText(t.field);
        frame->SetStatusField(t.field, t.text);
        Pump(50);
        EXPECT_EQ(bar->GetStatusText(t.field), t.text);
        for (int field = kStatusNote + 1; field < kStatusFieldCount; ++field)
            check(static_cast<StatusField>(field), true);
        frame->SetStatusField(t.field, before);
    }

    // All at once they need more than the window's width: none may be pushed
    // off the bar; the widest give way, cut short with their text in a
    // tooltip.
    for (const LongestText& t : texts)
        frame->SetStatusField(t.field, t.text);
    Pump(50);
    for (const LongestText& t : texts)
        check(t.field, false);
}

TEST(StatusBarLanguages, EnglishAndAtLeastOneCatalogue)
{
    EXPECT_GE(ShippedLanguages().size(), 2u) << "no catalogue found under po/";
}

INSTANTIATE_TEST_SUITE_P(ShippedLanguages, StatusBarFit, testing::ValuesIn(ShippedLanguages()),
                         [](const testing::TestParamInfo<wxString>& info) { return info.param.ToStdString(); });
