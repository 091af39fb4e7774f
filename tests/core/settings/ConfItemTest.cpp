/*
 * Pins the text form of settings items and sections: an item writes its key, its escaped value and
 * a line feed, and a section wraps its items' lines between an opening line and an end marker.
 * Single items come first, with defaults, writing, parsing and a round trip over generated
 * strings. Sections follow, where a line that is read passes from the section to its registered
 * items, which the tests then inspect directly. Written text is compared with literals or a small
 * encoder here, so an error shared by writer and reader still shows.
 */
#include "core/settings/ConfItem.h"

#include "core/settings/RememberedPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// In the order of RememberedPaths::Values(): script, output, base image, table. "None" is the
// registered default and differs from the "NONE" of an item that was never defined.
const std::vector<wxString> allNone = {"None", "None", "None", "None"};


wxArrayString Lines(const std::vector<const char*>& texts)
{
    wxArrayString lines;
    for (const char* text : texts)
    {
        lines.Add(text);
    }
    return lines;
}

// How the plain format writes a value: line feeds as backslash n, nothing
// else changed.
wxString PlainEncoding(const wxString& value)
{
    // Backslashes stay single, so this form is ambiguous: a line feed and the two characters
    // backslash, n both come out as backslash n. Callers must leave out values where that matters.
    wxString text = value;
    text.Replace("\n", "\\n");
    return text;
}

// Every string of up to maxLength characters over the given alphabet.
std::vector<wxString> AllStrings(const std::wstring& alphabet, size_t maxLength)
{
    // Each round extends only the strings of the previous length, which lie in [from, to). Two
    // characters and maxLength 2 give 1 + 2 + 4 = 7 strings, the empty one included.
    std::vector<wxString> all = {wxString()};
    size_t from = 0;
    for (size_t length = 1; length <= maxLength; ++length)
    {
        // Fixed before the inner loops because they append to the same vector; testing against
        // all.size() there would keep finding new strings.
        const size_t to = all.size();
        for (size_t i = from; i < to; ++i)
        {
            for (wchar_t c : alphabet)
            {
                all.push_back(all[i] + wxUniChar(c));
            }
        }
        from = to;
    }
    return all;
}

} // namespace

TEST(ConfItemTest, NewItemHasNoneKeyAndValue)
{
    ConfItemSTR_cls item;
    EXPECT_EQ(item.key, "NONE");
    EXPECT_EQ(item.value, "NONE");
    EXPECT_EQ(item.GetValue(), "NONE");
}

TEST(ConfItemTest, DefineKeepsTheValueWhenGivenNone)
{
    ConfItemSTR_cls item;
    // An empty default replaces the key but leaves the value alone, so "NONE" stays here and "x"
    // survives the third call below.
    item.Define("A=", "");
    EXPECT_EQ(item.key, "A=");
    EXPECT_EQ(item.value, "NONE");
    item.Define("B=", "x");
    EXPECT_EQ(item.key, "B=");
    EXPECT_EQ(item.value, "x");
    item.Define("C=", "");
    EXPECT_EQ(item.key, "C=");
    EXPECT_EQ(item.value, "x");
}

TEST(ConfItemTest, RegisterAppliesDefaultsOnlyWhenAsked)
{
    ConfItemSTR_cls withDefaults;
    ConfItemSTR_cls keepsValue;
    keepsValue.value = "kept";
    ConfItemSTR_cls fresh;
    // The flag decides whether Register stores the default value; the key is set either way. The
    // items are declared before the lists that hold their addresses, so they outlive them.
    ConfItemList_cls on("a", true);
    ConfItemList_cls off("b", false);
    on.Register(&withDefaults, "K=", "None");
    off.Register(&keepsValue, "K=", "None");
    off.Register(&fresh, "L=", "None");
    EXPECT_EQ(withDefaults.value, "None");
    EXPECT_EQ(keepsValue.value, "kept");
    EXPECT_EQ(fresh.value, "NONE");
    EXPECT_EQ(fresh.key, "L=");
    ASSERT_EQ(off.items.size(), 2u);
    EXPECT_EQ(off.items[0], &keepsValue);
    EXPECT_EQ(off.items[1], &fresh);
}

TEST(ConfItemTest, ItemLines)
{
    struct Case
    {
        const wchar_t* value;
        const wchar_t* line;
    };
    // Only a run of backslashes directly before an n or a line feed is doubled, so other paths
    // stay readable. In C:\new\n2 both backslashes stand before an n and both are doubled. The
    // skip marker suppresses the line only when it is the whole value in exactly this case.
    const Case cases[] = {
        {L"None", L"K=None\n"},
        {L"", L"K=\n"},
        {L"/home/u/a b.txt", L"K=/home/u/a b.txt\n"},
        {L"a\nb\n", L"K=a\\nb\\n\n"},
        {L"!!SKIP!!", L""},
        {L" !!SKIP!!", L"K= !!SKIP!!\n"},
        {L"!!skip!!", L"K=!!skip!!\n"},
        // Backslashes not in front of an n are written as they are.
        {L"C:\\data\\x.png", L"K=C:\\data\\x.png\n"},
        {L"\\\\server\\share", L"K=\\\\server\\share\n"},
        {L"a\\", L"K=a\\\n"},
        {L"\\N", L"K=\\N\n"},
        // In front of an n or a line feed they are doubled.
        {L"C:\\new\\n2", L"K=C:\\\\new\\\\n2\n"},
        {L"\\\\nas", L"K=\\\\\\\\nas\n"},
        {L"a\\\nb", L"K=a\\\\\\nb\n"},
        {L"x\rn", L"K=x\rn\n"},
    };
    for (const Case& c : cases)
    {
        ConfItemSTR_cls item;
        item.Define("K=", "x");
        // Assigned directly because Define ignores an empty value, and one of the cases is empty.
        item.value = c.value;
        EXPECT_EQ(item.ToText(), wxString(c.line)) << wxString(c.value);
    }
}

TEST(ConfItemTest, ParseLineTakesOnlyItsOwnLines)
{
    struct Case
    {
        const wchar_t* line;
        bool taken;
        const wchar_t* value;
    };
    // Reading halves a run of backslashes before an n, and an odd one left over joins the n to
    // form a line feed: three backslashes and n give one backslash and a line feed, four give two
    // backslashes and a plain n. The key must stand at the start of the line in the same case, and
    // a refused line leaves "old" in place.
    const Case cases[] = {
        {L"K=abc", true, L"abc"},
        {L"K=", true, L""},
        {L"K=!!SKIP!!", true, L"!!SKIP!!"},
        {L"K=K=x", true, L"K=x"},
        {L"K=a\\nb", true, L"a\nb"},
        {L"K=\\n", true, L"\n"},
        {L"K=C:\\data\\x", true, L"C:\\data\\x"},
        {L"K=C:\\\\new", true, L"C:\\new"},
        {L"K=\\\\\\n", true, L"\\\n"},
        {L"K=\\\\\\\\nas", true, L"\\\\nas"},
        {L"K=\\\\server", true, L"\\\\server"},
        {L"K=x\r", true, L"x\r"},
        {L"K", false, L"old"},
        {L"", false, L"old"},
        {L"k=abc", false, L"old"},
        {L"Other=abc", false, L"old"},
        // A key inside another item's value is not this item's line.
        {L" K=abc", false, L"old"},
        {L"L=/home/K=/x", false, L"old"},
    };
    for (const Case& c : cases)
    {
        ConfItemSTR_cls item;
        item.Define("K=", "old");
        EXPECT_EQ(item.ParseLine(c.line), c.taken) << wxString(c.line);
        EXPECT_EQ(item.value, wxString(c.value)) << wxString(c.line);
    }
}

TEST(ConfItemTest, EveryValueReadsBackExactly)
{
    // Four characters up to length 7 make 21845 strings, which covers each short mix of
    // backslashes, n and line feeds that the escaping has to tell apart.
    std::vector<wxString> values = AllStrings(L"\\n\na", 7);
    // Longer values, among them texts equal to section markers and to the default, which must come
    // back as ordinary values.
    const wchar_t* extra[] = {
        L"C:\\new\\n2", L"\\\\nas", L"a\\", L"\\", L"line one\nline two", L"\n\n",
        L"D:\\Bilder\\neu\\näh.png", L"\\\\server\\share\\n", L"x\r\ny", L"tab\there",
        L"-EndConfItem", L"\n-EndConfItem", L"-BeginConfItemclsFrameMain", L"None", L"",
    };
    for (const wchar_t* value : extra)
    {
        values.push_back(value);
    }
    for (const wxString& value : values)
    {
        ConfItemSTR_cls item;
        item.Define("Key=", "before");
        item.value = value;
        const wxString text = item.ToText();
        ASSERT_TRUE(text.EndsWith("\n")) << value;
        const wxString line = text.Left(text.length() - 1);
        // The line must stay one line in the file.
        EXPECT_EQ(line.Find('\n'), wxNOT_FOUND) << value;
        // Starts from a value that is not in the list, so a line that was accepted but not stored
        // shows up as a difference.
        ConfItemSTR_cls reader;
        reader.Define("Key=", "other");
        EXPECT_TRUE(reader.ParseLine(line)) << value;
        EXPECT_EQ(reader.value, value) << line;
    }
}

TEST(ConfItemTest, PlainFormatStillReadsTheSame)
{
    // Values without a backslash in front of an n or a line feed: written
    // exactly as the plain format writes them, and read back from that
    // form. A single backslash before n reads as a line feed, as before.
    for (const wxString& value : AllStrings(L"\\n\nab", 6))
    {
        // In these values the item doubles the backslash while PlainEncoding leaves it single, so
        // the two texts differ by design. A backslash at the end or before a or b stays in the
        // comparison.
        if (value.Find("\\n") != wxNOT_FOUND || value.Find("\\\n") != wxNOT_FOUND)
        {
            continue;
        }
        ConfItemSTR_cls item;
        item.Define("K=", "x");
        item.value = value;
        EXPECT_EQ(item.ToText(), "K=" + PlainEncoding(value) + "\n") << value;
        ConfItemSTR_cls reader;
        reader.Define("K=", "x");
        reader.ParseLine("K=" + PlainEncoding(value));
        EXPECT_EQ(reader.value, value) << value;
    }
    ConfItemSTR_cls reader;
    reader.Define("K=", "x");
    reader.ParseLine("K=C:\\new");
    // The \n in this literal is a line feed, so the value read is C:, a line feed and ew.
    EXPECT_EQ(reader.value, "C:\new");
}

TEST(ConfItemTest, SectionTextOfTheMainWindow)
{
    RememberedPaths main;
    EXPECT_EQ(main.section.ToText(),
              "-BeginConfItemclsFrameMain\n"
              "LastOpenedScript=None\n"
              "LastOpendOutput=None\n"
              "LastOpendBaseImage=None\n"
              "LastOpendTable=None\n"
              "-EndConfItem\n");
    // The skipped item loses its whole line, key included, while the other lines keep their order.
    main.output.value = "!!SKIP!!";
    main.table.value = "/t/a\nb";
    EXPECT_EQ(main.section.ToText(),
              "-BeginConfItemclsFrameMain\n"
              "LastOpenedScript=None\n"
              "LastOpendBaseImage=None\n"
              "LastOpendTable=/t/a\\nb\n"
              "-EndConfItem\n");
}

TEST(ConfItemTest, EmptySectionText)
{
    ConfItemList_cls section("S", true);
    // The section name follows the opening marker without a separator, and both marker lines are
    // written even when nothing is registered.
    EXPECT_EQ(section.ToText(), "-BeginConfItemS\n-EndConfItem\n");
}

TEST(ConfItemTest, ReadBlock)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> lines;
        size_t start;
        bool opened;
        // The index after the call: the line of the end marker, the last line if no marker
        // follows, or the unchanged start if no block opens there. A caller that then steps on by
        // one continues behind the block.
        size_t end;
        std::vector<wxString> values;
    };
    // Both marker lines must match as a whole, so a trailing CR, a space or a longer name makes
    // them ordinary text. Inside a block unknown lines are passed over, and a repeated key
    // overwrites the earlier value even with an empty one.
    const Case cases[] = {
        {"whole block",
         {"-BeginConfItemclsFrameMain", "LastOpenedScript=/s", "LastOpendOutput=/o", "LastOpendBaseImage=/b",
          "LastOpendTable=/t", "-EndConfItem", "LastOpendTable=after"},
         0, true, 5, {"/s", "/o", "/b", "/t"}},
        {"not at the opening line",
         {"-BeginConfItemclsFrameMain", "LastOpenedScript=/s", "-EndConfItem"}, 1, false, 1, allNone},
        {"other section", {"-BeginConfItemOther", "LastOpenedScript=/s", "-EndConfItem"}, 0, false, 0, allNone},
        {"name longer", {"-BeginConfItemclsFrameMainX", "LastOpenedScript=/s"}, 0, false, 0, allNone},
        {"name shorter", {"-BeginConfItemclsFrameMai", "LastOpenedScript=/s"}, 0, false, 0, allNone},
        {"opening line with CR", {"-BeginConfItemclsFrameMain\r", "LastOpenedScript=/s"}, 0, false, 0, allNone},
        {"opening line with space", {"-BeginConfItem clsFrameMain", "LastOpenedScript=/s"}, 0, false, 0, allNone},
        {"no end marker",
         {"-BeginConfItemclsFrameMain", "LastOpenedScript=/s", "junk", "LastOpendTable=/t"},
         0, true, 3, {"/s", "None", "None", "/t"}},
        {"end marker with CR is no end",
         {"-BeginConfItemclsFrameMain", "-EndConfItem\r", "LastOpendTable=/t"}, 0, true, 2,
         {"None", "None", "None", "/t"}},
        {"empty block", {"-BeginConfItemclsFrameMain", "-EndConfItem", "LastOpendTable=/t"}, 0, true, 1, allNone},
        {"opening line last", {"x", "-BeginConfItemclsFrameMain"}, 1, true, 1, allNone},
        {"later line of a block wins",
         {"-BeginConfItemclsFrameMain", "LastOpenedScript=/1", "LastOpenedScript=", "-EndConfItem"}, 0, true, 3,
         {"", "None", "None", "None"}},
        {"index past the end", {"-BeginConfItemclsFrameMain"}, 1, false, 1, allNone},
    };
    for (const Case& c : cases)
    {
        RememberedPaths main;
        size_t index = c.start;
        EXPECT_EQ(main.section.ReadBlock(Lines(c.lines), index), c.opened) << c.name;
        EXPECT_EQ(index, c.end) << c.name;
        EXPECT_EQ(main.Values(), c.values) << c.name;
    }
}

TEST(ConfItemTest, SectionParseLineOffersTheLineToEveryItem)
{
    ConfItemSTR_cls first;
    ConfItemSTR_cls second;
    ConfItemSTR_cls other;
    ConfItemList_cls section("S", true);
    // Two items share a key with another item between them, so the test fails if the section stops
    // at the first item that takes the line.
    section.Register(&first, "Same=", "a");
    section.Register(&other, "Other=", "b");
    section.Register(&second, "Same=", "c");
    EXPECT_TRUE(section.ParseLine("Same=x"));
    EXPECT_EQ(first.value, "x");
    EXPECT_EQ(other.value, "b");
    EXPECT_EQ(second.value, "x");
    EXPECT_FALSE(section.ParseLine("Nothing=y"));
    EXPECT_EQ(first.value, "x");
    EXPECT_EQ(other.value, "b");
}
