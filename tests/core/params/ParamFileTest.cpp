// The file beside the script: exact round trips, names no longer declared
// kept, and a file that cannot be read left as it is.

#include "core/params/ParamFile.h"

#include "core/files/ReplaceFile.h"

#include "../../TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace
{

// Follows parameter values to disk and back. StoreParamValues turns a ParamSet into named JSON
// values, ParamFileText writes those as text, ParseParamFileText reads the text, and
// MergeParamValues makes a ParamSet again. ParamFile puts Load and Save on a real path around
// this, and after a failed Load its Save refuses to write. ReadAll and WriteAll go past that class
// and move raw bytes in binary mode, so the tests can compare what really lies on disk.
std::string ReadAll(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The stream closes when the function returns, which flushes it, so a Load straight afterwards
// sees all the bytes.
void WriteAll(const wxString& path, const std::string& bytes)
{
    std::ofstream out(path.fn_str(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

TEST(ParamFile, NameIsTheScriptsWithASuffix)
{
    // The suffix follows the whole name, extension included, so two scripts that differ only in
    // extension do not share a file.
    EXPECT_EQ(ParamFilePathFor("/a/shader.txt"), "/a/shader.txt.params.json");
}

TEST(ParamFile, NumbersRoundTripExactly)
{
    const ParamDeclarations declarations = ReadParamDeclarations(
        "--@param { \"a\", 1 }\n--@param { \"b\", 1 }\n--@param { \"c\", 1 }\n--@param { \"d\", 1 }\n"
        "--@param { \"e\", 1 }\n--@param { \"f\", 1 }\n--@param { \"g\", 1 }\n"
        "--@param { \"n\", 0, type = \"int\" }\n--@param { \"p\", type = \"point\" }\n");
    ASSERT_TRUE(declarations.Ok());
    // These are values that a careless writer spoils: 0.1 and a third have no exact binary form,
    // negative zero has a sign to lose, and the largest and smallest doubles sit at the ends of
    // the range. They match the parameters a to g by position.
    const double numbers[] = {0.1, 1e-300, -0.0, 1.0 / 3.0, std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::denorm_min(), 123456789.125};
    ParamSet values = DefaultParamSet(declarations);
    for (size_t i = 0; i < 7; ++i)
        values.entries[i].value = numbers[i];
    *values.Find("n") = int64_t(-9007199254740992);
    *values.Find("p") = ParamPoint{0.1, 0.7000000000000001};
    ParamFileData data;
    // Each value set above differs from its default, so none is left out of the text.
    StoreParamValues(declarations, values, data.last);
    const std::string text = ParamFileText(data);
    ParamFileData read;
    std::string error;
    ASSERT_TRUE(ParseParamFileText(text, read, error)) << error;
    ParamSources sources;
    // This is a pointer to read.last, so read must still be alive and unchanged when the values
    // are merged.
    sources.saved = &read.last;
    ParamSet back;
    std::vector<std::string> errors;
    std::vector<std::string> notes;
    ASSERT_TRUE(MergeParamValues(declarations, sources, back, errors, notes));
    for (size_t i = 0; i < 7; ++i)
    {
        // The bytes are compared because -0.0 == 0.0 is true; an ordinary comparison, as in the
        // one of the whole sets below, would not notice a lost sign.
        const double got = std::get<double>(back.entries[i].value);
        EXPECT_EQ(std::memcmp(&got, &numbers[i], sizeof(double)), 0) << FormatNumber(numbers[i]) << " came back as "
                                                                       << FormatNumber(got);
    }
    EXPECT_EQ(back, values);
    // The shortest text that reads back the same is wanted: 0.1, not 0.10000000000000001.
    EXPECT_NE(text.find("\"a\": 0.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"c\": -0,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"n\": -9007199254740992"), std::string::npos) << text;
    // Writing what was read gives the same text again, so loading and saving by itself does not
    // alter a file.
    EXPECT_EQ(ParamFileText(read), text);
}

TEST(ParamFile, OnlyValuesThatDifferFromTheDefaultsAreStored)
{
    const ParamDeclarations declarations = ReadParamDeclarations(
        "--@param { \"radius\", 0.25, was = {\"r\"} }\n"
        "--@param { \"tint\", type = \"color\", default = {255, 160, 60} }\n"
        "--@param { \"mode\", values = {\"waves\", \"rings\"} }\n"
        "--@param { \"invert\", false }\n");
    ParamFileData data;
    std::string error;
    // The file starts with a value under an old name of radius, one under a name nobody declares,
    // and one for invert that the set below no longer holds.
    ASSERT_TRUE(ParseParamFileText(R"({"version": 1, "last": {"r": 0.5, "old": [1, 2], "invert": true}})", data, error));
    ParamSet values = DefaultParamSet(declarations);
    *values.Find("radius") = 0.5;
    *values.Find("tint") = ParamColor{0, 0, 0};
    // The list is edited in place: what is in it already decides what is kept and what is removed.
    // Mode is still at its default "waves", so it does not appear in the result.
    StoreParamValues(declarations, values, data.last);
    // "r" was taken over by radius; invert is back at its default; "old"
    // is no one's and stays.
    EXPECT_EQ(WriteJson(JsonValue::Object(data.last)),
              "{\n  \"old\": [1, 2],\n  \"radius\": 0.5,\n  \"tint\": [0, 0, 0]\n}\n");
}

TEST(ParamFile, NamesNoLongerDeclaredAreKeptAndListed)
{
    // The text is full of things that could be lost: a whole number of 23 digits, too long for 64
    // bits, a trailing zero in 1.50, characters given as escapes, and a top-level key "later" that
    // has no meaning here and must land in data.other.
    const std::string text =
        "{\n"
        "  \"version\": 1,\n"
        "  \"last\": {\"radius\": 0.3, \"gone\": 12345678901234567890123, \"r\": 0.1},\n"
        "  \"presets\": {\"Warm\": {\"old\": {\"deep\": [null, \"\\u00e9\\ud83d\\ude00\"]}, \"r\": 0.2}},\n"
        "  \"later\": {\"a\": 1.50}\n"
        "}\n";
    ParamFileData data;
    std::string error;
    ASSERT_TRUE(ParseParamFileText(text, data, error)) << error;
    const ParamDeclarations declarations = ReadParamDeclarations("--@param { \"radius\", 0.25, was = {\"r\"} }\n");
    // In "last" radius is there, so its old name is not read; in Warm it is.
    EXPECT_EQ(UnusedParamNames(declarations, data), (std::vector<std::string>{"gone", "old", "r"}));
    ParamFileData again;
    ASSERT_TRUE(ParseParamFileText(ParamFileText(data), again, error)) << error;
    EXPECT_EQ(again.last, data.last);
    EXPECT_EQ(again.presets, data.presets);
    EXPECT_EQ(again.other, data.other);
    // The text is searched as well, since the comparisons above would pass if both reads had
    // rounded the long number alike. The escapes come out as plain UTF-8: two bytes for the first
    // character, four for the surrogate pair.
    const std::string written = ParamFileText(data);
    EXPECT_NE(written.find("12345678901234567890123"), std::string::npos);
    EXPECT_NE(written.find("\"a\": 1.50"), std::string::npos);
    EXPECT_NE(written.find("\xC3\xA9\xF0\x9F\x98\x80"), std::string::npos);
}

TEST(ParamFile, TextsThatAreNotParameterFiles)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    // Columns count from 1 and point at the character that does not fit: in the second case the
    // closing brace after the comma is the 18th. The first ten texts are not valid JSON; the rest
    // are, but have the wrong shape or version.
    const Case cases[] = {
        {"", "line 1, column 1: unexpected end of the text"},
        {"{\"last\": {\"a\": 1,}}", "line 1, column 18: expected a key in quotes"},
        {"{\n  \"last\": {\"a\" 1}}", "line 2, column 16: expected ':'"},
        {"{\"last\": {\"a\": 1, \"a\": 2}}", "line 1, column 19: the key \"a\" is given twice"},
        {"{\"last\": {\"a\": 01}}", "expected ',' or '}'"},
        {"{\"last\": {\"a\": 1.}}", "expected digits after the decimal point"},
        {"{\"last\": {\"a\": \"x\ty\"}}", "control character in a string"},
        {"{\"last\": {\"a\": \"\\ud800\"}}", "lone surrogate"},
        {"{\"last\": {\"a\": NaN}}", "unexpected text"},
        {"{} {}", "unexpected text after the value"},
        {"[1]", "the file must hold one JSON object"},
        {"{\"version\": 2}", "\"version\" is 2; this program reads version 1"},
        {"{\"last\": [1]}", "\"last\" must be an object of values keyed by parameter name"},
        {"{\"presets\": {\"A\": 1}}", "the preset \"A\" must be an object of values keyed by parameter name"},
        {"{\"presets\": []}", "\"presets\" must be an object of presets keyed by name"},
    };
    for (const Case& c : cases)
    {
        ParamFileData data;
        // An entry is put in beforehand to show that a failed parse leaves the caller's data as it
        // was.
        data.last.emplace_back("kept", JsonValue::Integer(1));
        std::string error;
        EXPECT_FALSE(ParseParamFileText(c.text, data, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\n got: " << error;
        EXPECT_EQ(data.last.size(), 1u);
    }
    // The brackets balance, so depth is the only fault in this text.
    std::string deep(100, '[');
    JsonValue value;
    std::string error;
    EXPECT_FALSE(ParseJson(deep + std::string(100, ']'), value, error));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
    // A UTF-8 byte order mark at the start is skipped, and an object without a version is
    // accepted.
    ParamFileData bom;
    EXPECT_TRUE(ParseParamFileText("\xEF\xBB\xBF{}", bom, error)) << error;
}

TEST(ParamFile, ABrokenFileIsReportedAndNeverWrittenOver)
{
    TempDir dir;
    const wxString path = dir.File("shader.txt.params.json");
    const std::string broken = "{\"version\": 1, \"last\": {\"radius\": 0.3,,}}";
    WriteAll(path, broken);
    ParamFile file(path);
    wxString error;
    EXPECT_EQ(file.Load(error), ParamFile::LoadResult::Failed);
    EXPECT_TRUE(error.StartsWith("\"shader.txt.params.json\" is not a parameter file this program can read (line 1"))
        << error;
    EXPECT_TRUE(error.EndsWith("it is left as it is")) << error;
    EXPECT_FALSE(file.Writable());
    // With a new value in hand there is something to save, so the refusal below comes from the
    // failed load and not from having nothing to write.
    file.data.last.emplace_back("radius", JsonValue::Number(0.5));
    wxString why;
    EXPECT_FALSE(file.Save(why));
    EXPECT_EQ(why, "\"shader.txt.params.json\" could not be read, so it is not written over");
    EXPECT_EQ(ReadAll(path), broken);
}

TEST(ParamFile, AFileThatCannotBeReadIsReported)
{
    TempDir dir;
    const wxString folder = dir.File("shader.txt.params.json");
    // A folder stands where the file should be, so the path exists but cannot be loaded as a file.
    ASSERT_EQ(mkdir(folder.fn_str(), 0700), 0);
    ParamFile notAFile(folder);
    wxString error;
    EXPECT_EQ(notAFile.Load(error), ParamFile::LoadResult::Failed);
    EXPECT_EQ(error, "\"shader.txt.params.json\" is not a file; its parameter values are not used");
    wxString why;
    EXPECT_FALSE(notAFile.Save(why));

    // Root may open a file whatever its mode, so for root the load would succeed and the
    // expectations would fail.
    if (geteuid() != 0)
    {
        const wxString path = dir.File("locked.params.json");
        WriteAll(path, "{}");
        ASSERT_EQ(chmod(path.fn_str(), 0), 0);
        ParamFile locked(path);
        EXPECT_EQ(locked.Load(error), ParamFile::LoadResult::Failed);
        EXPECT_EQ(error, "\"locked.params.json\" cannot be read");
        EXPECT_FALSE(locked.Save(why));
        // Permission is given back first, as ReadAll could not open the file otherwise.
        chmod(path.fn_str(), 0600);
        EXPECT_EQ(ReadAll(path), "{}");
    }
}

TEST(ParamFile, SavesByReplacingAndLoadsBack)
{
    TempDir dir;
    const wxString path = dir.File("shader.txt.params.json");
    ParamFile file(path);
    wxString error;
    // A missing file is not a failure: the object stays writable, and the first save creates the
    // file.
    EXPECT_EQ(file.Load(error), ParamFile::LoadResult::Missing);
    EXPECT_TRUE(file.Writable());
    file.data.last.emplace_back("radius", JsonValue::Number(0.3));
    file.data.presets.push_back({"Warm", {{"tint", JsonValue::Array({JsonValue::Integer(255), JsonValue::Integer(1),
                                                                     JsonValue::Integer(2)})}}});
    wxString why;
    ASSERT_TRUE(file.Save(why)) << why;
    // The layout is fixed to the byte: version first, one member to a line, arrays kept on one
    // line.
    EXPECT_EQ(ReadAll(path), "{\n  \"version\": 1,\n  \"last\": {\n    \"radius\": 0.3\n  },\n  \"presets\": {\n"
                             "    \"Warm\": {\n      \"tint\": [255, 1, 2]\n    }\n  }\n}\n");
    ParamFile again(path);
    EXPECT_EQ(again.Load(error), ParamFile::LoadResult::Loaded);
    EXPECT_EQ(again.data.last, file.data.last);
    EXPECT_EQ(again.data.PresetNames(), (std::vector<std::string>{"Warm"}));
    ASSERT_NE(again.data.FindPreset("Warm"), nullptr);
    // No temporary left beside it.
    EXPECT_FALSE(wxFileExists(TemporaryNameForReplacing(path, 0)));
}

}  // namespace
