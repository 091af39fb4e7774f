// --trace and --trace-json: one pixel's record on standard output, no image.

#include "RenderCliFixture.h"
#include "core/params/ParamJson.h"

#include <wx/image.h>

#include <sstream>

namespace
{

// Reads in binary, so the comparisons below see the exact bytes the renderer wrote. A file that
// cannot be opened gives an empty string, just as an empty file does.
std::string ReadText(const wxString& path)
{
    std::stringstream text;
    // The temporary stream lives until the end of this statement, which is long enough for its
    // buffer to be copied.
    text << std::ifstream(path.ToStdString(), std::ios::binary).rdbuf();
    return text.str();
}

}  // namespace

TEST_F(RenderCli, TraceTakesTheRendersOptionsAndWritesNoImage)
{
    Write("s.txt", "--@param { \"level\", 40, min = 0, max = 100 }\n"
                   "local v = P.level + seqIndex\nio.write('aside ')\nprint('at', x, y)\nreturn v, width, height\n");
    const Outcome outcome = Run(std::string("s.txt --trace 2,17 --width 20 --height 30 --index 3 --set level=7 "
                                            "-o never.png >trace.txt")
                                + NoInputs());
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    // The script's own io.write goes to standard error, once per pixel of
    // the band up to this one; print is the trace's.
    EXPECT_EQ(outcome.errors.find("at\t"), std::string::npos);
    EXPECT_NE(outcome.errors.find("aside "), std::string::npos);
    EXPECT_EQ(ReadText(folder.File("trace.txt")),
              "pixel (2, 17): colour 10, 20, 30\n"
              "1. line 2: v = 10\n"
              "2. line 3:\n"
              "3. line 4:\n"
              "     print: at\t2\t17\n"
              "4. line 5:\n"
              "returned:\n"
              "  r = 10 -> 10\n"
              "  g = 20 -> 20\n"
              "  b = 30 -> 30\n");
    // The folder holds the script and the redirected trace and nothing else, so never.png was not
    // written despite -o.
    const wxArrayString files = Files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "s.txt");
    EXPECT_EQ(files[1], "trace.txt");
}

// The trace has to replay the earlier pixels of the band with the same random numbers, or its sum
// n differs from the render's. Red and green carry the low and high parts of n: 300 would give 44
// and 1. Even 31 x 21 pixels adding 3 each reach only 1953, so green stays at 7 or below.
TEST_F(RenderCli, TraceJsonGivesTheRenderedColourOfADependentScript)
{
    // Each pixel depends on the ones before it in its band.
    Write("s.txt", "n = (n or 0) + math.random(1, 3)\nreturn n % 256, math.floor(n / 256), x\n");
    ASSERT_EQ(Run(std::string("s.txt -o all.png --width 31 --height 21") + NoInputs()).status, 0);
    wxImage image(folder.File("all.png"));
    ASSERT_TRUE(image.IsOk());
    // These include the image's first and last pixels and the end of a row, (30, 4).
    for (const auto& xy : {std::pair<int, int>{0, 0}, {30, 4}, {12, 5}, {30, 20}, {3, 15}})
    {
        const std::string where = std::to_string(xy.first) + "," + std::to_string(xy.second);
        SCOPED_TRACE(where);
        const Outcome outcome =
            Run("s.txt --trace-json " + where + " --width 31 --height 21 >t.json" + std::string(NoInputs()));
        ASSERT_EQ(outcome.status, 0) << outcome.errors;
        JsonValue json;
        std::string error;
        ASSERT_TRUE(ParseJson(ReadText(folder.File("t.json")), json, error)) << error;
        const JsonValue* colour = FindMember(json.members, "colour");
        ASSERT_NE(colour, nullptr);
        ASSERT_EQ(colour->items.size(), 3u);
        // The number is compared as text, so it must be written as a plain integer without a
        // decimal part.
        EXPECT_EQ(colour->items[0].text, std::to_string(image.GetRed(xy.first, xy.second)));
        EXPECT_EQ(colour->items[1].text, std::to_string(image.GetGreen(xy.first, xy.second)));
        EXPECT_EQ(colour->items[2].text, std::to_string(image.GetBlue(xy.first, xy.second)));
        // The script has two lines, so two steps means that the earlier pixels run to build up n
        // are not recorded.
        EXPECT_EQ(FindMember(json.members, "steps")->items.size(), 2u);
    }
}

TEST_F(RenderCli, TraceOfAFailingPixelShowsTheErrorAndExitsOne)
{
    Write("s.txt", "local a = x\nif y == 9 then error('row nine') end\nreturn a, 0, 0\n");
    const Outcome outcome = Run(std::string("s.txt --trace 0,9 >trace.txt --width 16 --height 16") + NoInputs());
    EXPECT_EQ(outcome.status, 1) << outcome.errors;
    EXPECT_EQ(ReadText(folder.File("trace.txt")),
              "pixel (0, 9): colour 0, 0, 0\n"
              "1. line 1: a = 0\n"
              "2. line 2:\n"
              "s.txt:2: row nine at pixel (0, 9)\n");
}

// A trace stopped by the limit exits with 3, not the 1 of a script error, and still prints the
// steps it recorded.
TEST_F(RenderCli, ARunawayTraceEndsAtTheTimeLimitWithWhatItDid)
{
    Write("s.txt", "local k = 0\nwhile true do\n  k = k + 1\nend\n");
    const Outcome outcome =
        Run(std::string("s.txt --trace 0,0 --time-limit 0.5 --width 16 --height 16 >trace.txt") + NoInputs());
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.errors, "tintlathe-render: cancelled: the trace ran longer than 0.5 s\n");
    const std::string trace = ReadText(folder.File("trace.txt"));
    // How often the loop turns in half a second varies, so only the start of the trace is
    // compared; rfind from position 0 matches nothing but a prefix. The heading has no colour
    // because the pixel never finished.
    EXPECT_EQ(trace.rfind("pixel (0, 0)\n1. line 1: k = 0\n2. line 3: k = 1\n", 0), 0u) << trace.substr(0, 200);
    EXPECT_NE(trace.find("\ncancelled\n"), std::string::npos);
}

// Each refusal exits with 2, puts exactly one message on standard error and leaves standard output
// empty.
TEST_F(RenderCli, TraceRefusesABadPixelOrAnImageSequence)
{
    Write("s.txt", "return 1, 2, 3\n");
    // Shared by the --trace cases; the message begins with the option given, so the --trace-json
    // case spells out its own.
    const char* const kOneImage = "--trace traces one pixel of one image (--index); not with --sequence, --frames, "
                                  "--task, --animation, --missing, --resume, --watch or --problem-map";
    // In a 16 x 16 image 16 is the first column outside. A negative coordinate is well formed and
    // fails on range, whereas "3" and "a,b" fail on form.
    const struct
    {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"--trace 16,0", "--trace 16,0 lies outside the 16 x 16 image (X 0..15, Y 0..15)"},
        {"--trace-json 0,-1", "--trace-json 0,-1 lies outside the 16 x 16 image (X 0..15, Y 0..15)"},
        {"--trace 3", "--trace must be X,Y, two whole numbers, not \"3\""},
        {"--trace a,b", "--trace must be X,Y, two whole numbers, not \"a,b\""},
        {"--trace 1,1 --trace-json 1,1", "--trace and --trace-json both trace a pixel; give one of them"},
        {"--trace 1,1 --sequence --max 3", kOneImage},
        {"--trace 1,1 --watch -o o.png", kOneImage},
        {"--trace 1,1 --problem-map map.png", kOneImage},
        {"--trace-json 1,1 --resume --max 3",
         "--trace-json traces one pixel of one image (--index); not with --sequence, --frames, --task, --animation, "
         "--missing, --resume, --watch or --problem-map"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        // The shell creates out.txt before the renderer starts, so the file exists even when the
        // arguments are refused.
        const Outcome outcome =
            Run(std::string("s.txt --width 16 --height 16 >out.txt ") + c.arguments + NoInputs());
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.errors, std::string("tintlathe-render: ") + c.message + "\n");
        EXPECT_EQ(ReadText(folder.File("out.txt")), "");
    }
}
