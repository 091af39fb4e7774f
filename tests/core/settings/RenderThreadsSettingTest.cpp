/*
 * Covers the optional thread count that is stored as one more item in the section of the
 * remembered paths. A chosen count is written as a line and read back through the section, while
 * automatic, reported as 0, writes no line. For rendering, automatic resolves to one less than the
 * number passed in, but at least 1.
 */
#include "core/settings/RememberedPaths.h"
#include "core/settings/RenderThreadsSetting.h"

#include <gtest/gtest.h>

namespace
{

struct Settings
{
    RememberedPaths paths;
    RenderThreadsSetting threads;
    // Runs after both members are built, so the section exists when the setting registers in it.
    Settings() { threads.RegisterIn(paths.section); }
};

const char kUntouched[] = "-BeginConfItemclsFrameMain\n"
                          "LastOpenedScript=None\n"
                          "LastOpendOutput=None\n"
                          "LastOpendBaseImage=None\n"
                          "LastOpendTable=None\n"
                          "-EndConfItem\n";

}  // namespace

TEST(RenderThreadsSetting, NothingChosenWritesNothingAndLeavesTheWindowACore)
{
    Settings settings;
    EXPECT_EQ(settings.paths.section.ToText(), kUntouched);
    EXPECT_EQ(settings.threads.Chosen(), 0);
    EXPECT_EQ(settings.threads.ForRender(15), 14);
    EXPECT_EQ(settings.threads.ForRender(2), 1);
    EXPECT_EQ(settings.threads.ForRender(1), 1);
}

TEST(RenderThreadsSetting, AChosenNumberIsKeptAndReadBack)
{
    Settings settings;
    settings.threads.Choose(6);
    EXPECT_EQ(settings.threads.ForRender(15), 6);
    const wxString text = settings.paths.section.ToText();
    EXPECT_NE(text.find("RenderThreads=6\n"), wxString::npos) << text;

    Settings again;
    // wxSplit treats a backslash before the separator as an escape; this text holds none.
    wxArrayString lines = wxSplit(text, '\n');
    size_t index = 0;
    ASSERT_TRUE(again.paths.section.ReadBlock(lines, index));
    EXPECT_EQ(again.threads.Chosen(), 6);

    // Back to automatic: the line goes again.
    again.threads.Choose(0);
    EXPECT_EQ(again.paths.section.ToText(), kUntouched);
}

TEST(RenderThreadsSetting, ValuesThatAreNoCountMeanAutomatic)
{
    // The section accepts each of these lines, but the number is refused: empty, zero, negative,
    // not whole, or too large, with 1025 already over the limit.
    for (const char* value : {"", "0", "-3", "eight", "4.5", "1025", "99999999999999"})
    {
        SCOPED_TRACE(value);
        Settings settings;
        ASSERT_TRUE(settings.paths.section.ParseLine(wxString("RenderThreads=") + value));
        EXPECT_EQ(settings.threads.Chosen(), 0);
        EXPECT_EQ(settings.threads.ForRender(8), 7);
    }
}
