#pragma once
// A text argument from a settings panel that wraps long lines: the wraps
// arrive inside the text as runs of blanks with tabs or newlines in them.
#include <string>
#include <string_view>

// Each run of whitespace that holds a tab, newline, carriage return, vertical
// tab or form feed becomes one space; runs of spaces alone stay as written.
std::string CollapseWrappedWhitespace(std::string_view text);
