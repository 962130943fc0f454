// Texts of a few rows of a list, looked up by row: each row at most once, added in ascending row order.
// A row costs its text, the text's length and four bytes for its number.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "foundation/packed_texts.h"

class CSparseRowTexts {
public:
    bool IsEmpty() const { return m_rows.empty(); }
    int GetSize() const { return static_cast<int>(m_rows.size()); }
    void RemoveAll();
    // Adds the text of row; ignored unless row is above every row added so far.
    void Add(int row, std::string_view text);
    // The text of row, valid until the list changes; none for a row that was not added.
    std::optional<std::string_view> Find(int row) const;

private:
    std::vector<int> m_rows;
    CPackedTexts m_texts;
};
