/*
 * Checks a cache that loads image files into a fixed number of slots and lends them out by pointer
 * with a count of holders. The tests write small pattern images to a temporary folder, load them
 * by name, and compare pixels, use counts and the number of file reads. A pattern's blue channel
 * equals its seed, so byte 2 of the data tells which picture a slot really holds. A successful
 * Load adds a holder and Release takes one away; only a slot without holders may be filled again.
 * Each test makes its own cache, so the counters start at zero.
 */
#include "ImageTestUtil.h"
#include "imageio/ImageCache.h"

#include <wx/ffile.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

TEST(ImageCache, NoneAndEmptyAndMissingGiveNoImage)
{
    ImageCache cache;
    EXPECT_EQ(cache.Load("None"), nullptr);
    EXPECT_EQ(cache.Load(""), nullptr);
    EXPECT_EQ(cache.Load("/no/such/file.png"), nullptr);
    EXPECT_EQ(cache.GetFileLoads(), 0);  // "None" and a missing file touch no reader
    // A load that fails must not use up a slot.
    EXPECT_EQ(cache.GetNextSlot(), 0);
}

TEST(ImageCache, SameNameIsServedOnceWithTwoHolders)
{
    TempDir folder;
    ASSERT_TRUE(PatternImage(4, 3, 1).SaveFile(folder.File("a.png"), wxBITMAP_TYPE_PNG));
    ImageCache cache;
    RgbImage* first = cache.Load(folder.File("a.png"));
    RgbImage* second = cache.Load(folder.File("a.png"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(cache.GetUseCount(first), 2);
    EXPECT_EQ(cache.GetFileLoads(), 1);
    EXPECT_EQ(first->GetWidth(), 4);
    // Pixel (2, 1) in a row of four starts at byte (1 * 4 + 2) * 3 = 18, and its red is 2 * 10 + 1
    // = 21.
    EXPECT_EQ(first->GetData()[(1 * 4 + 2) * 3], 21);
    cache.Release(first);
    cache.Release(second);
    // The pointer still serves as a key after the last release, because releasing only lowers the
    // count and does not unload the image.
    EXPECT_EQ(cache.GetUseCount(first), 0);
    // Released images stay loaded and are served again without a read.
    EXPECT_EQ(cache.Load(folder.File("a.png")), first);
    EXPECT_EQ(cache.GetFileLoads(), 1);
}

TEST(ImageCache, ReadsEveryRegisteredFormatWhateverTheName)
{
    TempDir folder;
    const struct
    {
        const char* name;
        wxBitmapType type;
        // JPEG changes pixel values, so for that file only the size is compared.
        bool lossless;
    } files[] = {
        {"p.png", wxBITMAP_TYPE_PNG, true},
        {"j.jpg", wxBITMAP_TYPE_JPEG, false},
        {"b.bmp", wxBITMAP_TYPE_BMP, true},
        {"t.tif", wxBITMAP_TYPE_TIFF, true},
        {"png-named.dat", wxBITMAP_TYPE_PNG, true},
    };
    ImageCache cache;
    int seed = 3;
    for (const auto& f : files)
    {
        // Not square and a different picture each, so a swapped axis or a
        // file served from the wrong slot shows.
        const wxImage written = PatternImage(9, 7, seed++);
        ASSERT_TRUE(written.SaveFile(folder.File(f.name), f.type)) << f.name;
        RgbImage* image = cache.Load(folder.File(f.name));
        ASSERT_NE(image, nullptr) << f.name;
        ASSERT_EQ(image->GetWidth(), 9) << f.name;
        ASSERT_EQ(image->GetHeight(), 7) << f.name;
        if (f.lossless)
        {
            EXPECT_EQ(0, std::memcmp(image->GetData(), written.GetData(), 9 * 7 * 3)) << f.name;
        }
    }
}

TEST(ImageCache, GarbageAndDirectoriesGiveNoImageAndKeepTheRing)
{
    TempDir folder;
    wxFFile garbage(folder.File("garbage.png"), "wb");
    garbage.Write("not an image at all", 19);
    // Closed before the load, so that the bytes are on disk when the cache reads them.
    garbage.Close();
    ImageCache cache;
    EXPECT_EQ(cache.Load(folder.File("garbage.png")), nullptr);
    // A folder is a path that exists but cannot be read as an image, a different failure from a
    // missing file.
    EXPECT_EQ(cache.Load(folder.Path()), nullptr);
    EXPECT_EQ(cache.GetNextSlot(), 0);
}

TEST(ImageCache, HeldSlotIsNeverRefilled)
{
    TempDir folder;
    std::vector<wxString> names;
    // Three more images than slots: after the first kSlots loads the ring is full, and the last
    // three must find a released slot and step over slot 0.
    for (int i = 0; i < ImageCache::kSlots + 3; ++i)
    {
        names.push_back(folder.File(wxString::Format("img%03d.png", i)));
        ASSERT_TRUE(PatternImage(2, 2, i).SaveFile(names.back(), wxBITMAP_TYPE_PNG));
    }
    ImageCache cache;
    // Slot 0 stays held; every other image is released at once.
    RgbImage* held = cache.Load(names[0]);
    ASSERT_NE(held, nullptr);
    for (int i = 1; i < ImageCache::kSlots + 3; ++i)
    {
        RgbImage* image = cache.Load(names[i]);
        ASSERT_NE(image, nullptr) << i;
        EXPECT_NE(image, held) << "image " << i << " went into the held slot";
        // Blue of the first pixel is the seed i. It is stored in one byte, so this comparison
        // needs kSlots + 2 to stay at or below 255.
        EXPECT_EQ(image->GetData()[2], i) << i;
        cache.Release(image);
    }
    EXPECT_EQ(held->GetData()[2], 0);
    EXPECT_EQ(cache.GetUseCount(held), 1);
    // The held image is still served by name without a read.
    const int64_t reads = cache.GetFileLoads();
    EXPECT_EQ(cache.Load(names[0]), held);
    EXPECT_EQ(cache.GetFileLoads(), reads);
}

TEST(ImageCache, AllSlotsHeldRefusesInsteadOfOverwriting)
{
    TempDir folder;
    ImageCache cache;
    // The bound is inclusive: the last turn loads one image more than there are slots, and nothing
    // is released in between. Names differ on purpose, since a repeated one would be served from
    // its slot without needing another.
    for (int i = 0; i <= ImageCache::kSlots; ++i)
    {
        const wxString name = folder.File(wxString::Format("h%03d.png", i));
        ASSERT_TRUE(PatternImage(2, 2, i).SaveFile(name, wxBITMAP_TYPE_PNG));
        RgbImage* image = cache.Load(name);
        if (i < ImageCache::kSlots)
            EXPECT_NE(image, nullptr);
        else
            EXPECT_EQ(image, nullptr);
    }
}

TEST(ImageCache, ViewExposesRgbLayout)
{
    const RgbImage image = ToRgb(PatternImage(3, 2, 5));
    const BaseImageView view = ViewOf(&image);
    ASSERT_TRUE(view.Present());
    EXPECT_EQ(view.width, 3);
    EXPECT_EQ(view.height, 2);
    // Pixel (2, 1) at byte (1 * 3 + 2) * 3.
    EXPECT_EQ(view.data[(1 * 3 + 2) * 3 + 0], 25);
    // Green is y * 10, so row 1 gives 10; red before it is 2 * 10 + 5 = 25.
    EXPECT_EQ(view.data[(1 * 3 + 2) * 3 + 1], 10);
    // A null image is allowed and gives a view that reports itself as not present.
    EXPECT_FALSE(ViewOf(nullptr).Present());
}

TEST(ImageCache, AFileChangedOnDiskIsReadAgainWhileTheHeldImageStays)
{
    namespace fs = std::filesystem;
    TempDir folder;
    const wxString name = folder.File("a.png");
    ASSERT_TRUE(PatternImage(4, 3, 1).SaveFile(name, wxBITMAP_TYPE_PNG));
    ImageCache cache;
    RgbImage* first = cache.Load(name);
    ASSERT_NE(first, nullptr);

    // Saved by rename, as editors do, with another size.
    ASSERT_TRUE(PatternImage(5, 2, 7).SaveFile(folder.File("a.png.tmp"), wxBITMAP_TYPE_PNG));
    fs::rename(fs::path(folder.File("a.png.tmp").ToStdString()), fs::path(name.ToStdString()));
    RgbImage* second = cache.Load(name);
    ASSERT_NE(second, nullptr);
    // The first image still has a holder, so the new content needs a slot of its own although the
    // name is the same.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetWidth(), 5);
    EXPECT_EQ(second->GetData()[2], 7);
    // The first holder's image is as it was.
    EXPECT_EQ(first->GetWidth(), 4);
    EXPECT_EQ(first->GetData()[2], 1);
    EXPECT_EQ(cache.GetFileLoads(), 2);

    // Written in place with as many bytes: the time tells.
    ASSERT_TRUE(PatternImage(5, 2, 9).SaveFile(name, wxBITMAP_TYPE_PNG));
    const fs::path path(name.ToStdString());
    // Two writes in quick succession can get the same time stamp on a coarse file system, so the
    // stamp is moved on by two seconds to make the change certain to show.
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(2));
    RgbImage* third = cache.Load(name);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetData()[2], 9);
    // Unchanged since: served without a read.
    EXPECT_EQ(cache.Load(name), third);
    EXPECT_EQ(cache.GetFileLoads(), 3);
    // Seen to change, whatever the stamp says: read again.
    cache.Forget(name);
    EXPECT_NE(cache.Load(name), nullptr);
    // The file itself had not changed, so the fourth read comes from Forget alone.
    EXPECT_EQ(cache.GetFileLoads(), 4);

    // Gone, or caught half written: no image, and the held ones stay.
    ASSERT_TRUE(wxFFile(name, "wb").Write("\x89PNG\r\n\x1a\n", 8));
    // The file now holds just the eight signature bytes and no chunk. The good image loaded
    // earlier under this name must not be served in its place.
    EXPECT_EQ(cache.Load(name), nullptr);
    fs::remove(path);
    EXPECT_EQ(cache.Load(name), nullptr);
    // The first image was never released, so its pixels must outlast the replacement, the rewrite
    // and the removal of its file.
    EXPECT_EQ(first->GetData()[2], 1);
}
