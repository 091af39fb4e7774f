// The renderer's parameter options: values by name, read by type, in the
// documented order; anything wrong is exit status 2 with nothing written.

#include "RenderCliFixture.h"

#include <wx/image.h>

#include <array>

namespace
{

// Passes parameter values to a script by several routes and reads them back from the picture it
// renders. The script turns its parameters into a colour: red is level, green the second part of
// tint, blue 255 when mode is light and 0 otherwise. Rendered runs the renderer and returns that
// pixel, so one triple shows which source won for each parameter. The failure tests expect status
// 2, a telling message and no out.png, and the listing test captures standard output in files.
const char kScript[] = "--@param { \"level\", 10, type = \"int\", min = 0, max = 200 }\n"
                       "--@param { \"tint\", type = \"color\", default = {1, 2, 3} }\n"
                       "--@param { \"mode\", type = \"choice\", values = {\"dark\", \"light\"} }\n"
                       "return P.level, P.tint[2], P.mode == 'light' and 255 or 0\n";

class RenderParams : public RenderCli
{
protected:
    void SetUp() override { Write("s.txt", kScript); }

    // The first pixel of what a run wrote to out.png.
    std::array<int, 3> Rendered(const std::string& options)
    {
        // out.png keeps its name from run to run, so after a failed run an older picture could be
        // read; the status check below reports that case.
        const Outcome done = Run(std::string(NoInputs()) + "--width 16 --height 16 -o out.png " + options + " s.txt");
        EXPECT_EQ(done.status, 0) << done.errors;
        wxImage image(folder.File("out.png"));
        // No channel can be -1, so an unreadable picture fails the caller's comparison.
        if (!image.IsOk())
            return {-1, -1, -1};
        return {image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0)};
    }
};

}  // namespace

TEST_F(RenderParams, ValuesComeFromDefaultsFileLastPresetThenSetInThatOrder)
{
    // This file is found by its name alone, the script's name plus .params.json; other.json has to
    // be given with --params.
    Write("s.txt.params.json", R"({"version": 1, "presets": {"Bright": {"level": 150, "mode": "light"}}})");
    Write("other.json", R"({"last": {"level": 77, "tint": [9, 99, 9]}, "presets": {"P": {"level": 5}}})");
    // With --params other.json --preset P, the last values give level 77 and tint 9, 99, 9, then P
    // replaces only level, so the pixel is 5, 99, 0. Of two --set for level the later wins, and
    // #ff8000 has 0x80, or 128, as its green.
    const struct
    {
        const char* options;
        std::array<int, 3> pixel;
    } cases[] = {
        {"", {10, 2, 0}},
        // The file beside the script gives presets only, not its last values.
        {"--preset Bright", {150, 2, 255}},
        {"--preset Bright --set level=3", {3, 2, 255}},
        {"--set level=3 --set=level=4 --set tint=#ff8000", {4, 128, 0}},
        {"--set tint=1,200,3 --set mode=light", {10, 200, 255}},
        {"--params other.json", {77, 99, 0}},
        {"--params other.json --preset P", {5, 99, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.options);
        EXPECT_EQ(Rendered(c.options), c.pixel);
    }
}

TEST_F(RenderParams, AnythingWrongIsStatusTwoAndWritesNothing)
{
    Write("broken.json", "{\"last\": ");
    // The values sit just outside what kScript declares: 201 is one above the maximum, 1.5 is no
    // int, Dark differs from dark only in case, and 1,2 lacks a third part.
    const struct
    {
        // The script's name is part of each entry because one case needs --set as the very last
        // word, with nothing after it to take as its value.
        const char* arguments;
        const char* says;
    } cases[] = {
        {"--set nope=1 s.txt", "no parameter named 'nope'"},
        {"--set level=201 s.txt", "parameter 'level' takes"},
        {"--set level=1.5 s.txt", "parameter 'level'"},
        {"--set mode=Dark s.txt", "parameter 'mode'"},
        {"--set tint=1,2 s.txt", "parameter 'tint'"},
        {"--set level s.txt", "level"},
        {"s.txt --set", "--set needs NAME=VALUE"},
        {"--preset Missing s.txt", "no preset named 'Missing'"},
        {"--params none.json s.txt", "cannot read the parameter file \"none.json\""},
        {"--params broken.json s.txt", "broken.json"},
        {"--list-params=yaml s.txt", "--list-params takes no value or =json"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        const Outcome done = Run(std::string(NoInputs()) + "-o out.png " + c.arguments);
        EXPECT_EQ(done.status, 2);
        EXPECT_NE(done.errors.find(c.says), std::string::npos) << done.errors;
        // No case may write the picture, so the folder needs no clearing between them.
        EXPECT_FALSE(wxFileExists(folder.File("out.png")));
    }
}

TEST_F(RenderParams, ABadDeclarationIsStatusTwoAtItsLine)
{
    Write("bad.txt", "return 1, 2, 3\n--@param { \"x\", 1, min = 5, max = 1 }\n");
    const Outcome done = Run(std::string(NoInputs()) + "-o out.png bad.txt");
    EXPECT_EQ(done.status, 2);
    EXPECT_NE(done.errors.find("bad.txt:2: parameter 'x'"), std::string::npos) << done.errors;
    EXPECT_FALSE(wxFileExists(folder.File("out.png")));
}

TEST_F(RenderParams, ListParamsPrintsTheDeclarationsAndRendersNothing)
{
    const Outcome text = Shell("'" TINTLATHE_RENDER "' --list-params s.txt > list.txt");
    EXPECT_EQ(text.status, 0) << text.errors;
    const Outcome json = Shell("'" TINTLATHE_RENDER "' --list-params=json s.txt > list.json");
    EXPECT_EQ(json.status, 0) << json.errors;
    std::ifstream listed(folder.File("list.txt").ToStdString());
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string listing((std::istreambuf_iterator<char>(listed)), std::istreambuf_iterator<char>());
    for (const char* word : {"level", "int", "0 .. 200", "tint", "color", "1,2,3", "mode", "choice"})
        EXPECT_NE(listing.find(word), std::string::npos) << word << " in\n" << listing;
    std::ifstream listedJson(folder.File("list.json").ToStdString());
    const std::string jsonText((std::istreambuf_iterator<char>(listedJson)), std::istreambuf_iterator<char>());
    // The space after the colon is part of the match, so a change in the JSON layout fails here
    // too.
    EXPECT_NE(jsonText.find("\"name\": \"level\""), std::string::npos) << jsonText;
    for (const wxString& name : Files())
        EXPECT_FALSE(name.EndsWith(".png")) << name;
}
