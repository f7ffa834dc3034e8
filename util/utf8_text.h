#pragma once
// The text as the program keeps it: UTF-8, counted in characters. Every
// outside source (command line, settings store, dialog) passes through
// CleanUtf8Text, so what the record holds is well formed and within limit.
#include <cstddef>
#include <string>
#include <string_view>

// Decodes one character at utf8[pos]; sets *length to the bytes it takes
// (1 for a malformed byte) and returns the code point, or -1 when malformed
// (overlong forms, surrogates and values past U+10FFFF included).
long DecodeUtf8At(std::string_view utf8, std::size_t pos, std::size_t* length);

// Appends the UTF-8 form of a code point (a surrogate or a value past
// U+10FFFF becomes U+FFFD).
void AppendUtf8(std::string& out, char32_t c);

// At most maxCharacters whole characters of utf8, each malformed byte
// replaced by "?"; *complete (when given) says whether all of it fitted.
std::string CleanUtf8Text(std::string_view utf8, std::size_t maxCharacters, bool* complete = nullptr);

// The characters of utf8 (a malformed byte counts as "?").
std::u32string DecodeUtf8Text(std::string_view utf8);
