/*
 * Saves small pattern images through ImageSaver and checks the files on disk. SaveImage only says
 * whether a save was started; the result is read from GetLastOutcome after WaitUntilReady, so the
 * tests wait before they look at an outcome or a written file. The format is chosen from the
 * path's extension, and PNG output is compared with what WritePng gives directly.
 */
#include "ImageTestUtil.h"
#include "imageio/SaveImage.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/mstream.h>

#include <gtest/gtest.h>

namespace
{

// Gives an empty string when the file is missing or shorter than count, so the comparison with a
// magic number fails instead of matching a partial read.
std::string FirstBytes(const wxString& path, size_t count)
{
    wxFFile file(path, "rb");
    std::string bytes(count, '\0');
    if (!file.IsOpened() || file.Read(&bytes[0], count) != count)
        return std::string();
    return bytes;
}

// An empty file and a failed read both give an empty string.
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

// Only the all-lower and all-upper spellings select JPEG: "a.Jpg" falls back to PNG, as do unknown
// or absent extensions. In "dir.jpg/file" the dot belongs to the folder, so it does not count.
TEST(SaveImage, FormatFollowsTheExtensionCaseSensitively)
{
    const struct
    {
        const char* path;
        ImageFormat type;
    } cases[] = {
        {"a.png", ImageFormat::Png},   {"a.PNG", ImageFormat::Png},   {"a.jpg", ImageFormat::Jpeg},
        {"a.jpeg", ImageFormat::Jpeg}, {"a.JPG", ImageFormat::Jpeg},  {"a.JPEG", ImageFormat::Jpeg},
        {"a.bmp", ImageFormat::Bmp},   {"a.BMP", ImageFormat::Bmp},   {"a.Png", ImageFormat::Png},
        {"a.Jpg", ImageFormat::Png},   {"a.tif", ImageFormat::Png},   {"noextension", ImageFormat::Png},
        {"dir.jpg/file", ImageFormat::Png}, {"a.b.bmp", ImageFormat::Bmp},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageFormatForPath(c.path), c.type) << c.path;
}

// The name is kept even when the format falls back: "x.tif" stays "x.tif" but holds PNG data.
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
        ASSERT_TRUE(saver.SaveImage(ToRgb(image), folder.File(c.name)));
        saver.WaitUntilReady();
        EXPECT_TRUE(saver.GetLastOutcome().succeeded) << c.name;
        EXPECT_EQ(FirstBytes(folder.File(c.name), c.magic.size()), c.magic) << c.name;
    }
    // Lossless formats round-trip the pixels.
    wxImage back(folder.File("x.bmp"));
    ASSERT_TRUE(back.IsOk());
    // This is the last pixel of the 5 x 4 image. A row has 15 bytes of colour padded to 16 in a
    // BMP, so a mistake in padding or row order would show here.
    EXPECT_EQ(back.GetRed(4, 3), 42);
    EXPECT_EQ(back.GetGreen(4, 3), 30);
}

TEST(SaveImage, QuickSuccessionCompletesBothAndKeepsEachImage)
{
    TempDir folder;
    ImageSaver saver;
    // Large enough that the first save is likely to be still running when the second one is
    // requested.
    wxImage image = PatternImage(512, 512, 1);
    ASSERT_TRUE(saver.SaveImage(ToRgb(image), folder.File("first.png")));
    // The next image, started while the first save may still run.
    image.SetRGB(0, 0, 200, 201, 202);
    ASSERT_TRUE(saver.SaveImage(ToRgb(image), folder.File("second.png")));
    // One wait has to cover both saves, as both files are opened straight after it.
    saver.WaitUntilReady();

    wxImage first(folder.File("first.png"));
    wxImage second(folder.File("second.png"));
    ASSERT_TRUE(first.IsOk());
    ASSERT_TRUE(second.IsOk());
    // The first file must hold the old colour although the source image was changed right after
    // its save began.
    EXPECT_EQ(first.GetRed(0, 0), 1);
    EXPECT_EQ(second.GetRed(0, 0), 200);
    // 5111 does not fit a byte; the cast keeps 5111 - 19 * 256 = 247.
    EXPECT_EQ(first.GetRed(511, 511), static_cast<unsigned char>(5111));
}

TEST(SaveImage, FailedWriteIsReportedAndLeavesNothingBehind)
{
    TempDir folder;
    ImageSaver saver;
    const wxImage image = PatternImage(4, 4, 0);
    const wxString target = folder.File("missing-folder") + wxFileName::GetPathSeparator() + "out.png";
    // Starting succeeds even though the parent folder does not exist; the failure only appears in
    // the outcome.
    ASSERT_TRUE(saver.SaveImage(ToRgb(image), target));
    saver.WaitUntilReady();
    EXPECT_FALSE(saver.GetLastOutcome().succeeded);
    EXPECT_EQ(saver.GetLastOutcome().path, target);

    // A target that is a folder: the temporary file is removed again.
    const wxString folderTarget = folder.File("taken.png");
    ASSERT_TRUE(wxMkdir(folderTarget));
    ASSERT_TRUE(saver.SaveImage(ToRgb(image), folderTarget));
    saver.WaitUntilReady();
    EXPECT_FALSE(saver.GetLastOutcome().succeeded);
    wxArrayString left;
    // This lists files in subfolders too but not the folders themselves, so "taken.png" is not
    // counted and any entry is a leftover.
    wxDir::GetAllFiles(folder.Path(), &left);
    // The message, and with it left[0], is evaluated only when the check fails, so an empty list
    // is never indexed.
    EXPECT_TRUE(left.empty()) << left[0];
}

TEST(SaveImage, InvalidImageStartsNothing)
{
    TempDir folder;
    ImageSaver saver;
    // The refusal comes straight from the return value, so no wait is needed before checking that
    // no file exists.
    EXPECT_FALSE(saver.SaveImage(RgbImage(), folder.File("x.png")));
    EXPECT_FALSE(saver.SaveImage(RgbImage(0, 5), folder.File("x.png")));
    EXPECT_FALSE(wxFileExists(folder.File("x.png")));
}

TEST(SaveImage, PngFilesComeFromTheParallelWriterAtTheLevelSet)
{
    TempDir folder;
    wxImage image = PatternImage(300, 200, 3);
    // Builds the expected file in memory with the level as the only setting changed from the
    // defaults.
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
        // The level has to be set before the save that should use it; one saver goes through all
        // three, so each change must replace the last.
        saver.SetPngLevel(level);
        const wxString path = folder.File(wxString::Format("level%d.png", level));
        ASSERT_TRUE(saver.SaveImage(ToRgb(image), path));
        saver.WaitUntilReady();
        ASSERT_TRUE(saver.GetLastOutcome().succeeded) << level;
        const std::string written = AllBytes(path);
        // Compared inside EXPECT_TRUE so that a mismatch prints the level rather than two whole
        // binary files. Equality also requires the writer to give the same bytes on every run.
        EXPECT_TRUE(written == writerBytes(level)) << level;
    }
}
