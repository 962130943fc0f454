// The rows a reader skipped and why, for the skipped-rows dialog. A run of consecutive sheet rows with the
// same reasons is held once, so that a list of millions of empty lines costs a few bytes; the report text
// of a row ("第n行:" and its reasons) is made when it is asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CSkippedRows {
public:
    // The reasons of a row; the report joins them with kUnreadable first, then in this order.
    enum Reason : std::uint8_t {
        kNoName = 1,
        kBadSex = 2,
        kBadAvoidClasses = 4,
        // A byte that cannot be read as text (a zero byte, or one that is not of the list's encoding).
        kUnreadable = 8,
    };

    // Adds a skipped row (1-based sheet row, after the rows added before it) with its reasons (a
    // combination of Reason, not 0).
    void Add(int sheetRow, unsigned reasons);
    int GetSize() const { return m_size; }
    bool IsEmpty() const { return m_size == 0; }
    // The sheet row of the index-th skipped row (0-based); 0 outside the list.
    int RowAt(int index) const;
    // Its report text: the display texts of "Di", the row number, "Xing_:", then the reasons joined by
    // ";". Empty outside the list.
    std::string TextAt(int index) const;
    // The runs of consecutive rows with the same reasons that the record holds.
    int RunCount() const { return static_cast<int>(m_runs.size()); }

private:
    struct Run {
        int firstIndex;
        int firstRow;
        int count;
        unsigned reasons;
    };
    const Run* RunOf(int index) const;

    std::vector<Run> m_runs;
    int m_size = 0;
};
