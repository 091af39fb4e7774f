// Animated GIFs: structure, delays, the shared palette and the frames' own,
// and how close the decoded frames come to the frames given.

#include "AnimationTestUtil.h"
#include "ImageTestUtil.h"

#include "imageio/AnimationOutput.h"
#include "imageio/GifEncoder.h"


#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

namespace
{

// Writes the frames through the animation writer and returns the file's path, so a test can read
// back what landed on disk. The path comes back even after a failure: the checks here only record
// it, and the caller's own asserts on the decoded file stop the test. A second call with the same
// name in the same folder replaces the earlier file.
wxString WriteGif(const TempFolder& folder, const std::vector<Frame>& frames, int width, int height, int fps,
                  const wxString& name = "out.gif")
{
    const wxString path = folder.File(name);
    AnimationSettings settings;
    settings.width = width;
    settings.height = height;
    settings.fps = fps;
    wxString error;
    auto writer = CreateAnimationWriter(path, settings, error);
    EXPECT_TRUE(writer) << error;
    // EXPECT_TRUE does not leave the function, and ASSERT_TRUE cannot be used in one that returns
    // a value, so a null writer needs this way out before it is dereferenced.
    if (!writer)
        return path;
    for (const Frame& frame : frames)
        EXPECT_TRUE(writer->AddFrame(frame.data())) << writer->Error();
    EXPECT_TRUE(writer->Finish()) << writer->Error();
    return path;
}

}  // namespace

TEST(GifDelay, RoundsToHundredthsOfASecond)
{
    // The delay is 100 / fps to the nearest whole hundredth, so some rates play at another speed
    // than asked: 60 fps gives 1.67, stored as 2, which is 50 fps. 67 fps gives 1.49 and is the
    // first rate in the table to fall to 1, the smallest delay expected here.
    const struct
    {
        int fps;
        int centiseconds;
    } cases[] = {{1, 100}, {7, 14}, {10, 10}, {24, 4}, {25, 4}, {30, 3}, {50, 2}, {60, 2}, {67, 1}, {100, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(GifDelayCentiseconds(c.fps), c.centiseconds) << c.fps << " fps";
}

TEST(GifAnimation, AGlobalPaletteLoopingAndTheDelayOfEveryFrame)
{
    TempFolder folder;
    const int width = 40, height = 30;
    std::vector<Frame> frames;
    for (int t = 0; t < 5; ++t)
        frames.push_back(GradientFrame(width, height, t));
    // 100 / 24 is not whole and rounds to 4, while 100 / 10 is exactly 10, so both a rounded and
    // an exact delay go through the file.
    for (const int fps : {24, 10})
    {
        const wxString path = WriteGif(folder, frames, width, height, fps);
        const GifLayout layout = ReadGifLayout(ReadBytes(path.ToStdString()));
        ASSERT_TRUE(layout.valid) << fps;
        EXPECT_EQ(layout.width, width);
        EXPECT_EQ(layout.height, height);
        EXPECT_TRUE(layout.globalTable);
        EXPECT_EQ(layout.globalTableSize, 256);
        EXPECT_TRUE(layout.loopsForever);
        EXPECT_EQ(layout.images, 5);
        // Five equal entries, one per frame. This ties the file to GifDelayCentiseconds; the
        // values of that function itself are pinned in the test above.
        EXPECT_EQ(layout.delays, std::vector<int>(5, GifDelayCentiseconds(fps)));

        const std::vector<wxImage> decoded = DecodeGif(path);
        ASSERT_EQ(decoded.size(), 5u);
        for (const wxImage& image : decoded)
            EXPECT_EQ(image.GetSize(), wxSize(width, height));
    }
}

TEST(GifAnimation, FewColoursComeBackExactly)
{
    // 256 colours in all, spread over the frames; also wide enough that the
    // compressor's table fills and starts again many times.
    TempFolder folder;
    const int width = 301, height = 97;
    // A fixed seed gives the same pixels on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<Frame> frames;
    for (int t = 0; t < 3; ++t)
    {
        Frame frame(size_t(width) * height * 3);
        for (size_t p = 0; p < size_t(width) * height; ++p)
        {
            // One number picks the whole colour, which keeps the total at 256 however the channels
            // look. Blue wraps modulo 256: colour 40 becomes (40, 215, 24), since 280 - 256 = 24.
            const int colour = int(random() % 256);
            frame[p * 3] = uint8_t(colour);
            frame[p * 3 + 1] = uint8_t(255 - colour);
            frame[p * 3 + 2] = uint8_t(colour * 7);
        }
        frames.push_back(frame);
    }
    const wxString path = WriteGif(folder, frames, width, height, 24);
    // The shared palette has room for all 256 colours, so a frame's own table could come no closer
    // and none may be written.
    EXPECT_EQ(ReadGifLayout(ReadBytes(path.ToStdString())).localTables, 0);
    const std::vector<wxImage> decoded = DecodeGif(path);
    ASSERT_EQ(decoded.size(), frames.size());
    for (size_t t = 0; t < frames.size(); ++t)
        EXPECT_EQ(0, std::memcmp(decoded[t].GetData(), frames[t].data(), frames[t].size())) << "frame " << t;
}

TEST(GifAnimation, EachFrameOnTheSharedPaletteOrItsOwnWhicheverComesCloser)
{
    // Frames whose colours drift apart need their own tables; frames that
    // hold the same colours gain nothing from them and get none; frames of
    // few colours each but many in all come back exactly from their own.
    const int width = 64, height = 48, count = 10;
    // Moves the picture sideways by four columns a frame and wraps it round. Colour depends only
    // on u and y, and u still takes each value from 0 to 63 once per row, so the set of colours is
    // the same in each frame and one palette serves them equally well.
    const auto scrolled = [](int t) {
        Frame rgb(size_t(width) * height * 3);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
                const int u = (x + 4 * t) % width;
                p[0] = uint8_t(u * 255 / (width - 1));
                p[1] = uint8_t(y * 255 / (height - 1));
                // The two parts reach at most 127 + 64 = 191, so blue never wraps and the gradient
                // has no sudden edge.
                p[2] = uint8_t((255 - u * 255 / (width - 1)) / 2 + y * 64 / (height - 1));
            }
        return rgb;
    };
    // 64 reds times 3 greens make the 192 colours, which fit one table of 256. Blue is t * 25,
    // different in each frame, so no colour is shared between frames and one palette for the whole
    // file cannot hold them.
    const auto fewEach = [](int t) {
        // 192 colours a frame, 1920 in all.
        Frame rgb(size_t(width) * height * 3);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
                p[0] = uint8_t(x * 4);
                p[1] = uint8_t((y / 16) * 100);
                p[2] = uint8_t(t * 25);
            }
        return rgb;
    };
    const struct
    {
        const char* name;
        std::function<Frame(int)> make;
        // How many frames must carry their own table: count means all ten, 0 means that the shared
        // palette serves the whole file.
        int ownTables;
        // An upper limit that is itself allowed, so 0.0 demands an exact match.
        double maxRmse;
    } cases[] = {
        // With one palette for all: 0.047 to 0.068.
        {"drifting gradient", [](int t) { return DriftingGradient(width, height, t, count); }, count, 0.03},
        {"scrolled gradient", scrolled, 0, 0.03},
        {"few colours a frame", fewEach, count, 0.0},
    };
    TempFolder folder;
    for (const auto& c : cases)
    {
        std::vector<Frame> frames;
        for (int t = 0; t < count; ++t)
            frames.push_back(c.make(t));
        const wxString path = WriteGif(folder, frames, width, height, 24, "a.gif");
        // Kept in memory for the comparison at the end of the loop, since the next case writes
        // a.gif again.
        const std::string bytes = ReadBytes(path.ToStdString());
        const GifLayout layout = ReadGifLayout(bytes);
        ASSERT_TRUE(layout.valid) << c.name;
        EXPECT_EQ(layout.images, count) << c.name;
        EXPECT_EQ(layout.localTables, c.ownTables) << c.name;
        const std::vector<wxImage> decoded = DecodeGif(path);
        ASSERT_EQ(decoded.size(), frames.size()) << c.name;
        for (size_t t = 0; t < frames.size(); ++t)
            EXPECT_LE(Rmse(frames[t], decoded[t]), c.maxRmse) << c.name << ", frame " << t;
        // The same frames, the same bytes.
        EXPECT_EQ(ReadBytes(WriteGif(folder, frames, width, height, 24, "b.gif").ToStdString()), bytes) << c.name;
    }
}

TEST(GifAnimation, AGradientComesBackCloseWithoutBands)
{
    TempFolder folder;
    const int width = 256, height = 64;
    std::vector<Frame> frames;
    for (int t = 0; t < 4; ++t)
        frames.push_back(GradientFrame(width, height, t * 3));
    const std::vector<wxImage> decoded = DecodeGif(WriteGif(folder, frames, width, height, 24));
    ASSERT_EQ(decoded.size(), frames.size());
    for (size_t t = 0; t < frames.size(); ++t)
    {
        // Measures single pixels and box averages apart, because dithering makes the first worse
        // in order to make the second better. A limit on single pixels alone would favour the
        // banded result.
        const Errors errors = Compare(frames[t], decoded[t]);
        // 256 entries for a surface of some 256 x 64 shades leave palette
        // steps of about 16: the dither noise puts a pixel some half step
        // off on average and at most three steps. What the eye sees, the
        // 4 x 4 average, stays within 3.5; mapping to the nearest entry
        // without dithering measures about 6 there (bands).
        EXPECT_LT(errors.meanAbs, 10.0) << "frame " << t;
        // Three palette steps of 16 make 48.
        EXPECT_LE(errors.maxAbs, 48) << "frame " << t;
        EXPECT_LT(errors.meanAbsBox, 3.5) << "frame " << t;
    }
}

TEST(GifAnimation, AGreyRampBeyondThePaletteDithersInsteadOfBanding)
{
    // 1024 greys across, with a second ramp down: many more shades than
    // entries, the case where plain nearest-colour mapping shows steps.
    TempFolder folder;
    // Red and green hold x / 4, so each of the 256 levels is four pixels wide. Blue adds 8 per row
    // and wraps: at x = 1000, y = 10 it is (250 + 80) % 256 = 74. That makes 256 x 16 = 4096
    // different colours, sixteen times what a palette holds.
    const int width = 1024, height = 16;
    Frame frame(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                frame[(size_t(y) * width + x) * 3 + c] = uint8_t(c == 2 ? (x / 4 + y * 8) % 256 : x / 4);
    const std::vector<wxImage> decoded = DecodeGif(WriteGif(folder, {frame}, width, height, 24));
    ASSERT_EQ(decoded.size(), 1u);
    const Errors errors = Compare(frame, decoded[0]);
    // Measured 0.56 with dithering, 1.9 without.
    EXPECT_LT(errors.meanAbsBox, 1.2);
    // Looser than the box limit above, since dithering moves single pixels off their true shade on
    // purpose.
    EXPECT_LT(errors.meanAbs, 5.0);
    EXPECT_LE(errors.maxAbs, 24);
}

TEST(AnimationWriter, RefusesWhatItCannotWriteAndLeavesNoFile)
{
    TempFolder folder;
    AnimationSettings settings;
    settings.width = 16;
    settings.height = 16;
    wxString error;
    EXPECT_FALSE(CreateAnimationWriter(folder.File("clip.avi"), settings, error));
    EXPECT_NE(error.Find(".gif, .mp4 or .webm"), wxNOT_FOUND) << error;
    // 0 and 101 lie just outside the accepted range of 1 to 100, and -5 covers negative rates.
    for (const int fps : {0, 101, -5})
    {
        settings.fps = fps;
        // Cleared so that the text found below must come from this attempt and not from the one
        // before.
        error.clear();
        EXPECT_FALSE(CreateAnimationWriter(folder.File("clip.gif"), settings, error));
        EXPECT_NE(error.Find("from 1 to 100"), wxNOT_FOUND) << error;
    }
    // A refusal has to come before anything is created on disk, even an empty target.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
}

TEST(AnimationWriter, ExtensionsInAnyCase)
{
    const struct
    {
        // The rows without a known format check where the extension is taken from: "gif" has no
        // dot, and in "a.gif.png" only the last part counts. "dir.webm/c.WEBM" has a dot in the
        // folder name too. For unknown paths the format column is a filler and is not compared.
        const char* path;
        bool known;
        AnimationFormat format;
    } cases[] = {{"a.gif", true, AnimationFormat::Gif},   {"a.GIF", true, AnimationFormat::Gif},
                 {"b.Mp4", true, AnimationFormat::Mp4},   {"dir.webm/c.WEBM", true, AnimationFormat::WebM},
                 {"gif", false, AnimationFormat::Gif},    {"a.gif.png", false, AnimationFormat::Gif},
                 {"a.mkv", false, AnimationFormat::Gif}};
    for (const auto& c : cases)
    {
        AnimationFormat format = AnimationFormat::Gif;
        EXPECT_EQ(AnimationFormatForPath(c.path, format), c.known) << c.path;
        if (c.known)
        {
            EXPECT_EQ(format, c.format) << c.path;
        }
    }
}

TEST(GifAnimation, AFailedWriteOrAnAbortLeavesNothing)
{
    TempFolder folder;
    AnimationSettings settings;
    settings.width = 16;
    settings.height = 16;
    const Frame frame = GradientFrame(16, 16, 0);
    wxString error;
    {
        // A missing folder does not stop the writer from being made or from taking frames. The
        // failure surfaces in Finish, so callers must check its answer, and the message names the
        // path.
        auto writer = CreateAnimationWriter(folder.File("missing/clip.gif"), settings, error);
        ASSERT_TRUE(writer);
        EXPECT_TRUE(writer->AddFrame(frame.data()));
        EXPECT_FALSE(writer->Finish());
        EXPECT_NE(writer->Error().Find("missing"), wxNOT_FOUND) << writer->Error();
    }
    // An existing target keeps its bytes when the export is abandoned.
    WriteBytes(folder.path / "clip.gif", "old");
    {
        // The inner scopes destroy each writer before the folder is inspected, so whatever its
        // destructor does has happened by then.
        auto writer = CreateAnimationWriter(folder.File("clip.gif"), settings, error);
        ASSERT_TRUE(writer);
        EXPECT_TRUE(writer->AddFrame(frame.data()));
        writer->Abort();
        // An aborted writer stays aborted: Finish must answer false and not put the frame already
        // added in place of the old file.
        EXPECT_FALSE(writer->Finish());
    }
    {
        auto writer = CreateAnimationWriter(folder.File("clip.gif"), settings, error);
        EXPECT_FALSE(writer->Finish());  // no frames
    }
    EXPECT_EQ(ReadBytes(folder.path / "clip.gif"), "old");
    // One number checks two things: clip.gif counts 1 and any other entry 100, so a leftover
    // temporary file gives 101 and a lost target gives 0.
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path))
        entries += entry.path().filename() == "clip.gif" ? 1 : 100;
    EXPECT_EQ(entries, 1u);
}
