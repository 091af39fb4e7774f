// What --list-params prints.

#include "core/params/ParamListing.h"

#include "core/params/ParamJson.h"

#include <gtest/gtest.h>

namespace
{

// Checks the two listings made from the same kind of declarations. The text table is compared
// whole, blanks included, while the JSON is parsed back and looked at member by member, so its
// layout is left free.
TEST(ParamListing, TextHasOneAlignedLinePerParameter)
{
    const ParamDeclarations declarations = ReadParamDeclarations(
        "--@param { \"radius\", 0.25, min = 0, max = 1, step = 0.01, label = \"Radius\" }\n"
        "--@param { \"zoom\", 1, min = 0.001, scale = \"log\" }\n"
        "--@param { \"tint\", type = \"color\", default = {255, 160, 60} }\n"
        "--@param { \"mode\", values = {\"waves\", \"rings\"}, label = \"Mode\" }\n"
        "--@param { \"invert\", false }\n");
    ASSERT_TRUE(declarations.Ok());
    // A column is as wide as its widest cell plus two blanks: "255,160,60" has ten characters, so
    // DEFAULT takes twelve. The log mark belongs to LIMITS, whose widest cell is therefore "0.001
    // ..  log", and a row ends at its last filled cell without trailing blanks.
    EXPECT_EQ(ListParamsText(declarations),
              "NAME    TYPE    DEFAULT     LIMITS         STEP  LABEL\n"
              "radius  number  0.25        0 .. 1         0.01  Radius\n"
              "zoom    number  1           0.001 ..  log\n"
              "tint    color   255,160,60  0 .. 255\n"
              "mode    choice  waves       waves|rings          Mode\n"
              "invert  bool    false\n");
    EXPECT_EQ(ListParamsText(ReadParamDeclarations("return 0, 0, 0")), "no parameters\n");
}

TEST(ParamListing, JsonHoldsEveryGivenField)
{
    const ParamDeclarations declarations = ReadParamDeclarations(
        "--@param { \"count\", 8, type = \"int\", min = 1, max = 64, step = 1, help = \"How many\", group = \"G\","
        " live = false, was = {\"n\"} }\n"
        "--@param { \"mode\", values = {\"waves\", \"rings\"}, labels = {\"Waves\", \"Rings\"} }\n");
    ASSERT_TRUE(declarations.Ok());
    JsonValue json;
    std::string error;
    ASSERT_TRUE(ParseJson(ListParamsJson(declarations), json, error)) << error;
    const JsonValue* params = FindMember(json.members, "params");
    ASSERT_NE(params, nullptr);
    ASSERT_EQ(params->items.size(), 2u);
    const JsonObject& count = params->items[0].members;
    // Numbers are read through text too, as the digits written. FindMember gives null for a
    // missing member, so an absent field here would crash the test, not merely fail it.
    EXPECT_EQ(FindMember(count, "type")->text, "int");
    EXPECT_EQ(FindMember(count, "default")->text, "8");
    EXPECT_EQ(FindMember(count, "max")->text, "64");
    // Label and random are not in the script; the listing fills in the name and true.
    EXPECT_EQ(FindMember(count, "label")->text, "count");
    EXPECT_EQ(FindMember(count, "help")->text, "How many");
    EXPECT_FALSE(FindMember(count, "live")->boolean);
    EXPECT_TRUE(FindMember(count, "random")->boolean);
    EXPECT_EQ(FindMember(count, "was")->items[0].text, "n");
    EXPECT_EQ(FindMember(count, "line")->text, "1");
    const JsonObject& mode = params->items[1].members;
    EXPECT_EQ(FindMember(mode, "default")->text, "waves");
    EXPECT_EQ(FindMember(mode, "labels")->items[1].text, "Rings");
    // A limit that was not given is left out, not written as null.
    EXPECT_EQ(FindMember(mode, "min"), nullptr);
}

}  // namespace
