/*
 * Checks how a file name template and an index become the name of one image in a sequence. A
 * template is split once into prefix, pattern, number width and offset, and NameFor then adds the
 * index to the offset and formats the sum into the pattern. The number's place comes from an
 * explicit placeholder such as %03d or, without one, from the digits that end the name before its
 * extension. Most tests run tables of template, index and expected name; the later ones look at
 * the derived fields and at what a second SetTemplate keeps or replaces.
 */
#include "core/files/NumberedFileName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace
{

struct NameCase
{
    const char* templateName;
    int32_t index;
    const char* expected;
};

// Each row builds its own NumberedFileName, so no row depends on the template before it. The
// failure text names template and index, since all rows share one check.
void CheckNames(const NameCase* begin, const NameCase* end)
{
    for (const NameCase* c = begin; c != end; ++c)
    {
        NumberedFileName name(c->templateName);
        EXPECT_EQ(name.NameFor(c->index), wxString(c->expected))
            << "template " << c->templateName << " index " << c->index;
    }
}

} // namespace

TEST(NumberedFileNameTest, NamesForIndices)
{
    // The number in the name is a start value: frame12 with index 3 gives 12 + 3 = 15. Its digit
    // count is a minimum width, so 12345 outgrows the four digits of output0000. Digits count only
    // directly before the last dot or at the end, which leaves frame7.tar.gz alone, and a dot in a
    // folder name such as dir.v2 starts no extension.
    const NameCase cases[] = {
        {"Samples/output0000.png", 0, "Samples/output0000.png"},
        {"Samples/output0000.png", 7, "Samples/output0007.png"},
        {"Samples/output0000.png", 12345, "Samples/output12345.png"},
        {"C:\\seq\\frame0100.bmp", 0, "C:\\seq\\frame0100.bmp"},
        {"C:\\seq\\frame0100.bmp", 5, "C:\\seq\\frame0105.bmp"},
        {"out%03d.jpg", 9, "out009.jpg"},
        {"Samples/DefaultImageA_2K.png", 0, "Samples/DefaultImageA_2K.png"},
        {"Samples/DefaultImageA_2K.png", 31, "Samples/DefaultImageA_2K.png"},
        {"None", 0, "None"},
        {"None", 5, "None"},
        {"run7_%02d.png", 3, "run7_03.png"},
        {"x00000.png", 42, "x00042.png"},
        {"plain.txt", 9, "plain.txt"},
        {"frame12", 3, "frame15"},
        {"frame7.tar.gz", 1, "frame7.tar.gz"},
        {"dir.v2/frame7", 2, "dir.v2/frame9"},
        // The explicit placeholder beats the trailing number.
        {"f%05d_12.png", 3, "f00003_12.png"},
        {"%05d", 65, "00065"},
        {"set3/img%01d.png", 12, "set3/img12.png"},
    };
    CheckNames(std::begin(cases), std::end(cases));
}

TEST(NumberedFileNameTest, PercentSignsThatAreNotAPlaceholderStayLiteral)
{
    // A placeholder needs the leading zero and a width from 1 to 18, so %d, %4d, %00d and %019d
    // stay text. In a%05d_%01d.png both would qualify, but the smaller width is searched first and
    // wins, leaving %05d literal.
    const NameCase cases[] = {
        {"100%.png", 3, "100%.png"},
        {"%s", 3, "%s"},
        {"%n", 3, "%n"},
        {"%s%n%x%p.png", 3, "%s%n%x%p.png"},
        {"%99999d", 3, "%99999d"},
        {"%d.png", 3, "%d.png"},
        {"%4d.png", 3, "%4d.png"},
        {"%00d.png", 3, "%00d.png"},
        {"%019d.png", 3, "%019d.png"},
        {"a%%b%04d", 7, "a%%b0007"},
        {"%s_%03d.png", 4, "%s_004.png"},
        // A literal percent before a trailing number: only the number moves.
        {"100%_0001.png", 2, "100%_0003.png"},
        {"50%0001.png", 6, "50%0007.png"},
        // Wider placeholders than %05d are still formatted, never by printf.
        {"w%07d.png", 12, "w0000012.png"},
        // The number that moves is the one the template was read for: the
        // trailing digits when there is no %01d ... %05d, and then a wider
        // placeholder before them stays literal.
        {"%07d_0001.png", 5, "%07d_0006.png"},
        {"take%02d_v3.png", 9, "take09_v3.png"},
        {"a%05d_%01d.png", 4, "a%05d_4.png"},
    };
    CheckNames(std::begin(cases), std::end(cases));
    // Eighteen is the widest placeholder: index 1 becomes 17 zeros and a 1.
    NumberedFileName wide("w%018d");
    EXPECT_EQ(wide.NameFor(1), wxString("w") + wxString(17, '0') + "1");
}

TEST(NumberedFileNameTest, NegativeAndExtremeIndices)
{
    const int32_t minIndex = std::numeric_limits<int32_t>::min();
    const int32_t maxIndex = std::numeric_limits<int32_t>::max();
    // The minus sign takes one place of the width: frame0010 with index -15 gives 10 - 15 = -5,
    // written in four characters as -005. With the smallest index, offset 1 gives -2147483647,
    // padded to 18 characters including the sign.
    const NameCase cases[] = {
        {"x0000.png", -7, "x-007.png"},
        {"f%03d", -5, "f-05"},
        {"f%01d", -5, "f-5"},
        {"frame0010.png", -15, "frame-005.png"},
        {"frame0010.png", -10, "frame0000.png"},
        {"f%02d", minIndex, "f-2147483648"},
        {"f%02d", maxIndex, "f2147483647"},
        // The offset and the index add in 64 bits.
        {"x999999999999999999.png", maxIndex, "x1000000002147483646.png"},
        {"x000000000000000001.png", minIndex, "x-00000002147483647.png"},
    };
    CheckNames(std::begin(cases), std::end(cases));
}

TEST(NumberedFileNameTest, DerivedFields)
{
    struct Case
    {
        const char* templateName;
        const char* prefix;
        const char* pattern;
        const char* extension;
        int64_t offset;
        // -1 means that the template holds no number; the pattern is then the template itself and
        // NameFor returns it for any index.
        int32_t digits;
    };
    // With an explicit placeholder the prefix runs up to and including its percent sign, hence
    // "out%", while a trailing number leaves the prefix without one. Only a trailing number sets
    // an offset; a placeholder starts at 0.
    const Case cases[] = {
        {"Samples/output0000.png", "Samples/output", "Samples/output%04d.png", "png", 0, 4},
        {"C:\\seq\\frame0100.bmp", "C:\\seq\\frame", "C:\\seq\\frame%04d.bmp", "bmp", 100, 4},
        {"out%03d.jpg", "out%", "out%03d.jpg", "jpg", 0, 3},
        {"Samples/DefaultImageA_2K.png", "Samples/DefaultImageA_2K",
         "Samples/DefaultImageA_2K.png", "png", 0, -1},
        {"None", "None", "None", "", 0, -1},
        {"frame12", "frame", "frame%02d", "", 12, 2},
        {"frame0001.", "frame", "frame%04d.", "", 1, 4},
        // The first width searched that occurs decides the fields.
        {"b%03d%01d.png", "b%03d%", "b%03d%01d.png", "png", 0, 1},
        // Only the last 18 digits of a longer run form the number.
        {"x1234567890123456789.png", "x1", "x1%018d.png", "png", 234567890123456789LL, 18},
        {"0000000000000000000000001", "0000000", "0000000%018d", "", 1, 18},
    };
    for (const Case& c : cases)
    {
        NumberedFileName name(c.templateName);
        EXPECT_EQ(name.GetTemplate(), wxString(c.templateName));
        EXPECT_EQ(name.GetPrefix(), wxString(c.prefix)) << c.templateName;
        EXPECT_EQ(name.GetPattern(), wxString(c.pattern)) << c.templateName;
        EXPECT_EQ(name.GetExtension(), wxString(c.extension)) << c.templateName;
        EXPECT_EQ(name.GetOffset(), c.offset) << c.templateName;
        EXPECT_EQ(name.GetDigits(), c.digits) << c.templateName;
    }
}

TEST(NumberedFileNameTest, LongRunsUseTheirLastEighteenDigits)
{
    // The leading 1 belongs to the prefix and the other 18 digits are the number, so adding 1
    // turns ...789 into ...790 behind an unchanged x1.
    NumberedFileName name("x1234567890123456789.png");
    EXPECT_EQ(name.NameFor(0), wxString("x1234567890123456789.png"));
    EXPECT_EQ(name.NameFor(1), wxString("x1234567890123456790.png"));
    // Of 23 nines, five stay in the prefix and 18 form the number. Adding 1 makes a 19-digit
    // number, and the carry does not reach the prefix: the name grows by one digit instead.
    NumberedFileName nines(wxString("a") + wxString(23, '9') + ".png");
    EXPECT_EQ(nines.GetPrefix(), wxString("a") + wxString(5, '9'));
    EXPECT_EQ(nines.NameFor(1), wxString("a") + wxString(5, '9') + "1000000000000000000.png");
}

TEST(NumberedFileNameTest, LongTemplatesWork)
{
    // Names far beyond usual path lengths must come through uncut in each of the three forms:
    // trailing number, placeholder and constant.
    const wxString folder = wxString(1500, 'd') + "/";
    NumberedFileName numbered(folder + "frame0003.png");
    EXPECT_EQ(numbered.NameFor(4), folder + "frame0007.png");
    NumberedFileName explicitPattern(folder + "frame%03d.png");
    EXPECT_EQ(explicitPattern.NameFor(4), folder + "frame004.png");
    const wxString constant = wxString(3000, 'c') + ".png";
    NumberedFileName plain(constant);
    EXPECT_EQ(plain.NameFor(4), constant);
}

TEST(NumberedFileNameTest, EmptyTemplateKeepsThePreviousPattern)
{
    // An empty template is stored as the template, but pattern, width and offset stay as they
    // were, so GetTemplate and NameFor disagree from here on.
    NumberedFileName name("a%02d.png");
    name.SetTemplate("");
    EXPECT_EQ(name.GetTemplate(), wxString());
    EXPECT_EQ(name.GetPattern(), wxString("a%02d.png"));
    EXPECT_EQ(name.NameFor(3), wxString("a03.png"));

    // The offset survives too: 10 + 1 gives 0011.
    NumberedFileName withOffset("b0010.png");
    withOffset.SetTemplate("");
    EXPECT_EQ(withOffset.NameFor(1), wxString("b0011.png"));

    // Without an earlier pattern there is nothing to keep, and every name is empty.
    NumberedFileName fresh;
    EXPECT_EQ(fresh.GetDigits(), -1);
    EXPECT_EQ(fresh.NameFor(5), wxString());
    fresh.SetTemplate("");
    EXPECT_EQ(fresh.NameFor(5), wxString());
}

TEST(NumberedFileNameTest, NewTemplateReplacesAllFields)
{
    NumberedFileName name("x0005.png");
    // A template without a number must also clear the old offset. If the 5 of x0005 were left
    // over, z%02d below would give z08 for index 3.
    name.SetTemplate("y.png");
    EXPECT_EQ(name.GetDigits(), -1);
    EXPECT_EQ(name.GetOffset(), 0);
    EXPECT_EQ(name.NameFor(3), wxString("y.png"));
    name.SetTemplate("z%02d.bmp");
    EXPECT_EQ(name.GetOffset(), 0);
    EXPECT_EQ(name.NameFor(3), wxString("z03.bmp"));
}

TEST(NumberedFileNameTest, PatternShownInAFieldLosesTheOffset)
{
    // The panels show the pattern and read it back as the next template.
    NumberedFileName name("C:\\seq\\frame0100.bmp");
    EXPECT_EQ(name.NameFor(5), wxString("C:\\seq\\frame0105.bmp"));
    // The pattern carries the width but not the start value 100, so read back as a template it
    // counts from 0 and index 5 gives 0005.
    name.SetTemplate(name.GetPattern());
    EXPECT_EQ(name.GetPattern(), wxString("C:\\seq\\frame%04d.bmp"));
    EXPECT_EQ(name.NameFor(5), wxString("C:\\seq\\frame0005.bmp"));
}
