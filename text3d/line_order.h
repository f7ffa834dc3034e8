#pragma once
// The order a line of mixed scripts is drawn in: the two-level form of the
// Unicode bidirectional rule, without explicit embeddings. The line takes
// the direction of its first strong letter (Hebrew or Arabic: right to left;
// any other letter: left to right; digits never decide; none: left to
// right). Inside it a run of the other direction keeps its own order, and
// numbers read left to right in every script. Both the FreeType and the
// Windows shaping paths order their runs with it.
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

// The classes of the rule this line needs.
enum class BidiClass : unsigned char {
    L,    // left-to-right letter
    R,    // Hebrew and other right-to-left letters
    AL,   // Arabic letters
    EN,   // European digits
    AN,   // Arabic-Indic digits
    ES,   // plus and minus between digits
    ET,   // currency, percent, degree: belong to a number beside them
    CS,   // comma, full stop, colon, slash between digits
    NSM,  // combining mark, joiner: takes its letter's class
    WS,   // blanks
    ON,   // other neutrals: punctuation, symbols, emoji
};

BidiClass BidiClassOf(char32_t c);

// Level of each character: 0 left to right in a left-to-right line, 1 right
// to left, 2 left to right inside a right-to-left line or a number inside a
// right-to-left run. Odd levels are drawn right to left.
std::vector<unsigned char> ResolveLineLevels(std::u32string_view text);

// Whether the line as a whole runs right to left (its first strong letter).
bool LineRunsRightToLeft(std::u32string_view text);

// A stretch of the line drawn with one face in one direction.
struct LineRun {
    std::size_t Start = 0;
    std::size_t Length = 0;
    unsigned char Level = 0;
    bool RightToLeft() const { return (Level & 1) != 0; }
};

// Puts runs given in the text's order into the order they stand on the
// line, left to right: from the highest level down to 1, every stretch of
// runs at that level or above turns round.
// Run is a LineRun or a type derived from it.
template <typename Run>
void OrderRunsVisually(std::vector<Run>& runs)
{
    unsigned char highest = 0;
    for (const LineRun& run : runs) {
        highest = std::max(highest, run.Level);
    }
    for (int level = highest; level >= 1; --level) {
        for (std::size_t i = 0; i < runs.size();) {
            if (runs[i].Level < level) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < runs.size() && runs[end].Level >= level) {
                ++end;
            }
            std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i), runs.begin() + static_cast<std::ptrdiff_t>(end));
            i = end;
        }
    }
}
