#pragma once
// Messages that quote outside input (arguments, paths, the environment, the
// settings file) go to a terminal: every one passes through PrintableLine,
// so that no escape sequence or line break of someone else's reaches it.
#include <string>
#include <string_view>

// text as one line of plain characters: C0 controls, DEL, the C1 controls
// (U+0080 to U+009F, which some terminals obey) and bytes that are not UTF-8
// are shown as \xNN, byte by byte; all other UTF-8 passes as it is.
std::string PrintableLine(std::string_view text);
