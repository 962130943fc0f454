// The shared-string table of a BIFF8 workbook (SST with its CONTINUE records) and its index (EXTSST).
// Rich-text runs and phonetic data of each string are kept as they were read and written back.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "spreadsheet/xls/biff8_records.h"

namespace sheet::biff {

struct SharedString {
    std::u16string text;
    Bytes runs;     // formatting runs, four bytes each
    Bytes phonetic; // the phonetic block, as stored
};

class SharedStringTable {
public:
    // Reads the SST record body followed by the bodies of its CONTINUE records.
    static SharedStringTable Parse(const std::vector<const Bytes*>& segments);

    std::size_t Count() const { return strings_.size(); }
    const SharedString& At(std::size_t index) const;
    // Index of the text, adding it when it is new.
    std::uint32_t Add(const std::u16string& text);
    // Keeps the table's reference count in step with the cells that refer to it.
    void AdjustReferences(int delta) { totalReferences_ += delta; }

    // Writes SST (+ CONTINUE) records and the EXTSST record that indexes them, for a table that starts
    // at stream position `position`.
    std::vector<Record> Serialize(std::size_t position) const;

private:
    std::vector<SharedString> strings_;
    std::map<std::u16string, std::uint32_t> lookup_; // filled on the first Add
    std::int64_t totalReferences_ = 0;
};

} // namespace sheet::biff
