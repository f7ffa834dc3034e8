// The order of a line of mixed scripts: which way the line runs, and where
// each character stands, checked against the order the Unicode rule gives.
#include <gtest/gtest.h>

#include <string>

#include "text3d/line_order.h"
#include "util/utf8_text.h"

namespace {

// The line's characters as they stand, left to right, each character a run
// of its own at its resolved level.
std::u32string Visual(const std::u32string& text)
{
    // ResolveLineLevels returns one level per code point; the loop below reads levels[i] for each
    // index of the text, so it relies on the two being the same length.
    const std::vector<unsigned char> levels = ResolveLineLevels(text);
    // Each character becomes a run of length 1, so the order OrderRunsVisually gives the runs is
    // the visual order of the characters themselves: in "Orinthal שלום" the four Hebrew letters at
    // an odd level come out reversed.
    std::vector<LineRun> runs;
    for (std::size_t i = 0; i < text.size(); ++i) {
        runs.push_back(LineRun{i, 1, levels[i]});
    }
    // The runs are reordered in place; their Start fields still point into the logical text.
    OrderRunsVisually(runs);
    std::u32string visual;
    for (const LineRun& run : runs) {
        // A run of length 1 is all of its Start character, so one char32_t per run rebuilds the
        // line.
        visual += text[run.Start];
    }
    return visual;
}

std::u32string U32(const char* utf8)
{
    // Decoding to code points lets cases and results compare character by character, so a Hebrew
    // letter counts as one element rather than its UTF-8 bytes.
    return DecodeUtf8Text(utf8);
}

TEST(LineOrder, CharactersStandWhereTheUnicodeRulePutsThem)
{
    const struct {
        const char* name;
        const char* text;
        bool rightToLeft;
        const char* visual;  // left to right
    } cases[] = {
        {"Latin alone", "Orinthal 2025", false, "Orinthal 2025"},
        {"empty", "", false, ""},
        {"no letter at all", "123 !?", false, "123 !?"},
        {"Hebrew after Latin", "Orinthal שלום", false, "Orinthal םולש"},
        {"digits after Hebrew in a left-to-right line", "Orinthal שלום 2025", false, "Orinthal 2025 םולש"},
        {"digits end a Hebrew line", "שנה טובה 2025!", true, "!2025 הבוט הנש"},
        {"digits begin a Hebrew line", "123 שלום עולם", true, "םלוע םולש 123"},
        {"only digits before Arabic", "2025 سلام", true, "مالس 2025"},
        {"Latin inside a Hebrew line", "של Ab", true, "Ab לש"},
        {"Latin words and a number inside a Hebrew line", "אבג abc 12 def", true, "abc 12 def גבא"},
        {"a number with separators and currency", "מחיר 3.50 ₪", true, "₪ 3.50 ריחמ"},
        {"Arabic-Indic digits", "عام ٢٠٢٥", true, "٢٠٢٥ ماع"},
        {"digits after an Arabic letter", "بيت 123", true, "123 تيب"},
        {"Hebrew points stay on their letter", "\u05E9\u05B8\u05C1\u05DC abc", true, "abc \u05DC\u05C1\u05B8\u05E9"},
        {"an emoji between Hebrew words", "שלום 😀 עולם", true, "םלוע 😀 םולש"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u32string text = U32(c.text);
        // Direction follows the first strong letter, not leading digits: "123 שלום עולם" and "2025
        // سلام" are right-to-left, while "Orinthal שלום 2025" is left-to-right.
        EXPECT_EQ(LineRunsRightToLeft(text), c.rightToLeft);
        EXPECT_TRUE(Visual(text) == U32(c.visual)) << "got something else than " << c.visual;
    }
}

TEST(LineOrder, LevelsOfAHebrewLineWithANumber)
{
    // Right-to-left letters at 1, the number and a Latin word at 2, the
    // blanks between them with the line.
    const std::vector<unsigned char> expected{2, 2, 1, 1, 1, 1, 2, 2};
    // The eight code points are 1, 2, blank, ש, ל, blank, a, b, matched to the levels in that
    // order; ש makes the line right-to-left.
    EXPECT_EQ(ResolveLineLevels(U32("12 של ab")), expected);
}

TEST(LineOrder, ClassesOfRepresentativeCharacters)
{
    // The cases reach past U+FFFF, up to U+10FFFF, so lookups beyond the 16-bit range are checked
    // too.
    const struct {
        char32_t c;
        BidiClass cls;
    } cases[] = {
        {U'A', BidiClass::L},     {U'ж', BidiClass::L},    {U'星', BidiClass::L},   {U'ミ', BidiClass::L},
        {U'ー', BidiClass::L},    {U'क', BidiClass::L},    {U'ש', BidiClass::R},    {U'ب', BidiClass::AL},
        {U'7', BidiClass::EN},    {U'٣', BidiClass::AN},   {U'۳', BidiClass::EN},   {U'%', BidiClass::ET},
        {U'+', BidiClass::ES},    {U',', BidiClass::CS},   {U' ', BidiClass::WS},   {U'!', BidiClass::ON},
        {U'\u05B8', BidiClass::NSM}, {U'\u064E', BidiClass::NSM}, {U'\u0301', BidiClass::NSM},
        {U'\u3000', BidiClass::WS}, {U'、', BidiClass::ON},  {U'😀', BidiClass::ON},  {U'𝔸', BidiClass::L},
        {U'\U00010900', BidiClass::R}, {U'\U0010FFFF', BidiClass::L},
    };
    for (const auto& c : cases) {
        // On failure the code point is printed in hex after "U+", as 5b8 for the Hebrew point.
        EXPECT_EQ(BidiClassOf(c.c), c.cls) << "U+" << std::hex << static_cast<unsigned>(c.c);
    }
}

}  // namespace
