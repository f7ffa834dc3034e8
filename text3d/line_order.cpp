/*
 * Resolves, for one line of text, which characters read left to right and which right to left, and
 * at what level. BidiClassOf looks each character up in a sorted range table. ResolveLineLevels
 * then rewrites a per-character class array in a fixed series of passes: marks, Arabic digits,
 * separators, terminators, digits after left-to-right letters, then neutrals. Each pass relies on
 * earlier passes having removed certain classes. The result is mapped to levels 0, 1 or 2.
 * LineRunsRightToLeft picks the line's direction from its first strong letter, and that direction
 * seeds several of the passes.
 */
#include "text3d/line_order.h"

#include <algorithm>
#include <iterator>

namespace {

// One table entry: every character from First to Last inclusive has Class. Entries must stay
// sorted by First and must not overlap, because the lookup binary-searches on First alone.
struct ClassRange {
    char32_t First;
    char32_t Last;
    BidiClass Class;
};

using enum BidiClass;

// Every character not listed is a left-to-right letter. Sorted, without
// overlaps; taken from the Unicode character database's bidirectional
// classes for the blocks a message is likely to hold, with controls and
// format characters counted as neutrals (a message has no embeddings).
constexpr ClassRange Classes[] = {
    {0x0000, 0x0008, ON},   {0x0009, 0x000D, WS},   {0x000E, 0x001F, ON},   {0x0020, 0x0020, WS},
    {0x0021, 0x0022, ON},   {0x0023, 0x0025, ET},   {0x0026, 0x002A, ON},   {0x002B, 0x002B, ES},
    {0x002C, 0x002C, CS},   {0x002D, 0x002D, ES},   {0x002E, 0x002F, CS},   {0x0030, 0x0039, EN},
    {0x003A, 0x003A, CS},   {0x003B, 0x0040, ON},   {0x005B, 0x0060, ON},   {0x007B, 0x009F, ON},
    {0x00A0, 0x00A0, CS},   {0x00A1, 0x00A1, ON},   {0x00A2, 0x00A5, ET},   {0x00A6, 0x00A9, ON},
    {0x00AB, 0x00AF, ON},   {0x00B0, 0x00B1, ET},   {0x00B2, 0x00B3, EN},   {0x00B4, 0x00B4, ON},
    {0x00B6, 0x00B8, ON},   {0x00B9, 0x00B9, EN},   {0x00BB, 0x00BF, ON},   {0x00D7, 0x00D7, ON},
    {0x00F7, 0x00F7, ON},   {0x02B9, 0x02BA, ON},   {0x02C2, 0x02CF, ON},   {0x02D2, 0x02DF, ON},
    {0x02E5, 0x02ED, ON},   {0x02EF, 0x02FF, ON},   {0x0300, 0x036F, NSM},  {0x0374, 0x0375, ON},
    {0x037E, 0x037E, ON},   {0x0384, 0x0385, ON},   {0x0387, 0x0387, ON},   {0x03F6, 0x03F6, ON},
    {0x0483, 0x0489, NSM},  {0x058A, 0x058A, ON},   {0x058D, 0x058E, ON},   {0x058F, 0x058F, ET},
    {0x0590, 0x0590, R},    {0x0591, 0x05BD, NSM},  {0x05BE, 0x05BE, R},    {0x05BF, 0x05BF, NSM},
    {0x05C0, 0x05C0, R},    {0x05C1, 0x05C2, NSM},  {0x05C3, 0x05C3, R},    {0x05C4, 0x05C5, NSM},
    {0x05C6, 0x05C6, R},    {0x05C7, 0x05C7, NSM},  {0x05C8, 0x05FF, R},    {0x0600, 0x0605, AN},
    {0x0606, 0x0607, ON},   {0x0608, 0x0608, AL},   {0x0609, 0x060A, ET},   {0x060B, 0x060B, AL},
    {0x060C, 0x060C, CS},   {0x060D, 0x060D, AL},   {0x060E, 0x060F, ON},   {0x0610, 0x061A, NSM},
    {0x061B, 0x064A, AL},   {0x064B, 0x065F, NSM},  {0x0660, 0x0669, AN},   {0x066A, 0x066A, ET},
    {0x066B, 0x066C, AN},   {0x066D, 0x066F, AL},   {0x0670, 0x0670, NSM},  {0x0671, 0x06D5, AL},
    {0x06D6, 0x06DC, NSM},  {0x06DD, 0x06DD, AN},   {0x06DE, 0x06DE, ON},   {0x06DF, 0x06E4, NSM},
    {0x06E5, 0x06E6, AL},   {0x06E7, 0x06E8, NSM},  {0x06E9, 0x06E9, ON},   {0x06EA, 0x06ED, NSM},
    {0x06EE, 0x06EF, AL},   {0x06F0, 0x06F9, EN},   {0x06FA, 0x0710, AL},   {0x0711, 0x0711, NSM},
    {0x0712, 0x072F, AL},   {0x0730, 0x074A, NSM},  {0x074B, 0x07A5, AL},   {0x07A6, 0x07B0, NSM},
    {0x07B1, 0x07BF, AL},   {0x07C0, 0x07EA, R},    {0x07EB, 0x07F3, NSM},  {0x07F4, 0x07FF, R},
    {0x0800, 0x0815, R},    {0x0816, 0x082D, NSM},  {0x082E, 0x0858, R},    {0x0859, 0x085B, NSM},
    {0x085C, 0x085F, R},    {0x0860, 0x0897, AL},   {0x0898, 0x089F, NSM},  {0x08A0, 0x08C9, AL},
    {0x08CA, 0x08E1, NSM},  {0x08E2, 0x08E2, AN},   {0x08E3, 0x0902, NSM},  {0x093A, 0x093A, NSM},
    {0x093C, 0x093C, NSM},  {0x0941, 0x0948, NSM},  {0x094D, 0x094D, NSM},  {0x0951, 0x0957, NSM},
    {0x0962, 0x0963, NSM},  {0x1680, 0x1680, WS},   {0x2000, 0x200A, WS},   {0x200B, 0x200B, ON},
    {0x200C, 0x200D, NSM},  {0x200F, 0x200F, R},    {0x2010, 0x2027, ON},   {0x2028, 0x2029, WS},
    {0x202A, 0x202E, ON},   {0x202F, 0x202F, CS},   {0x2030, 0x2034, ET},   {0x2035, 0x2043, ON},
    {0x2044, 0x2044, CS},   {0x2045, 0x205E, ON},   {0x205F, 0x205F, WS},   {0x2060, 0x206F, ON},
    {0x2070, 0x2070, EN},   {0x2074, 0x2079, EN},   {0x207A, 0x207B, ES},   {0x207C, 0x207E, ON},
    {0x2080, 0x2089, EN},   {0x208A, 0x208B, ES},   {0x208C, 0x208E, ON},   {0x20A0, 0x20CF, ET},
    {0x20D0, 0x20F0, NSM},  {0x2100, 0x2101, ON},   {0x2103, 0x2106, ON},   {0x2108, 0x2109, ON},
    {0x2114, 0x2114, ON},   {0x2116, 0x2118, ON},   {0x211E, 0x2123, ON},   {0x2125, 0x2125, ON},
    {0x2127, 0x2127, ON},   {0x2129, 0x2129, ON},   {0x212E, 0x212E, ET},   {0x213A, 0x213B, ON},
    {0x2140, 0x2144, ON},   {0x214A, 0x214D, ON},   {0x2150, 0x215F, ON},   {0x2189, 0x218B, ON},
    {0x2190, 0x2211, ON},   {0x2212, 0x2212, ES},   {0x2213, 0x2213, ET},   {0x2214, 0x2335, ON},
    {0x237B, 0x2394, ON},   {0x2396, 0x2429, ON},   {0x2440, 0x244A, ON},   {0x2460, 0x2487, ON},
    {0x2488, 0x249B, EN},   {0x24EA, 0x26AB, ON},   {0x26AD, 0x27FF, ON},   {0x2900, 0x2B73, ON},
    {0x2B76, 0x2BFF, ON},   {0x2CE5, 0x2CEA, ON},   {0x2CF9, 0x2CFF, ON},   {0x2DE0, 0x2DFF, NSM},
    {0x2E00, 0x2E5D, ON},   {0x2E80, 0x2FFB, ON},   {0x3000, 0x3000, WS},   {0x3001, 0x3004, ON},
    {0x3008, 0x3020, ON},   {0x302A, 0x302D, NSM},  {0x3030, 0x3030, ON},   {0x3036, 0x3037, ON},
    {0x303D, 0x303F, ON},   {0x3099, 0x309A, NSM},  {0x309B, 0x309C, ON},   {0x30A0, 0x30A0, ON},
    {0x30FB, 0x30FB, ON},   {0x31C0, 0x31E3, ON},   {0xA490, 0xA4C6, ON},   {0xFB1D, 0xFB1D, R},
    {0xFB1E, 0xFB1E, NSM},  {0xFB1F, 0xFB28, R},    {0xFB29, 0xFB29, ES},   {0xFB2A, 0xFB4F, R},
    {0xFB50, 0xFD3D, AL},   {0xFD3E, 0xFD4F, ON},   {0xFD50, 0xFDCE, AL},   {0xFDCF, 0xFDCF, ON},
    {0xFDF0, 0xFDFC, AL},   {0xFDFD, 0xFDFF, ON},   {0xFE00, 0xFE0F, NSM},  {0xFE10, 0xFE19, ON},
    {0xFE20, 0xFE2F, NSM},  {0xFE30, 0xFE4F, ON},   {0xFE50, 0xFE50, CS},   {0xFE51, 0xFE51, ON},
    {0xFE52, 0xFE52, CS},   {0xFE54, 0xFE54, ON},   {0xFE55, 0xFE55, CS},   {0xFE56, 0xFE5E, ON},
    {0xFE5F, 0xFE5F, ET},   {0xFE60, 0xFE61, ON},   {0xFE62, 0xFE63, ES},   {0xFE64, 0xFE68, ON},
    {0xFE69, 0xFE6A, ET},   {0xFE6B, 0xFE6B, ON},   {0xFE70, 0xFEFE, AL},   {0xFEFF, 0xFEFF, ON},
    {0xFF01, 0xFF02, ON},   {0xFF03, 0xFF05, ET},   {0xFF06, 0xFF0A, ON},   {0xFF0B, 0xFF0B, ES},
    {0xFF0C, 0xFF0C, CS},   {0xFF0D, 0xFF0D, ES},   {0xFF0E, 0xFF0F, CS},   {0xFF10, 0xFF19, EN},
    {0xFF1A, 0xFF1A, CS},   {0xFF1B, 0xFF20, ON},   {0xFF3B, 0xFF40, ON},   {0xFF5B, 0xFF65, ON},
    {0xFFE0, 0xFFE1, ET},   {0xFFE2, 0xFFE4, ON},   {0xFFE5, 0xFFE6, ET},   {0xFFE8, 0xFFEE, ON},
    {0xFFF9, 0xFFFD, ON},   {0x10800, 0x10FFF, R},  {0x1D7CE, 0x1D7FF, EN}, {0x1E800, 0x1EFFF, R},
    {0x1F000, 0x1FAFF, ON}, {0xE0001, 0xE007F, ON}, {0xE0100, 0xE01EF, NSM},
};

// Only these classes decide a direction; digits, separators and neutrals never count as strong.
bool Strong(BidiClass c)
{
    return c == L || c == R || c == AL;
}

// The class a number's neighbours see: digits count as right to left (N1).
BidiClass AsSeenByNeutrals(BidiClass c)
{
    // Example: in a right-to-left line, the blank in 'ש 12' sits between R and EN. Both neighbours
    // are seen as R, so the blank becomes R.
    return c == EN || c == AN ? R : c;
}

// By the time neutrals are resolved, unjoined separators and terminators have already been turned
// into ON, so these two classes cover every neutral left.
bool Neutral(BidiClass c)
{
    return c == WS || c == ON;
}

}  // namespace

BidiClass BidiClassOf(char32_t c)
{
    const auto* end = std::end(Classes);
    // upper_bound finds the first range starting above c, so only the range just before it can
    // hold c. Example: 'A' (0x41) lands after the range 0x3B to 0x40. 0x41 is past that range's
    // Last, so 'A' is an unlisted letter and gets L.
    const auto* range =
        std::upper_bound(std::begin(Classes), end, c, [](char32_t v, const ClassRange& r) { return v < r.First; });
    if (range == std::begin(Classes)) {
        return L;
    }
    --range;
    return c <= range->Last ? range->Class : L;
}

bool LineRunsRightToLeft(std::u32string_view text)
{
    // Scans for the first L, R or AL. An empty line, or one of only digits and punctuation, counts
    // as left to right.
    for (char32_t c : text) {
        const BidiClass cls = BidiClassOf(c);
        if (Strong(cls)) {
            return cls != L;
        }
    }
    return false;
}

std::vector<unsigned char> ResolveLineLevels(std::u32string_view text)
{
    // The line's class stands in for a missing neighbour at either end in the mark and neutral
    // passes. It is also the starting 'last strong' letter for the digit passes.
    const bool rightToLeft = LineRunsRightToLeft(text);
    const BidiClass lineClass = rightToLeft ? R : L;
    const std::size_t n = text.size();
    std::vector<BidiClass> cls(n);
    for (std::size_t i = 0; i < n; ++i) {
        cls[i] = BidiClassOf(text[i]);
    }

    // A mark takes the class of what it sits on (the line's at its start).
    for (std::size_t i = 0; i < n; ++i) {
        // The pass runs left to right, so a mark after a mark copies the class already resolved
        // for its predecessor. A mark opening the line takes the line's class.
        if (cls[i] == NSM) {
            cls[i] = i > 0 ? cls[i - 1] : lineClass;
        }
    }
    // Digits after an Arabic letter are Arabic numbers; Arabic letters then
    // count as any right-to-left letter.
    BidiClass lastStrong = lineClass;
    // This pass must come before AL is folded into R, because only Arabic letters turn the
    // European digits after them into Arabic numbers. Example: an Arabic letter followed by '12'
    // gives AL AN AN.
    for (std::size_t i = 0; i < n; ++i) {
        if (Strong(cls[i])) {
            lastStrong = cls[i];
        } else if (cls[i] == EN && lastStrong == AL) {
            cls[i] = AN;
        }
    }
    for (BidiClass& c : cls) {
        if (c == AL) {
            c = R;
        }
    }
    // One separator between two numbers of a kind joins them.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const BidiClass before = cls[i - 1];
        if (before != cls[i + 1]) {
            continue;
        }
        // Example: '1,5' is EN CS EN and becomes EN EN EN. '1+5' joins too, but a plus between
        // Arabic numbers does not. Only a single separator joins: in '1,,5' neither comma has the
        // same number class on both sides.
        if ((cls[i] == ES && before == EN) || (cls[i] == CS && (before == EN || before == AN))) {
            cls[i] = before;
        }
    }
    // Terminators beside European digits belong to the number.
    for (std::size_t i = 0; i < n;) {
        if (cls[i] != ET) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < n && cls[end] == ET) {
            ++end;
        }
        // A whole run of terminators joins when a European digit stands directly before or after
        // it. Example: '12%' is EN EN ET, and the percent becomes EN. A terminator beside an
        // Arabic number is left alone.
        if ((i > 0 && cls[i - 1] == EN) || (end < n && cls[end] == EN)) {
            std::fill(cls.begin() + static_cast<std::ptrdiff_t>(i), cls.begin() + static_cast<std::ptrdiff_t>(end), EN);
        }
        i = end;
    }
    // Separators and terminators that did not join a number are plain neutrals from here on.
    for (BidiClass& c : cls) {
        if (c == ES || c == ET || c == CS) {
            c = ON;
        }
    }
    // Digits after a left-to-right letter (or at the start of a
    // left-to-right line) read as that letter's run.
    lastStrong = lineClass;
    // The pass starts from the line's class, so digits opening a left-to-right line become L. AL
    // has already been folded, so only L and R are strong here. Example: 'A 12' gives L WS L L.
    for (std::size_t i = 0; i < n; ++i) {
        if (cls[i] == L || cls[i] == R) {
            lastStrong = cls[i];
        } else if (cls[i] == EN && lastStrong == L) {
            cls[i] = L;
        }
    }
    // Neutrals between two of one direction take it, others the line's.
    for (std::size_t i = 0; i < n;) {
        if (!Neutral(cls[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < n && Neutral(cls[end])) {
            ++end;
        }
        // Digits count as R for the neighbours of a neutral stretch, and the line's class stands
        // in past either end. Example: in the left-to-right line 'A 12 ש', the first blank sits
        // between L and L and becomes L. The second blank sits between L and R, so it takes the
        // line's L.
        const BidiClass before = i > 0 ? AsSeenByNeutrals(cls[i - 1]) : lineClass;
        const BidiClass after = end < n ? AsSeenByNeutrals(cls[end]) : lineClass;
        std::fill(cls.begin() + static_cast<std::ptrdiff_t>(i), cls.begin() + static_cast<std::ptrdiff_t>(end),
                  before == after ? before : lineClass);
        i = end;
    }

    std::vector<unsigned char> levels(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (rightToLeft) {
            // In a right-to-left line every character not resolved to R gets level 2, so letters
            // and numbers alike read left to right inside it. Example: 'ש 12%' resolves to R R EN
            // EN EN, giving levels 1 1 2 2 2.
            levels[i] = cls[i] == R ? 1 : 2;
        } else {
            // EN or AN can only remain here after a right-to-left letter, because digits after L
            // were turned into L. Such digits get 2, so they read left to right inside that
            // letter's run.
            levels[i] = cls[i] == L ? 0 : cls[i] == R ? 1 : 2;
        }
    }
    return levels;
}
