#include "ImageTestUtil.h"
#include "imageio/SaveImage.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/mstream.h>

#include <gtest/gtest.h>

namespace
{

std::string FirstBytes(const wxString& path, size_t count)
{
    wxFFile file(path, "rb");
    std::string bytes(count, '\0');
    if (!file.IsOpened() || file.Read(&bytes[0], count) != count)
        return std::string();
    return bytes;
}

std::string AllBytes(const wxString& path)
{
    wxFFile file(path, "rb");
    std::string bytes(file.IsOpened() ? static_cast<size_t>(file.Length()) : 0, '\0');
    if (bytes.empty() || file.Read(&bytes[0], bytes.size()) != bytes.size())
        return std::string();
    return bytes;
}

const std::string kPngMagic = "\x89PNG";
const std::string kJpegMagic = "\xFF\xD8";
const std::string kBmpMagic = "BM";

}  // namespace

TEST(SaveImage, FormatFollowsTheExtensionCaseSensitively)
{
    const struct
    {
        const char* path;
        wxBitmapType type;
    } cases[] = {
        {"a.png", wxBITMAP_TYPE_PNG},   {"a.PNG", wxBITMAP_TYPE_PNG},   {"a.jpg", wxBITMAP_TYPE_JPEG},
        {"a.jpeg", wxBITMAP_TYPE_JPEG}, {"a.JPG", wxBITMAP_TYPE_JPEG},  {"a.JPEG", wxBITMAP_TYPE_JPEG},
        {"a.bmp", wxBITMAP_TYPE_BMP},   {"a.BMP", wxBITMAP_TYPE_BMP},   {"a.Png", wxBITMAP_TYPE_PNG},
        {"a.Jpg", wxBITMAP_TYPE_PNG},   {"a.tif", wxBITMAP_TYPE_PNG},   {"noextension", wxBITMAP_TYPE_PNG},
        {"dir.jpg/file", wxBITMAP_TYPE_PNG}, {"a.b.bmp", wxBITMAP_TYPE_BMP},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageTypeForPath(c.path), c.type) << c.path;
}

TEST(SaveImage, WritesTheChosenFormatUnderTheNameGiven)
{
    TempDir folder;
    const wxImage image = PatternImage(5, 4, 2);
    const struct
    {
        const char* name;
        const std::string& magic;
    } cases[] = {
        {"x.JPG", kJpegMagic}, {"x.Jpg", kPngMagic}, {"x.tif", kPngMagic}, {"x.bmp", kBmpMagic}, {"x.png", kPngMagic},
    };
    ImageSaver saver;
    for (const auto& c : cases)
    {
        ASSERT_TRUE(saver.SaveImage(&image, folder.File(c.name)));
        saver.WaitUntilReady();
        EXPECT_TRUE(saver.GetLastOutcome().succeeded) << c.name;
        EXPECT_EQ(FirstBytes(folder.File(c.name), c.magic.size()), c.magic) << c.name;
    }
    // Lossless formats round-trip the pixels.
    wxImage back(folder.File("x.bmp"));
    ASSERT_TRUE(back.IsOk());
    EXPECT_EQ(back.GetRed(4, 3), 42);
    EXPECT_EQ(back.GetGreen(4, 3), 30);
}

TEST(SaveImage, QuickSuccessionCompletesBothAndKeepsEachImage)
{
    TempDir folder;
    ImageSaver saver;
    wxImage image = PatternImage(512, 512, 1);
    ASSERT_TRUE(saver.SaveImage(&image, folder.File("first.png")));
    // Changing the caller's image while the save runs does not reach the file.
    image.SetRGB(0, 0, 200, 201, 202);
    ASSERT_TRUE(saver.SaveImage(&image, folder.File("second.png")));
    saver.WaitUntilReady();

    wxImage first(folder.File("first.png"));
    wxImage second(folder.File("second.png"));
    ASSERT_TRUE(first.IsOk());
    ASSERT_TRUE(second.IsOk());
    EXPECT_EQ(first.GetRed(0, 0), 1);
    EXPECT_EQ(second.GetRed(0, 0), 200);
    EXPECT_EQ(first.GetRed(511, 511), static_cast<unsigned char>(5111));
}

TEST(SaveImage, FailedWriteIsReportedAndLeavesNothingBehind)
{
    TempDir folder;
    ImageSaver saver;
    const wxImage image = PatternImage(4, 4, 0);
    const wxString target = folder.File("missing-folder") + wxFileName::GetPathSeparator() + "out.png";
    ASSERT_TRUE(saver.SaveImage(&image, target));
    saver.WaitUntilReady();
    EXPECT_FALSE(saver.GetLastOutcome().succeeded);
    EXPECT_EQ(saver.GetLastOutcome().path, target);

    // A target that is a folder: the temporary file is removed again.
    const wxString folderTarget = folder.File("taken.png");
    ASSERT_TRUE(wxMkdir(folderTarget));
    ASSERT_TRUE(saver.SaveImage(&image, folderTarget));
    saver.WaitUntilReady();
    EXPECT_FALSE(saver.GetLastOutcome().succeeded);
    wxArrayString left;
    wxDir::GetAllFiles(folder.Path(), &left);
    EXPECT_TRUE(left.empty()) << left[0];
}

TEST(SaveImage, InvalidImageStartsNothing)
{
    TempDir folder;
    ImageSaver saver;
    wxImage invalid;
    EXPECT_FALSE(saver.SaveImage(&invalid, folder.File("x.png")));
    EXPECT_FALSE(saver.SaveImage(nullptr, folder.File("x.png")));
    EXPECT_FALSE(wxFileExists(folder.File("x.png")));
}

TEST(SaveImage, PngFilesComeFromTheParallelWriterAtTheLevelSet)
{
    TempDir folder;
    wxImage image = PatternImage(300, 200, 3);
    const auto writerBytes = [&](int level) {
        PngWriteSettings settings;
        settings.level = level;
        wxMemoryOutputStream out;
        EXPECT_TRUE(WritePng(out, image.GetData(), image.GetWidth(), image.GetHeight(), settings));
        std::string bytes(out.GetSize(), '\0');
        out.CopyTo(&bytes[0], bytes.size());
        return bytes;
    };
    ImageSaver saver;
    for (const int level : {kDefaultPngLevel, 0, 9})
    {
        saver.SetPngLevel(level);
        const wxString path = folder.File(wxString::Format("level%d.png", level));
        ASSERT_TRUE(saver.SaveImage(&image, path));
        saver.WaitUntilReady();
        ASSERT_TRUE(saver.GetLastOutcome().succeeded) << level;
        const std::string written = AllBytes(path);
        EXPECT_TRUE(written == writerBytes(level)) << level;
    }

    // An alpha channel still reaches the file, through the toolkit.
    image.InitAlpha();
    image.SetAlpha(7, 5, 33);
    ASSERT_TRUE(saver.SaveImage(&image, folder.File("alpha.png")));
    saver.WaitUntilReady();
    wxImage back(folder.File("alpha.png"));
    ASSERT_TRUE(back.IsOk());
    ASSERT_TRUE(back.HasAlpha());
    EXPECT_EQ(back.GetAlpha(7, 5), 33);
    EXPECT_EQ(back.GetRed(7, 5), image.GetRed(7, 5));
}
