/*
 * Checks what a link on the about page leads to: a relative link is resolved against the page's
 * folder, and an address with a scheme stays as it is. One test uses a fixed table; the other
 * collects the links from the real page in the source tree and looks for their files on disk.
 */
#include "core/view/AboutLinks.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/regex.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

TEST(AboutLinks, TargetsResolveAgainstThePageFolder)
{
    const struct
    {
        const char* href;
        const char* target;
    } cases[] = {
        {"../docs/script-guide.md", "/opt/t/docs/script-guide.md"},
        {"guide.md", "/opt/t/Resource/guide.md"},
        {"./a/../b.htm", "/opt/t/Resource/b.htm"},
        {"https://example.org/x?y=1", "https://example.org/x?y=1"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AboutLinkTarget(c.href, "/opt/t/Resource"), c.target) << c.href;
    EXPECT_TRUE(IsWebAddress("http://a"));
    EXPECT_FALSE(IsWebAddress("../docs/script-guide.md"));
}

TEST(AboutLinks, EveryLocalLinkOnThePageLeadsToAFile)
{
    std::ifstream file(TINTLATHE_SOURCE_DIR "/Resource/about.htm", std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::string page = bytes.str();
    // A page that could not be read has no links to check, so the test stops here.
    ASSERT_FALSE(page.empty());
    const wxFileName folder = wxFileName::DirName(TINTLATHE_SOURCE_DIR "/Resource");
    wxRegEx href("href=\"([^\"]*)\"");
    wxString rest = wxString::FromUTF8(page);
    int links = 0;
    while (href.Matches(rest))
    {
        const wxString target = AboutLinkTarget(href.GetMatch(rest, 1), folder.GetPath());
        if (!IsWebAddress(target))
        {
            EXPECT_TRUE(wxFileExists(target)) << target;
            ++links;
        }
        size_t start = 0;
        size_t length = 0;
        // Group 0 is the whole match, with start counted from the beginning of rest. Cutting rest
        // behind it moves on to the next link; otherwise the loop would find the same one for
        // ever.
        href.GetMatch(&start, &length, 0);
        rest = rest.Mid(start + length);
    }
    EXPECT_GE(links, 1);  // the script guide
}
