/*
 * Tests the conversion between Windows-1252 bytes and UTF-8 in both directions, and the per-byte
 * lookups the outline font uses. Cp1252ToUtf8 turns each byte into its code point's UTF-8, and
 * Utf8ToCp1252 turns it back within a byte limit, writing '?' for what the code page cannot hold
 * and reporting through an optional flag whether all the input fit. Utf8PrefixLength measures how
 * much of a UTF-8 string fits a byte limit without cutting a character.
 */
#include <gtest/gtest.h>

#include <string>

#include "util/cp1252.h"

namespace {

// The five unassigned bytes are included, so they must map to code points that convert back to the
// same byte. A limit of 1000 is far above the 256 output bytes, so complete must come back true.
TEST(Cp1252, EveryByteSurvivesUtf8AndBack)
{
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    bool complete = false;
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all), 1000, &complete), all);
    EXPECT_TRUE(complete);
}

TEST(Cp1252, Conversions)
{
    struct Case {
        const char* name;
        std::string bytes;  // Windows-1252
        std::string utf8;
    };
    // The unassigned byte 0x81 maps to U+0081, encoded as C2 81, while 0x80 is the euro sign,
    // U+20AC, encoded as E2 82 AC.
    const Case cases[] = {
        {"ascii", "Starry Starry Night", "Starry Starry Night"},
        {"latin-1 range", "caf\xe9 \xfc\xff", "caf\xc3\xa9 \xc3\xbc\xc3\xbf"},
        {"euro and quotes", "\x80 \x93q\x94 \x99", "\xe2\x82\xac \xe2\x80\x9cq\xe2\x80\x9d \xe2\x84\xa2"},
        {"unassigned byte", "\x81", "\xc2\x81"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Cp1252ToUtf8(c.bytes), c.utf8);
        EXPECT_EQ(Utf8ToCp1252(c.utf8, 100), c.bytes);
    }
}

TEST(Cp1252, WhatTheCodePageCannotHoldBecomesQuestionMarks)
{
    struct Case {
        const char* name;
        std::string utf8;
        std::string bytes;
    };
    const Case cases[] = {
        {"CJK", "\xe6\x97\xa5\xe6\x9c\xac", "??"},
        {"emoji (4 bytes)", "a\xf0\x9f\x98\x80" "b", "a?b"},
        {"stray continuation byte", "a\x80" "b", "a?b"},
        {"invalid lead byte", "\xff", "?"},
        {"overlong zero", "\xc0\x80", "??"},
        {"surrogate", "\xed\xa0\x80", "???"},
        {"cut-off sequence at the end", "a\xe2\x82", "a??"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToCp1252(c.utf8, 100), c.bytes);
    }
}

TEST(Cp1252, ByteLimitsNeverSplitACharacter)
{
    bool complete = true;
    // The limit counts output bytes. Two é fit in 2, the third is dropped and complete goes false.
    // "abc" exactly at its limit of 3 is complete.
    EXPECT_EQ(Utf8ToCp1252("\xc3\xa9\xc3\xa9\xc3\xa9", 2, &complete), "\xe9\xe9");
    EXPECT_FALSE(complete);
    EXPECT_EQ(Utf8ToCp1252("abc", 3, &complete), "abc");
    EXPECT_TRUE(complete);

    // The result is the longest prefix within the limit that ends on a character boundary. "a"
    // plus half of é at limit 2 gives 1, and two euro signs at limit 5 give 3. A lone invalid byte
    // counts as one whole unit.
    EXPECT_EQ(Utf8PrefixLength("a\xc3\xa9", 2), 1u);
    EXPECT_EQ(Utf8PrefixLength("a\xc3\xa9", 3), 3u);
    EXPECT_EQ(Utf8PrefixLength("\xe2\x82\xac\xe2\x82\xac", 5), 3u);
    EXPECT_EQ(Utf8PrefixLength("\xff\xff", 1), 1u);
    EXPECT_EQ(Utf8PrefixLength("", 10), 0u);
}


// The five bytes the code page leaves unassigned, and a few of its own
// characters, as the outline font looks them up.
TEST(Cp1252, CodePointsAndUnassignedBytes)
{
    const struct {
        unsigned char byte;
        char32_t codePoint;
        bool assigned;
    } cases[] = {
        {0x41, 0x41, true},     {0x7F, 0x7F, true},     {0x80, 0x20AC, true}, {0x81, 0x81, false},
        {0x8D, 0x8D, false},    {0x8F, 0x8F, false},    {0x90, 0x90, false},  {0x9D, 0x9D, false},
        {0x9F, 0x0178, true},   {0xA0, 0xA0, true},     {0xE9, 0xE9, true},   {0xFF, 0xFF, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1252CodePointOf(c.byte), c.codePoint) << int(c.byte);
        EXPECT_EQ(Cp1252IsAssigned(c.byte), c.assigned) << int(c.byte);
    }
}

}  // namespace
