#include "shell/model/result_table.h"

#include <algorithm>

namespace {
const std::string kEmpty;
constexpr int kDefaultColumnWidth = 75;
} // namespace

template <typename F> void CResultTable::Notify(F&& f) {
    if (!Notifying())
        return;
    // An observer may remove itself while it is told of a change.
    const auto observers = m_observers;
    for (IResultTableObserver* o : observers)
        f(*o);
}

void CResultTable::AddObserver(IResultTableObserver* observer) {
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void CResultTable::RemoveObserver(IResultTableObserver* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void CResultTable::BeginUpdate() {
    if (m_updateDepth == 0)
        Notify([](IResultTableObserver& o) { o.OnTableAboutToReset(); });
    ++m_updateDepth;
}

void CResultTable::EndUpdate() {
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0)
        Notify([](IResultTableObserver& o) { o.OnTableReset(); });
}

int CResultTable::InsertColumn(int column, const std::string& title, int format, int width) {
    if (column < 0)
        return -1;
    column = std::min(column, GetColumnCount());
    Notify([&](IResultTableObserver& o) { o.OnColumnsAboutToInsert(column, column); });
    m_columns.insert(m_columns.begin() + column,
                     ResultColumn{title, width < 0 ? kDefaultColumnWidth : width, format});
    for (auto& row : m_rows)
        row.insert(row.begin() + column, std::string());
    Notify([](IResultTableObserver& o) { o.OnColumnsInserted(); });
    return column;
}

bool CResultTable::DeleteColumn(int column) {
    if (!ValidColumn(column))
        return false;
    Notify([&](IResultTableObserver& o) { o.OnColumnsAboutToRemove(column, column); });
    m_columns.erase(m_columns.begin() + column);
    for (auto& row : m_rows)
        row.erase(row.begin() + column);
    Notify([](IResultTableObserver& o) { o.OnColumnsRemoved(); });
    return true;
}

void CResultTable::DeleteAllColumns() {
    if (m_columns.empty())
        return;
    Notify([&](IResultTableObserver& o) { o.OnColumnsAboutToRemove(0, GetColumnCount() - 1); });
    m_columns.clear();
    for (auto& row : m_rows)
        row.clear();
    Notify([](IResultTableObserver& o) { o.OnColumnsRemoved(); });
}

const ResultColumn* CResultTable::ColumnAt(int column) const {
    return ValidColumn(column) ? &m_columns[column] : nullptr;
}

std::string CResultTable::GetColumnTitle(int column) const {
    return ValidColumn(column) ? m_columns[column].title : std::string();
}

int CResultTable::GetColumnWidth(int column) const {
    return ValidColumn(column) ? m_columns[column].width : 0;
}

int CResultTable::GetColumnFormat(int column) const {
    return ValidColumn(column) ? m_columns[column].format : LVCFMT_LEFT;
}

bool CResultTable::SetColumnTitle(int column, const std::string& title) {
    if (!ValidColumn(column))
        return false;
    m_columns[column].title = title;
    Notify([&](IResultTableObserver& o) { o.OnColumnChanged(column); });
    return true;
}

bool CResultTable::SetColumnWidth(int column, int width) {
    if (!ValidColumn(column))
        return false;
    m_columns[column].width = std::max(0, width);
    Notify([&](IResultTableObserver& o) { o.OnColumnChanged(column); });
    return true;
}

int CResultTable::InsertItem(int row, const std::string& text) {
    if (row < 0)
        return -1;
    std::vector<std::string> cells(m_columns.size());
    if (!cells.empty())
        cells[0] = text;
    row = std::min(row, GetItemCount());
    Notify([&](IResultTableObserver& o) { o.OnRowsAboutToInsert(row, row); });
    m_rows.insert(m_rows.begin() + row, std::move(cells));
    if (m_selectedRow >= row)
        ++m_selectedRow;
    if (m_focusedRow >= row)
        ++m_focusedRow;
    Notify([](IResultTableObserver& o) { o.OnRowsInserted(); });
    return row;
}

int CResultTable::AppendItem(std::vector<std::string> cells) {
    cells.resize(m_columns.size());
    const int row = GetItemCount();
    Notify([&](IResultTableObserver& o) { o.OnRowsAboutToInsert(row, row); });
    m_rows.push_back(std::move(cells));
    Notify([](IResultTableObserver& o) { o.OnRowsInserted(); });
    return row;
}

bool CResultTable::DeleteItem(int row) {
    if (!ValidRow(row))
        return false;
    Notify([&](IResultTableObserver& o) { o.OnRowsAboutToRemove(row, row); });
    m_rows.erase(m_rows.begin() + row);
    auto shift = [row](int& r) {
        if (r == row)
            r = -1;
        else if (r > row)
            --r;
    };
    shift(m_selectedRow);
    shift(m_focusedRow);
    Notify([](IResultTableObserver& o) { o.OnRowsRemoved(); });
    return true;
}

void CResultTable::DeleteAllItems() {
    if (m_rows.empty())
        return;
    Notify([&](IResultTableObserver& o) { o.OnRowsAboutToRemove(0, GetItemCount() - 1); });
    m_rows.clear();
    m_selectedRow = -1;
    m_focusedRow = -1;
    Notify([](IResultTableObserver& o) { o.OnRowsRemoved(); });
}

const std::string& CResultTable::GetItemText(int row, int column) const {
    if (!ValidRow(row) || !ValidColumn(column))
        return kEmpty;
    return m_rows[row][column];
}

bool CResultTable::SetItemText(int row, int column, const std::string& text) {
    if (!ValidRow(row) || !ValidColumn(column))
        return false;
    m_rows[row][column] = text;
    Notify([&](IResultTableObserver& o) { o.OnCellChanged(row, column); });
    return true;
}

unsigned CResultTable::GetItemState(int row, unsigned mask) const {
    if (!ValidRow(row))
        return 0;
    unsigned state = 0;
    if (row == m_selectedRow)
        state |= LVIS_SELECTED;
    if (row == m_focusedRow)
        state |= LVIS_FOCUSED;
    return state & mask;
}

bool CResultTable::SetItemState(int row, unsigned state, unsigned mask) {
    if (!ValidRow(row))
        return false;
    std::vector<int> changed{row};
    auto apply = [&](int& current, unsigned bit) {
        if (!(mask & bit))
            return;
        if (state & bit) {
            if (current != row && current >= 0)
                changed.push_back(current);
            current = row;
        } else if (current == row) {
            current = -1;
        }
    };
    apply(m_selectedRow, LVIS_SELECTED);
    apply(m_focusedRow, LVIS_FOCUSED);
    for (int r : changed)
        Notify([r](IResultTableObserver& o) { o.OnItemStateChanged(r); });
    return true;
}

void CResultTable::SetExtendedStyle(unsigned style) {
    m_extendedStyle = style;
    Notify([](IResultTableObserver& o) { o.OnExtendedStyleChanged(); });
}

bool CResultTable::EnsureVisible(int row) {
    if (!ValidRow(row))
        return false;
    Notify([row](IResultTableObserver& o) { o.OnEnsureVisible(row); });
    return true;
}

void CResultTable::SetFocus() {
    Notify([](IResultTableObserver& o) { o.OnFocusRequested(); });
}
