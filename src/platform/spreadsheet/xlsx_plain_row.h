// A worksheet row kept as its XML text rather than as a tree.
//
// Most rows of a list are plain: cells that hold at most a value (<c ...><v>text</v></c>) and runs of
// cells of a format only (see FormattedRunInstruction), nothing that needs decoding. A tree of such a row
// costs some 150 bytes a cell, several times its text, so the part filter wraps each plain row in a
// character data section of sheetData (<![CDATA[veldris-row <row ...>...</row>]]>) and the worksheet reads
// its cells from that text. A row is made a tree when it is edited or a formula's cell is asked of it; a
// save writes the text back as the row it was (ExpandPlainRows).
//
// The filter makes a row plain only when its text holds no '&', no carriage return and no "]]>": its
// values and attributes then read as they stand, and the section ends where the row does.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sheet::xlsx {

// What a plain row's section begins with, before the row's text.
inline constexpr char kPlainRowMark[] = "veldris-row ";

// One cell of a plain row, as its text gives it, or a run of cells of a format only.
struct PlainCell {
    int column = 0;     // the run's first column for a run
    int lastColumn = 0; // the cell's column, or the run's last
    bool run = false;
    std::string_view type;  // the t attribute, empty when there is none
    std::string_view style; // the s attribute, empty when there is none
    std::string_view value; // the text of its <v>
    bool hasValue = false;  // it has a <v>
    // Where the cell's element name ends in the row's text, and whether the tag has its reference.
    std::size_t nameEnd = 0;
    bool hasReference = false;
};

// Reads a plain row's text cell by cell. Columns of cells without a reference follow the cell before.
class PlainRowReader {
public:
    explicit PlainRowReader(std::string_view text);

    // The row's number (its r attribute); nullopt when the text is not a plain row.
    std::optional<int> Row() const { return row_; }
    // An attribute of the row's start tag; empty when it has none.
    std::string_view RowAttribute(std::string_view name) const;
    // The next cell; false after the last. Error() tells why a bad text ended early.
    bool Next(PlainCell& cell);
    const std::string& Error() const { return error_; }

private:
    bool Fail(std::string what);
    bool NextRun(PlainCell& cell);

    std::string_view text_;
    std::string_view rowTag_;
    std::size_t pos_ = 0;
    std::optional<int> row_;
    int column_ = 0;
    std::string error_;
};

// The XML of a part with every plain row written back as the row it stands for, each cell with its
// reference (runs of cells of a format only stay runs: see ExpandFormattedRuns).
std::string ExpandPlainRows(std::string xml);

} // namespace sheet::xlsx
