// The results a calculator computed, by cell. A sheet may hold a million formulas, so a result costs some
// 20 bytes: a slot of an open-addressed table holds the cell, the value's kind and the value itself (a
// number, a truth value, an error's code, or where a text stands in a list beside the table).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "spreadsheet/document/workbook_document.h"

namespace sheet::formula {

class ComputedResults {
public:
    // A cell as a number below 2^61: sheet, row and column (see the calculator's keys).
    using Key = std::uint64_t;

    bool Contains(Key key) const { return FindSlot(key) != nullptr; }
    // The result of the cell; nullopt when none was computed.
    std::optional<CellValue> Find(Key key) const;
    // Keeps value as the cell's result, in place of any it had.
    void Set(Key key, CellValue value);
    // Forgets the results of the cells for which forget(key) holds.
    void EraseIf(const std::function<bool(Key key)>& forget);
    void Clear();
    std::size_t Size() const { return size_; }

private:
    struct Slot {
        std::uint64_t word = 0; // the key and the kind (its top three bits); 0 for an empty slot
        std::uint64_t payload = 0;
    };
    const Slot* FindSlot(Key key) const;
    std::size_t Home(Key key) const;
    void Grow();
    void Insert(std::uint64_t word, std::uint64_t payload);

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
    std::vector<std::string> texts_;
};

} // namespace sheet::formula
