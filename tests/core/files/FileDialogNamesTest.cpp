#include "core/files/FileDialogNames.h"

#include <wx/filename.h>

#include <gtest/gtest.h>

namespace
{

const char kImageWildcard[] = "Image file (*.png,*.jpg,*.bmp)|*.png;*.jpg;*.bmp";

// "a/b" with the platform's folder separator.
wxString Native(wxString path)
{
    path.Replace("/", wxString(wxFileName::GetPathSeparator()));
    return path;
}

}  // namespace

TEST(FileDialogNames, PatternsMatchEveryLetterCase)
{
    const struct
    {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"*.jpg", "*.[jJ][pP][gG]"},
        {"*.JPG", "*.[jJ][pP][gG]"},
        {"*.png;*.jpg;*.bmp", "*.[pP][nN][gG];*.[jJ][pP][gG];*.[bB][mM][pP]"},
        {"*", "*"},
        {"*.*", "*.*"},
        {"*.tar.gz", "*.[tT][aA][rR].[gG][zZ]"},
        {"img?.t2", "[iI][mM][gG]?.[tT]2"},
        // Bracket expressions already there stay as written.
        {"*.[jJ]pg", "*.[jJ][pP][gG]"},
        {"*.[a-z]x", "*.[a-z][xX]"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaseInsensitivePattern(c.pattern), wxString(c.expected)) << c.pattern;
}

TEST(FileDialogNames, WildcardKeepsDescriptionsAndCountsFilters)
{
    const struct
    {
        const char* wildcard;
        const char* expected;
        int filters;
    } cases[] = {
        {kImageWildcard, "Image file (*.png,*.jpg,*.bmp)|*.[pP][nN][gG];*.[jJ][pP][gG];*.[bB][mM][pP]", 1},
        {"Text file (*.txt)|*.txt|All file|*", "Text file (*.txt)|*.[tT][xX][tT]|All file|*", 2},
        {"*.txt", "*.[tT][xX][tT]", 1},
        {"*", "*", 1},
        {"", "", 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CaseInsensitiveWildcard(c.wildcard), wxString(c.expected)) << c.wildcard;
        EXPECT_EQ(WildcardFilterCount(c.wildcard), c.filters) << c.wildcard;
    }
}

TEST(FileDialogNames, ExtensionsOfAllFiltersInLowerCase)
{
    EXPECT_EQ(WildcardExtensions(kImageWildcard), (std::vector<wxString>{"png", "jpg", "bmp"}));
    EXPECT_EQ(WildcardExtensions("Text|*.TXT|All file|*"), (std::vector<wxString>{"txt"}));
    EXPECT_EQ(WildcardExtensions("A|*.png|B|*.PNG; *.jpeg"), (std::vector<wxString>{"png", "jpeg"}));
    // Patterns that are no plain extension name none.
    EXPECT_TRUE(WildcardExtensions("All|*;*.*;*.t?t;*.[pP]ng;a.png;*.tar.gz").empty());
    EXPECT_TRUE(WildcardExtensions("").empty());
}

// GTK offers "one.JPG" with only "one" selected; what the user types there
// comes back followed by ".JPG".
TEST(FileDialogNames, SaveAnswerMeansTheNameAsTyped)
{
    const std::vector<wxString> images = WildcardExtensions(kImageWildcard);
    const struct
    {
        const char* answered;
        const char* offered;
        const char* expected;
    } cases[] = {
        // Typed over the stem with an extension of its own.
        {"/d/one.png.JPG", "one.JPG", "/d/one.png"},
        {"/d/one.PNG.JPG", "one.JPG", "/d/one.PNG"},
        {"/d/one.jpg.JPG", "one.JPG", "/d/one.jpg"},
        {"/d/my picture.bmp.png", "old name.png", "/d/my picture.bmp"},
        {"/d/a.b.png.jpg", "x.jpg", "/d/a.b.png"},
        {"/d/sub dir/two.png.JPG", "one.JPG", "/d/sub dir/two.png"},
        {"one.png.JPG", "one.JPG", "one.png"},
        // A new stem keeps the offered extension.
        {"/d/two.JPG", "one.JPG", "/d/two.JPG"},
        // The offered name taken back, even a doubled one.
        {"/d/one.JPG", "one.JPG", "/d/one.JPG"},
        {"/d/x.png.JPG", "x.png.JPG", "/d/x.png.JPG"},
        // The whole name typed anew.
        {"/d/one.png", "one.JPG", "/d/one.png"},
        {"/d/name", "one.JPG", "/d/name"},
        {"/d/a.b.c", "one.JPG", "/d/a.b.c"},
        // The inner part is no known extension, or not followed by exactly
        // the offered extension: typed that way on purpose.
        {"/d/a.b.c.JPG", "one.JPG", "/d/a.b.c.JPG"},
        {"/d/v1.2.JPG", "one.JPG", "/d/v1.2.JPG"},
        {"/d/one.png.jpg", "one.JPG", "/d/one.png.jpg"},
        {"/d/.png.JPG", "one.JPG", "/d/.png.JPG"},
        // Nothing offered, or an offered name without an extension: GTK
        // selected all of it.
        {"/d/one.png.JPG", "", "/d/one.png.JPG"},
        {"/d/one.png", "name", "/d/one.png"},
        {"/d/name", "name", "/d/name"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(SavePathAsTyped(Native(c.answered), c.offered, images), Native(c.expected))
            << c.answered << " over " << c.offered;
    }
    // Only the dialog's own extensions count.
    const std::vector<wxString> scripts = WildcardExtensions("Script file (*.txt)|*.txt");
    EXPECT_EQ(SavePathAsTyped("/d/a.png.txt", "a.txt", scripts), Native("/d/a.png.txt"));
    EXPECT_EQ(SavePathAsTyped("/d/b.TXT.txt", "a.txt", scripts), Native("/d/b.TXT"));
}
