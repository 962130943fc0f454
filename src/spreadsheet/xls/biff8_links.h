// What the tokens of a BIFF8 formula refer to outside the formula: the sheets of the workbook, the
// EXTERNSHEET entries that references to other sheets go through, the SUPBOOK records they name (this
// workbook, an add-in, or another workbook) with their EXTERNNAME records, and the defined names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "spreadsheet/xls/biff8_records.h"

namespace sheet::biff {

struct FormulaLinks {
    enum class BookKind { ThisWorkbook, AddIn, OtherWorkbook };
    struct Book {
        BookKind kind = BookKind::OtherWorkbook;
        std::vector<std::string> externNames; // UTF-8, in record order
    };
    // One EXTERNSHEET entry: a book and a span of its sheets. A sheet number of this workbook indexes the
    // BOUNDSHEET8 records; 0xFFFF names a deleted sheet, 0xFFFE the workbook itself.
    struct SheetSpan {
        std::uint16_t book = 0;
        std::uint16_t first = 0;
        std::uint16_t last = 0;
    };
    static constexpr std::uint16_t kDeletedSheet = 0xFFFF;

    // The name of each BOUNDSHEET8 entry (UTF-8), or nullopt for one that is no worksheet.
    std::vector<std::optional<std::string>> sheets;
    std::vector<Book> books;
    std::vector<SheetSpan> spans;
    // The defined names in NAME record order (UTF-8); a built-in name is left empty.
    std::vector<std::string> names;
    // What each name stands for, in the same order: its formula tokens and the BOUNDSHEET8 entry of the
    // sheet it belongs to (from 1; 0 for the whole workbook).
    struct Definition {
        std::uint16_t sheet = 0;
        std::vector<std::uint8_t> tokens;
    };
    std::vector<Definition> definitions;

    // Whether name (from 1) stands for one reference to a sheet of this or another book (one 3-D
    // reference token), so that a formula may read it as an area.
    bool NamesReference(std::uint32_t name) const;

    // Reads the link records of the workbook globals; malformed ones are left out, so that what refers to
    // them cannot be computed.
    static FormulaLinks Parse(const std::vector<Record>& globals);
};

} // namespace sheet::biff
