/*
 * Checks an on/off setting kept as a line of text in a section. Settings registers the setting
 * with the section, and the tests then work from both sides: they switch it and read ToText, or
 * feed text through ReadBlock or ParseLine and ask IsOn.
 */
#include "core/settings/RememberedPaths.h"
#include "core/settings/WatchScriptFileSetting.h"

#include <gtest/gtest.h>

namespace
{

struct Settings
{
    RememberedPaths paths;
    WatchScriptFileSetting watch;
    Settings() { watch.RegisterIn(paths.section); }
};

}  // namespace

TEST(WatchScriptFileSetting, OnUntilTurnedOffAndOnlyOffIsWritten)
{
    Settings settings;
    EXPECT_TRUE(settings.watch.IsOn());
    EXPECT_EQ(settings.paths.section.ToText().find("WatchScriptFile"), wxString::npos);

    settings.watch.SetOn(false);
    const wxString text = settings.paths.section.ToText();
    EXPECT_NE(text.find("WatchScriptFile=0\n"), wxString::npos) << text;

    Settings again;
    wxArrayString lines = wxSplit(text, '\n');
    size_t index = 0;
    ASSERT_TRUE(again.paths.section.ReadBlock(lines, index));
    EXPECT_FALSE(again.watch.IsOn());
    // Turning it on again has to drop the line that was read in, not rewrite it with another
    // value.
    again.watch.SetOn(true);
    EXPECT_EQ(again.paths.section.ToText().find("WatchScriptFile"), wxString::npos);
}

TEST(WatchScriptFileSetting, OnlyZeroTurnsItOff)
{
    const struct
    {
        const char* value;
        // Blanks around the 0 do not matter, but "00" leaves it on, so a numeric value of zero is
        // not enough.
        bool on;
    } cases[] = {{"0", false}, {" 0 ", false}, {"1", true}, {"", true}, {"off?", true}, {"00", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        Settings settings;
        ASSERT_TRUE(settings.paths.section.ParseLine(wxString("WatchScriptFile=") + c.value));
        EXPECT_EQ(settings.watch.IsOn(), c.on);
    }
}
