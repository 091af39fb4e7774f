#include "core/files/NoFile.h"

#include <gtest/gtest.h>

// Settings files written before hold exactly "None"; any other spelling is a
// file name.
TEST(NoFile, OnlyTheExactNameMeansNoFile)
{
    const struct
    {
        const char* path;
        bool noFile;
    } cases[] = {
        {"None", true}, {"none", false}, {"NONE", false}, {"", false}, {"None ", false}, {"./None", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNoFile(c.path), c.noFile) << c.path;
    EXPECT_TRUE(IsNoFile(kNoFile));
}
