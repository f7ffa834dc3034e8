/*
 * Copies text through, replacing each whitespace run that holds anything other than spaces with
 * one space.
 */
#include "shell/options/wrapped_text.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::string CollapseWrappedWhitespace(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        if (!IsBlank(text[at])) {
            result += text[at++];
            continue;
        }
        const std::size_t start = at;
        bool wrapped = false;
        // Scans the whole run first: "a \n b" becomes "a b", while "a   b" keeps its three spaces.
        for (; at < text.size() && IsBlank(text[at]); ++at) {
            wrapped = wrapped || text[at] != ' ';
        }
        if (wrapped) {
            result += ' ';
        } else {
            result.append(text.substr(start, at - start));
        }
    }
    return result;
}
