#include "foundation/sparse_row_texts.h"

#include <algorithm>

void CSparseRowTexts::RemoveAll() {
    std::vector<int>().swap(m_rows);
    m_texts.RemoveAll();
}

void CSparseRowTexts::Add(int row, std::string_view text) {
    if (!m_rows.empty() && row <= m_rows.back())
        return;
    m_rows.push_back(row);
    m_texts.Add(text);
}

std::optional<std::string_view> CSparseRowTexts::Find(int row) const {
    const auto found = std::lower_bound(m_rows.begin(), m_rows.end(), row);
    if (found == m_rows.end() || *found != row)
        return std::nullopt;
    return m_texts.View(static_cast<int>(found - m_rows.begin()));
}
