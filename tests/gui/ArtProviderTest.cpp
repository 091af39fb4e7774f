#include "gui/app/MyArtProvider.h"
#include "gui/app/ThemeIcons.h"

#include "../TempDir.h"

#include <wx/artprov.h>
#include <wx/bitmap.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/image.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

// The provider with its bitmap creation opened up, so a test can tell its
// own answer apart from the toolkit's built-in icons.
class OpenArtProvider : public MyArtProvider
{
public:
    using MyArtProvider::CreateBitmap;
};

// Pushes a provider on the toolkit's stack for one test and removes it
// afterwards (which also empties the toolkit's bitmap cache).
class ArtProvider : public testing::Test
{
protected:
    void SetUp() override
    {
        provider = new OpenArtProvider;
        wxArtProvider::Push(provider);
    }
    void TearDown() override { wxArtProvider::Delete(provider); }

    OpenArtProvider* provider = nullptr;
};

// Runs in another working directory and comes back, also on failure.
class WorkingDirectory
{
public:
    explicit WorkingDirectory(const wxString& path) : previous(wxGetCwd()) { ok = wxSetWorkingDirectory(path); }
    ~WorkingDirectory() { wxSetWorkingDirectory(previous); }
    bool ok = false;

private:
    wxString previous;
};

// Every icon with the size the window layout relies on: ribbon tools 32,
// the 24 x 24 link toggle at the default size, the search icon big enough
// to be reduced.
const struct
{
    const char* id;
    const char* file;
    int size;
} kIcons[] = {
    {kArtNew, "New.png", 32},
    {kArtOpenFile, "OpenFile.png", 32},
    {kArtOpenFile0, "OpenFile0.png", 32},
    {kArtOpenFile1, "OpenFile1.png", 32},
    {kArtRefresh, "Refresh.png", 32},
    {kArtSaveFile, "SaveFile.png", 32},
    {kArtSaveFileAs, "SaveFileAs.png", 32},
    {kArtImageSequence, "ImgSequence.png", 32},
    {kArtSaveSequence, "SaveSequence.png", 32},
    {kArtImage, "Image.png", 32},
    {kArtTable, "Table.png", 32},
    {kArtLinked, "Linked.png", 24},
    {kArtUnlinked, "UnLinked.png", 24},
    {kArtSearch, "Search.png", 48},
};

wxImage IconFile(const char* file)
{
    wxImage image;
    image.LoadFile(wxString("Resource/ICONS/") + file, wxBITMAP_TYPE_PNG);
    return image;
}

// Alpha everywhere and colour wherever a pixel is visible; the colour of a
// fully transparent pixel does not survive the trip through a bitmap.
::testing::AssertionResult SamePixels(const wxImage& expected, const wxImage& actual)
{
    if (expected.GetSize() != actual.GetSize())
        return ::testing::AssertionFailure() << "size " << actual.GetWidth() << "x" << actual.GetHeight();
    if (!actual.HasAlpha())
        return ::testing::AssertionFailure() << "no alpha";
    for (int y = 0; y < expected.GetHeight(); ++y)
        for (int x = 0; x < expected.GetWidth(); ++x)
        {
            const int alpha = expected.GetAlpha(x, y);
            if (actual.GetAlpha(x, y) != alpha
                || (alpha > 0
                    && (actual.GetRed(x, y) != expected.GetRed(x, y) || actual.GetGreen(x, y) != expected.GetGreen(x, y)
                        || actual.GetBlue(x, y) != expected.GetBlue(x, y))))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " differs";
        }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(ArtProvider, EveryProgramIdGivesItsFileAtTheDefaultSize)
{
    for (const auto& icon : kIcons)
    {
        const wxImage file = IconFile(icon.file);
        ASSERT_TRUE(file.IsOk()) << icon.file;
        EXPECT_EQ(file.GetSize(), wxSize(icon.size, icon.size)) << icon.file;
        EXPECT_TRUE(file.HasAlpha()) << icon.file;

        const wxBitmap bitmap = wxArtProvider::GetBitmap(icon.id, kArtClient);
        ASSERT_TRUE(bitmap.IsOk()) << icon.id;
        EXPECT_EQ(bitmap.GetSize(), file.GetSize()) << icon.id;
        // Our picture, not the toolkit's icon of the same name.
        EXPECT_TRUE(SamePixels(file, bitmap.ConvertToImage())) << icon.id;
    }
}

TEST_F(ArtProvider, RefreshAtTheDefaultSizeIsTheFileUnchanged)
{
    const wxBitmap bitmap = wxArtProvider::GetBitmap("wxART_REFRESH", "wxART_OTHER_C", wxDefaultSize);
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_TRUE(SamePixels(IconFile("Refresh.png"), bitmap.ConvertToImage()));
    // Asking for the file's own size is the same as asking for none.
    const wxBitmap same = wxArtProvider::GetBitmap(kArtRefresh, kArtClient, wxSize(32, 32));
    ASSERT_TRUE(same.IsOk());
    EXPECT_TRUE(SamePixels(IconFile("Refresh.png"), same.ConvertToImage()));
}

TEST_F(ArtProvider, SearchAt24IsTheFileWithEachTwoByTwoBlockAveraged)
{
    const wxImage file = IconFile("Search.png");
    ASSERT_EQ(file.GetSize(), wxSize(48, 48));
    wxImage expected(24, 24);
    expected.SetAlpha();
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
        {
            auto mean = [&](unsigned char (wxImage::*channel)(int, int) const)
            {
                return static_cast<unsigned char>(((file.*channel)(2 * x, 2 * y) + (file.*channel)(2 * x + 1, 2 * y)
                                                   + (file.*channel)(2 * x, 2 * y + 1)
                                                   + (file.*channel)(2 * x + 1, 2 * y + 1))
                                                  / 4);
            };
            expected.SetRGB(x, y, mean(&wxImage::GetRed), mean(&wxImage::GetGreen), mean(&wxImage::GetBlue));
            expected.SetAlpha(x, y, mean(&wxImage::GetAlpha));
        }

    const wxBitmap bitmap = wxArtProvider::GetBitmap(kArtSearch, kArtClient, wxSize(24, 24));
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetSize(), wxSize(24, 24));
    EXPECT_TRUE(SamePixels(expected, bitmap.ConvertToImage()));
    // The provider itself does the reduction, not the toolkit after it.
    const wxBitmap own = provider->CreateBitmap(kArtSearch, kArtClient, wxSize(24, 24));
    ASSERT_TRUE(own.IsOk());
    EXPECT_EQ(own.GetSize(), wxSize(24, 24));
}

TEST_F(ArtProvider, OnlyTheExactIdIsMatchedAndTheClientDoesNotMatter)
{
    const struct
    {
        const char* id;
        bool ours;
    } cases[] = {
        {"wxART_NEW", true},        {"wxart_new", false}, {"WXART_NEW", false},    {"wxART_NEW ", false},
        {"wxART_NE", false},        {"", false},          {"wxART_DELETE", false}, {"wxART_SEARCH", true},
        {"wxART_OPEN_FILE_1", true}, {"wxART_OPEN_FILE_2", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(provider->CreateBitmap(c.id, kArtClient, wxDefaultSize).IsOk(), c.ours) << "'" << c.id << "'";
        EXPECT_EQ(provider->CreateBitmap(c.id, wxART_TOOLBAR, wxDefaultSize).IsOk(), c.ours) << "'" << c.id << "'";
    }
}

TEST_F(ArtProvider, AnotherWorkingDirectoryLeavesTheProgramIdsWithoutIcons)
{
    TempDir folder;
    WorkingDirectory inside(folder.Path());
    ASSERT_TRUE(inside.ok);
    for (const auto& icon : kIcons)
    {
        EXPECT_FALSE(provider->CreateBitmap(icon.id, kArtClient, wxDefaultSize).IsOk()) << icon.id;
        // Never a resampled invalid image either.
        EXPECT_FALSE(provider->CreateBitmap(icon.id, kArtClient, wxSize(24, 24)).IsOk()) << icon.id;
    }
}

TEST_F(ArtProvider, UnreadableFilesGiveNoIconAndAnyImageFormatIsRead)
{
    TempDir folder;
    const std::filesystem::path icons = folder.path / "Resource" / "ICONS";
    std::filesystem::create_directories(icons / "Table.png");  // a folder, not a file
    {
        wxFFile garbage(wxString((icons / "Refresh.png").string()), "wb");
        garbage.Write("no image here", 13);
    }
    // A BMP under the PNG name: the loader goes by the content.
    wxImage bmp(6, 4);
    bmp.SetRGB(wxRect(0, 0, 6, 4), 10, 20, 30);
    ASSERT_TRUE(bmp.SaveFile(wxString((icons / "Image.png").string()), wxBITMAP_TYPE_BMP));

    WorkingDirectory inside(folder.Path());
    ASSERT_TRUE(inside.ok);
    EXPECT_FALSE(provider->CreateBitmap(kArtTable, kArtClient, wxDefaultSize).IsOk());
    EXPECT_FALSE(provider->CreateBitmap(kArtRefresh, kArtClient, wxDefaultSize).IsOk());
    EXPECT_FALSE(provider->CreateBitmap(kArtRefresh, kArtClient, wxSize(16, 16)).IsOk());
    const wxBitmap image = provider->CreateBitmap(kArtImage, kArtClient, wxDefaultSize);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetSize(), wxSize(6, 4));
    const wxBitmap half = provider->CreateBitmap(kArtImage, kArtClient, wxSize(3, 2));
    ASSERT_TRUE(half.IsOk());
    EXPECT_EQ(half.ConvertToImage().GetRed(1, 1), 10);
}

TEST(ThemeIcons, InvertedLightnessTurnsDarkInkLightAndKeepsHueAndAlpha)
{
    const struct
    {
        unsigned char in[3];
        unsigned char out[3];
    } cases[] = {
        {{38, 50, 56}, {199, 211, 217}},     // the icons' ink: light grey-blue
        {{227, 242, 253}, {2, 17, 28}},      // the magnifier's glass: dark blue
        {{229, 57, 53}, {202, 30, 26}},      // the broken link's red stays red
        {{0, 0, 0}, {255, 255, 255}},
        {{128, 128, 128}, {127, 127, 127}},  // the middle stays the middle
    };
    wxImage image(static_cast<int>(std::size(cases)), 1);
    image.InitAlpha();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        image.SetRGB(static_cast<int>(i), 0, cases[i].in[0], cases[i].in[1], cases[i].in[2]);
        image.SetAlpha(static_cast<int>(i), 0, static_cast<unsigned char>(40 * i));
    }
    InvertLightness(image);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const int x = static_cast<int>(i);
        EXPECT_EQ(wxColour(image.GetRed(x, 0), image.GetGreen(x, 0), image.GetBlue(x, 0)),
                  wxColour(cases[i].out[0], cases[i].out[1], cases[i].out[2]))
            << i;
        EXPECT_EQ(image.GetAlpha(x, 0), 40 * i) << i;
    }
}
