#pragma once
// The project's licence line and the pictures' credits (resources/credits.txt),
// built into every program that shows them.

// The whole text, UTF-8 with LF line ends, zero-terminated.
const char* CreditsText();
