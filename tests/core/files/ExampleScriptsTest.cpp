/*
 * Checks how plain number tables are kept apart from scripts, and how a folder's scripts are
 * listed, first in a temporary folder with known content and then in the example folders of the
 * source tree.
 */
#include "core/files/ExampleScripts.h"

#include "../../TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

TEST(ExampleScriptsTest, TablesAreNotScripts)
{
    EXPECT_TRUE(LooksLikeTableData("2.599076\t7.463600\n2.5e-3\t-1\n"));
    EXPECT_FALSE(LooksLikeTableData("return 1, 2, 3\n"));
    EXPECT_FALSE(LooksLikeTableData("-- 1 2 3\n"));
    EXPECT_FALSE(LooksLikeTableData(""));
}

TEST(ExampleScriptsTest, ListsTheScriptsOfAFolderByName)
{
    TempDir dir;
    auto write = [&dir](const char* name, const char* text) { std::ofstream(dir.File(name).fn_str()) << text; };
    write("b.txt", "return 0, 0, 0\n");
    write("A.txt", "return 1, 1, 1\n");
    write("table.txt", "1\t2\n3\t4\n");
    write("notes.md", "not a script\n");
    // Two of the four files remain: table.txt holds nothing but numbers and notes.md has another
    // extension. b.txt is written first, so the order checked below comes from sorting, not from
    // creation.
    const std::vector<ExampleScript> scripts = ListExampleScripts(dir.Path());
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[0].label, "A");
    EXPECT_EQ(scripts[0].path, dir.File("A.txt"));
    EXPECT_EQ(scripts[1].label, "b");
    EXPECT_TRUE(ListExampleScripts(dir.File("missing")).empty());
}

// The shipped folders hold the examples the menu promises, parameters included.
TEST(ExampleScriptsTest, ShippedFoldersHoldScriptsWithParameters)
{
    // Counts scripts over all folders together, one per script however many parameters it
    // declares. A missing folder lists as empty and shows up here only as a lower total.
    size_t withParams = 0;
    for (const char* folder : kExampleFolders)
    {
        for (const ExampleScript& script : ListExampleScripts(wxString(TINTLATHE_SOURCE_DIR) + "/" + folder))
        {
            std::ifstream in(script.path.fn_str());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            withParams += text.find("--@param") != std::string::npos ? 1 : 0;
        }
    }
    EXPECT_GE(withParams, 3u);
}
