#pragma once
// A manual page as the tests read it: its synopsis, and each option named in
// an entry's heading with the paragraph that describes it.
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/read_file.h"

// The page's text with roff's escaped dashes and font changes taken out.
inline std::string Plain(std::string line)
{
    static const std::regex escapes(R"(\\f[BIRP])");
    line = std::regex_replace(line, escapes, "");
    for (std::size_t at = line.find("\\-"); at != std::string::npos; at = line.find("\\-", at)) {
        line.erase(at, 1);
    }
    return line;
}

struct ManPage {
    std::string synopsis;
    // Each option named on a .B line of an entry, with the paragraph that
    // describes it (entries joined by .TQ share one).
    std::map<std::string, std::string> entries;
};

inline ManPage ReadManPage(const char* path)
{
    ManPage page;
    std::istringstream in(ReadFile(path));
    std::string section;
    std::vector<std::string> named;  // options of the entry being read
    std::string paragraph;
    bool inHeading = false;  // on the .B lines after .TP/.TQ
    auto finish = [&] {
        for (const std::string& option : named) page.entries[option] = paragraph;
        named.clear();
        paragraph.clear();
    };
    static const std::regex option(R"(--[a-z][a-z0-9-]*)");
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(".SH")) {
            finish();
            section = Plain(line.substr(3));
            continue;
        }
        if (section.find("SYNOPSIS") != std::string::npos) {
            page.synopsis += Plain(line) + "\n";
            continue;
        }
        if (line.starts_with(".TP") || line.starts_with(".PP")) {
            finish();
            inHeading = line.starts_with(".TP");
        } else if (line.starts_with(".TQ")) {
            inHeading = true;
        } else if (inHeading && line.starts_with(".B ")) {
            const std::string heading = Plain(line.substr(3));
            for (auto it = std::sregex_iterator(heading.begin(), heading.end(), option); it != std::sregex_iterator();
                 ++it) {
                named.push_back(it->str());
            }
        } else {
            inHeading = false;
            paragraph += Plain(line) + "\n";
        }
    }
    finish();
    return page;
}

