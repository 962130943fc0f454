// The UI text table: for every key a Simplified and a Traditional display text, in UTF-8.
//
// The pairs live in data/ui_texts/*.tsv, one file per subsystem, compiled into the program in file-name
// order. File format, UTF-8 text:
//   - one pair per line: key <TAB> simplified text <TAB> traditional text; lines end in LF (or CR LF);
//   - empty lines and lines beginning with "#" are skipped;
//   - inside a field, "\n", "\r" and "\t" stand for LF, CR and TAB, and "\\" for one backslash; any
//     other backslash stays as it is;
//   - keys are ASCII and unique across all files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct UiTextPair {
    std::string key;
    std::string simplified;
    std::string traditional;
};

// The pairs of data in the format above, in order. A line that does not hold exactly three fields is
// left out; when problems is given, a note naming its line number is appended for each such line.
std::vector<UiTextPair> ParseUiTexts(std::string_view data, std::vector<std::string>* problems = nullptr);

// Every pair compiled into the program, parsed once on first use.
const std::vector<UiTextPair>& UiTextTable();
