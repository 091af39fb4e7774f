/*
 * Checks how two base images and a table are read from disk, shared through a cache and refreshed
 * when names or files change. Names go in through RefreshBaseImages and RefreshTable, or through
 * Generate, which also renders a script with them. Tests that count loads and holds own the
 * ImageCache and declare it before the inputs, so that it outlives them: the inputs give their
 * holds back when destroyed. The last argument of PatternImage shows up as byte 2 of the pixel
 * data, which is how a test tells which picture it got.
 */
#include "ImageTestUtil.h"
#include "imageio/GenerationInputs.h"

#include <wx/ffile.h>

#include <gtest/gtest.h>

namespace
{

// Sets both slots in one refresh, so a test that changes only the first still passes "None" for
// the second.
wxString Names(GenerationInputs& inputs, const wxString& a, const wxString& b)
{
    const wxString names[2] = {a, b};
    inputs.RefreshBaseImages(names);
    return inputs.GetBaseImageName(0);
}

}  // namespace

TEST(GenerationInputs, SwitchingBackServesTheCachedImage)
{
    TempDir folder;
    ASSERT_TRUE(PatternImage(2, 2, 1).SaveFile(folder.File("x.png"), wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(PatternImage(2, 2, 2).SaveFile(folder.File("y.png"), wxBITMAP_TYPE_PNG));
    ImageCache cache;
    GenerationInputs inputs(cache);
    Names(inputs, folder.File("x.png"), "None");
    // Kept to compare addresses later: the same pointer means the same cached image, not an equal
    // one decoded again.
    const RgbImage* x = inputs.GetBaseImage(0);
    Names(inputs, folder.File("y.png"), "None");
    EXPECT_EQ(inputs.GetBaseImage(0)->GetData()[2], 2);
    // No slot uses x any more, yet it stays in the cache with a count of 0, ready for the switch
    // back.
    EXPECT_EQ(cache.GetUseCount(x), 0);
    Names(inputs, folder.File("x.png"), "None");
    EXPECT_EQ(inputs.GetBaseImage(0), x);
    // Three refreshes but two loads: x, then y, then x out of the cache.
    EXPECT_EQ(cache.GetFileLoads(), 2);
    EXPECT_EQ(inputs.GetBaseImage(1), nullptr);
    EXPECT_FALSE(inputs.BaseImageMissing(1));  // "None" is not missing
}

TEST(GenerationInputs, SameFileInBothSlotsIsHeldTwice)
{
    TempDir folder;
    ASSERT_TRUE(PatternImage(2, 2, 1).SaveFile(folder.File("x.png"), wxBITMAP_TYPE_PNG));
    ImageCache cache;
    {
        // The inner block ends the life of the inputs while the cache lives on. The Load after it
        // takes one hold itself, so a count of 1 there means both slots let go; holds left behind
        // would make it 3.
        GenerationInputs inputs(cache);
        Names(inputs, folder.File("x.png"), folder.File("x.png"));
        EXPECT_EQ(inputs.GetBaseImage(0), inputs.GetBaseImage(1));
        // One hold per slot, although the file was read once. Releasing one slot must not free the
        // image under the other.
        EXPECT_EQ(cache.GetUseCount(inputs.GetBaseImage(0)), 2);
        EXPECT_EQ(cache.GetFileLoads(), 1);
    }
    // Gone inputs give their holds back.
    EXPECT_EQ(cache.GetUseCount(cache.Load(folder.File("x.png"))), 1);
}

TEST(GenerationInputs, FailedLoadDoesNotStickToTheEarlierName)
{
    TempDir folder;
    ASSERT_TRUE(PatternImage(2, 2, 7).SaveFile(folder.File("good.png"), wxBITMAP_TYPE_PNG));
    ImageCache cache;
    GenerationInputs inputs(cache);
    Names(inputs, folder.File("good.png"), "None");
    Names(inputs, folder.File("typo.png"), "None");
    // A failed load must empty the slot, or good.png's picture would be shown under the wrong
    // name.
    EXPECT_EQ(inputs.GetBaseImage(0), nullptr);
    EXPECT_TRUE(inputs.BaseImageMissing(0));
    // Back to the good name: the image returns instead of staying missing.
    Names(inputs, folder.File("good.png"), "None");
    // Fatal, as the next line dereferences the pointer.
    ASSERT_NE(inputs.GetBaseImage(0), nullptr);
    EXPECT_EQ(inputs.GetBaseImage(0)->GetData()[2], 7);
    EXPECT_FALSE(inputs.BaseImageMissing(0));
    // A file that appears later is picked up at the next refresh.
    Names(inputs, folder.File("late.png"), "None");
    EXPECT_EQ(inputs.GetBaseImage(0), nullptr);
    ASSERT_TRUE(PatternImage(2, 2, 9).SaveFile(folder.File("late.png"), wxBITMAP_TYPE_PNG));
    // Same name as in the last refresh, so an unchanged name must not stop a failed load from
    // being tried again.
    Names(inputs, folder.File("late.png"), "None");
    ASSERT_NE(inputs.GetBaseImage(0), nullptr);
    EXPECT_EQ(inputs.GetBaseImage(0)->GetData()[2], 9);
}

TEST(GenerationInputs, GenerateSamplesBaseImagesAndTable)
{
    TempDir folder;
    // Kept in memory as the expected result: PNG is lossless, so the file must give back these
    // very bytes.
    const wxImage a = PatternImage(6, 5, 3);
    ASSERT_TRUE(a.SaveFile(folder.File("a.png"), wxBITMAP_TYPE_PNG));
    {
        // The block closes the file, so the table is fully written before it is read.
        wxFFile table(folder.File("table.txt"), "wb");
        table.Write(wxString("0\t0\n0.5\t100\n1\t255\n"));
    }
    ImageCache cache;
    GenerationInputs inputs(cache);
    GenerationSettings settings;
    settings.request.width = 6;
    settings.request.height = 5;
    settings.baseImageNames[0] = folder.File("a.png");
    settings.baseImageNames[1] = "None";
    settings.tableName = folder.File("table.txt");

    settings.request.scriptText = "return C.GetRGB(0, x, y, 0)";
    RenderResult result = inputs.Generate(settings);
    // An empty message means the script ran without an error; otherwise the pixels would not be
    // worth comparing.
    ASSERT_EQ(result.messageText, "");
    // The script copies slot 0 pixel by pixel, so all 6 * 5 * 3 = 90 bytes must match.
    EXPECT_EQ(0, memcmp(result.pixels.data.get(), a.GetData(), 6 * 5 * 3));

    // Slot 1 is "None" and reads as white, so r and b give 255 each. The table is interpolated:
    // 0.25 lies halfway between 0 and 0.5, so the value is halfway between 0 and 100, which is 50.
    settings.request.scriptText = "local r, g, b = C.GetRGB(1, x, y, 0)\nreturn r, b, C.GetTableValue(0.25)";
    result = inputs.Generate(settings);
    ASSERT_EQ(result.messageText, "");
    const unsigned char* p = result.pixels.data.get();
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 255);
    EXPECT_EQ(p[2], 50);
    EXPECT_FALSE(inputs.TableMissing());
}

TEST(GenerationInputs, OnlyATableThatWasAskedForCanBeMissing)
{
    TempDir folder;
    GenerationInputs inputs;
    const struct
    {
        // The last case is a folder: the path exists but is no table file, so it counts as
        // missing.
        wxString name;
        bool missing;
    } cases[] = {{folder.File("absent.txt"), true}, {"None", false}, {"", false}, {folder.Path(), true}};
    for (const auto& c : cases)
    {
        // One object goes through all the cases, so "None" right after an absent file also shows
        // that the missing flag is cleared again.
        inputs.RefreshTable(c.name);
        EXPECT_EQ(inputs.TableMissing(), c.missing) << c.name;
        EXPECT_TRUE(inputs.GetTableData().GetKeys().empty());
    }
}

TEST(GenerationInputs, BaseImageReplacedByGarbageBetweenFrames)
{
    TempDir folder;
    ASSERT_TRUE(PatternImage(2, 2, 5).SaveFile(folder.File("a.png"), wxBITMAP_TYPE_PNG));
    ImageCache cache;
    GenerationInputs inputs(cache);
    Names(inputs, folder.File("a.png"), "None");
    ASSERT_NE(inputs.GetBaseImage(0), nullptr);
    {
        // Opening with "wb" empties the old image, and the block closes the file before the
        // refresh.
        wxFFile garbage(folder.File("a.png"), "wb");
        garbage.Write("\x89PNG but not really", 19);
    }
    // The file changed, so it is read again, and its garbage gives no image.
    Names(inputs, folder.File("a.png"), "None");
    EXPECT_EQ(inputs.GetBaseImage(0), nullptr);
    EXPECT_TRUE(inputs.BaseImageMissing(0));
    // The failed read of the garbage counts as a load too: one for the good file and one for this.
    EXPECT_EQ(cache.GetFileLoads(), 2);
    // A fresh name that holds garbage gives no image and says so.
    {
        wxFFile garbage(folder.File("b.png"), "wb");
        // Unlike the first garbage, this begins with the complete eight-byte PNG signature, so the
        // file looks right at the start and fails only further in.
        garbage.Write("\x89PNG\r\n\x1a\n broken", 16);
    }
    Names(inputs, folder.File("b.png"), "None");
    EXPECT_EQ(inputs.GetBaseImage(0), nullptr);
    EXPECT_TRUE(inputs.BaseImageMissing(0));
}

TEST(GenerationInputs, ABaseImageRewrittenOnDiskIsUsedNextTime)
{
    TempDir folder;
    const wxString name = folder.File("x.png");
    ASSERT_TRUE(PatternImage(2, 2, 1).SaveFile(name, wxBITMAP_TYPE_PNG));
    ImageCache cache;
    GenerationInputs inputs(cache);
    Names(inputs, name, "None");
    const RgbImage* before = inputs.GetBaseImage(0);
    ASSERT_NE(before, nullptr);
    Names(inputs, name, "None");
    EXPECT_EQ(inputs.GetBaseImage(0), before);  // unchanged: the image held
    EXPECT_EQ(cache.GetFileLoads(), 1);

    // Both the size and the pattern differ from the first picture, so a stale image would fail
    // either check below.
    ASSERT_TRUE(PatternImage(3, 3, 5).SaveFile(name, wxBITMAP_TYPE_PNG));
    Names(inputs, name, "None");
    ASSERT_NE(inputs.GetBaseImage(0), nullptr);
    EXPECT_EQ(inputs.GetBaseImage(0)->GetWidth(), 3);
    EXPECT_EQ(inputs.GetBaseImage(0)->GetData()[2], 5);
    // The old pointer serves only as a key for the count here; its pixels are not read.
    EXPECT_EQ(cache.GetUseCount(before), 0);  // the old one given back

    // Caught half written: missing this time, read once it is whole.
    ASSERT_TRUE(wxFFile(name, "wb").Write("\x89PNG\r\n\x1a\n", 8));
    // The file now holds just the PNG signature, as if a writer had been interrupted after eight
    // bytes.
    Names(inputs, name, "None");
    EXPECT_EQ(inputs.GetBaseImage(0), nullptr);
    EXPECT_TRUE(inputs.BaseImageMissing(0));
    ASSERT_TRUE(PatternImage(2, 2, 8).SaveFile(name, wxBITMAP_TYPE_PNG));
    // The name is still the same, so the failure must not be remembered once the file has changed
    // again.
    Names(inputs, name, "None");
    ASSERT_NE(inputs.GetBaseImage(0), nullptr);
    EXPECT_EQ(inputs.GetBaseImage(0)->GetData()[2], 8);
}
