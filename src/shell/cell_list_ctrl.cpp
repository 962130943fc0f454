#include "shell/cell_list_ctrl.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cstdlib>

#include "platform/ui/qt_text.h"
#include "shell/bitmap_resource.h"
#include "shell/cell_compare.h"

using platform::FromQString;
using platform::ToQString;

namespace {

constexpr int kImageRole = Qt::UserRole + 1;

Qt::Alignment AlignmentOf(int format) {
    switch (format & 3) {
    case LVCFMT_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Splits at sep and drops empty parts.
std::vector<std::string> SplitNonEmpty(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(sep, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace

CCellListCtrl::CCellListCtrl(QWidget* parent) : QTableWidget(parent) {
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setSortingEnabled(false);
    SetExtendedStyle(0);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &CCellListCtrl::OnHeaderClicked);
}

CCellListCtrl::~CCellListCtrl() = default;

void CCellListCtrl::SetExtendedStyle(unsigned style) {
    m_extendedStyle = style | LVS_EX_SUBITEMIMAGES | LVS_EX_FULLROWSELECT;
    setShowGrid(m_extendedStyle & LVS_EX_GRIDLINES);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int row = 0; row < rowCount(); ++row)
        ApplyCheck(row);
}

void CCellListCtrl::SetExtendedStyleNoRowSelect(unsigned style) {
    m_extendedStyle = style | LVS_EX_SUBITEMIMAGES;
    setShowGrid(m_extendedStyle & LVS_EX_GRIDLINES);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    for (int row = 0; row < rowCount(); ++row)
        ApplyCheck(row);
}

void CCellListCtrl::SetGridLines(bool on) {
    const unsigned style = on ? (m_extendedStyle | LVS_EX_GRIDLINES) : (m_extendedStyle & ~LVS_EX_GRIDLINES);
    SetExtendedStyle(style);
}

bool CCellListCtrl::SetImageList(unsigned bitmapId, COLORREF mask) {
    m_images = SplitImageStrip(LoadBitmapResource(bitmapId), 16, mask);
    setIconSize(QSize(16, 16));
    return !m_images.empty();
}

bool CCellListCtrl::SetColumnSpec(const std::string& spec) {
    EndCellEdit(false);
    DeleteRows(kRowAll);
    DeleteAllColumns();
    bool inserted = false;
    for (const std::string& part : SplitNonEmpty(spec, ';')) {
        const std::vector<std::string> fields = SplitNonEmpty(part, ',');
        if (fields.empty())
            continue;
        const int width = fields.size() >= 2 ? std::atoi(fields[1].c_str()) : 100;
        int format = LVCFMT_LEFT;
        if (fields.size() == 3) {
            const int a = std::atoi(fields[2].c_str());
            format = a == 1 ? LVCFMT_CENTER : (a == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT);
        }
        if (InsertColumn(GetColumnCount(), fields[0], format, width, -1) >= 0)
            inserted = true;
    }
    return inserted;
}

int CCellListCtrl::InsertColumn(int column, const std::string& heading, int format, int width,
                                int /*subItem*/) {
    EndCellEdit(true);
    if (column < 0)
        return -1;
    column = std::min(column, columnCount());
    insertColumn(column);
    auto* header = new QTableWidgetItem(ToQString(heading));
    header->setTextAlignment(AlignmentOf(format));
    setHorizontalHeaderItem(column, header);
    horizontalHeader()->resizeSection(column, std::max(0, width));
    m_columnFormats.insert(m_columnFormats.begin() + column, format);
    const COLORREF text = SystemWindowTextColor();
    const COLORREF back = SystemWindowColor();
    for (int row = 0; row < rowCount(); ++row) {
        auto& data = *m_rowData[row];
        data.m_textColors.insert(data.m_textColors.begin() + column, text);
        data.m_bkColors.insert(data.m_bkColors.begin() + column, back);
        Cell(row, column);
        ApplyColors(row, column);
    }
    ApplyAlignment(column);
    return column;
}

bool CCellListCtrl::DeleteColumn(int column) {
    EndCellEdit(true);
    if (!ValidColumn(column))
        return false;
    removeColumn(column);
    m_columnFormats.erase(m_columnFormats.begin() + column);
    for (auto& data : m_rowData) {
        data->m_textColors.erase(data->m_textColors.begin() + column);
        data->m_bkColors.erase(data->m_bkColors.begin() + column);
    }
    return true;
}

bool CCellListCtrl::DeleteAllColumns() {
    while (columnCount() > 0)
        DeleteColumn(0);
    return true;
}

std::string CCellListCtrl::GetColumnHeading(int column) const {
    const QTableWidgetItem* item = ValidColumn(column) ? horizontalHeaderItem(column) : nullptr;
    return item ? FromQString(item->text()) : std::string();
}

int CCellListCtrl::GetColumnWidth(int column) const {
    return ValidColumn(column) ? horizontalHeader()->sectionSize(column) : 0;
}

int CCellListCtrl::GetColumnFormat(int column) const {
    return ValidColumn(column) ? m_columnFormats[column] : 0;
}

void CCellListCtrl::FitColumnsToTexts() {
    QHeaderView* header = horizontalHeader();
    for (int column = 0; column < columnCount(); ++column) {
        const int width = header->sectionSize(column);
        if (width > 0)
            header->resizeSection(
                column, std::max({width, sizeHintForColumn(column), header->sectionSizeHint(column)}));
    }
}

int CCellListCtrl::WidthForColumns() const {
    int width =
        2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    for (int column = 0; column < columnCount(); ++column)
        width += horizontalHeader()->sectionSize(column);
    return width;
}

QTableWidgetItem* CCellListCtrl::Cell(int row, int column) {
    QTableWidgetItem* it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem();
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        it->setTextAlignment(AlignmentOf(m_columnFormats[column]));
        setItem(row, column, it);
    }
    return it;
}

void CCellListCtrl::ApplyAlignment(int column) {
    for (int row = 0; row < rowCount(); ++row)
        Cell(row, column)->setTextAlignment(AlignmentOf(m_columnFormats[column]));
}

void CCellListCtrl::ApplyColors(int row, int column) {
    const ListRowData& data = *m_rowData[row];
    QTableWidgetItem* it = Cell(row, column);
    it->setForeground(ToQColor(data.m_textColors[column]));
    it->setBackground(ToQColor(data.m_bkColors[column]));
}

void CCellListCtrl::ApplyCheck(int row) {
    if (!ValidRow(row) || columnCount() == 0)
        return;
    QTableWidgetItem* it = Cell(row, 0);
    if (m_extendedStyle & LVS_EX_CHECKBOXES) {
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(m_rowData[row]->m_bChecked ? Qt::Checked : Qt::Unchecked);
    } else {
        it->setFlags(it->flags() & ~Qt::ItemIsUserCheckable);
        it->setData(Qt::CheckStateRole, QVariant());
    }
}

void CCellListCtrl::ForgetSort() {
    m_nSortColumn = -1;
    m_bSortAscending = true;
}

int CCellListCtrl::InsertRow(int row, const std::string& text) {
    EndCellEdit(true);
    ForgetSort();
    if (row < 0)
        return -1;
    row = std::min(row, rowCount());
    insertRow(row);
    auto data = std::make_unique<ListRowData>();
    data->m_textColors.assign(columnCount(), SystemWindowTextColor());
    data->m_bkColors.assign(columnCount(), SystemWindowColor());
    m_rowData.insert(m_rowData.begin() + row, std::move(data));
    for (int column = 0; column < columnCount(); ++column)
        ApplyColors(row, column);
    if (columnCount() > 0)
        Cell(row, 0)->setText(ToQString(text));
    ApplyCheck(row);
    return row;
}

bool CCellListCtrl::SetCellText(int row, int column, const std::string& text) {
    EndCellEdit(true);
    ForgetSort();
    if (!ValidRow(row) || !ValidColumn(column))
        return false;
    Cell(row, column)->setText(ToQString(text));
    return true;
}

std::string CCellListCtrl::GetItemText(int row, int column) const {
    const QTableWidgetItem* it = ValidRow(row) && ValidColumn(column) ? item(row, column) : nullptr;
    return it ? FromQString(it->text()) : std::string();
}

void CCellListCtrl::DeleteRow(int row, bool selectNext) {
    EndCellEdit(row != m_nEditRow);
    if (!ValidRow(row))
        return;
    if (selectNext)
        SetRowState(row + 1, kRowSelected);
    removeRow(row);
    m_rowData.erase(m_rowData.begin() + row);
}

int CCellListCtrl::DeleteRows(unsigned flags) {
    EndCellEdit(false);
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    int deleted = 0;
    if (flags & kRowAll) {
        deleted = rowCount();
        setRowCount(0);
        m_rowData.clear();
    } else {
        for (int row = 0; row < rowCount();) {
            if (RowMatches(row, flags)) {
                removeRow(row);
                m_rowData.erase(m_rowData.begin() + row);
                ++deleted;
            } else {
                ++row;
            }
        }
    }
    setUpdatesEnabled(updates);
    return deleted;
}

bool CCellListCtrl::RowMatches(int row, unsigned flags) const {
    if (flags == 0)
        return false;
    if (flags & kRowAll)
        return true;
    return (GetRowState(row) & flags) == flags;
}

int CCellListCtrl::CountRows(unsigned flags) const {
    if (flags & kRowAll)
        return rowCount();
    int n = 0;
    for (int row = 0; row < rowCount(); ++row)
        n += RowMatches(row, flags) ? 1 : 0;
    return n;
}

int CCellListCtrl::FindNextRow(unsigned flags, int after) const {
    for (int row = after < 0 ? 0 : after + 1; row < rowCount(); ++row)
        if (RowMatches(row, flags))
            return row;
    return -1;
}

unsigned CCellListCtrl::GetRowState(int row) const {
    if (!ValidRow(row))
        return 0;
    unsigned state = 0;
    state |= selectionModel()->isRowSelected(row, QModelIndex()) ? kRowSelected : kRowUnselected;
    state |= m_rowData[row]->m_bChecked ? kRowChecked : kRowUnchecked;
    state |= currentIndex().isValid() && currentIndex().row() == row ? kRowFocused : kRowUnfocused;
    return state;
}

bool CCellListCtrl::SetRowState(int row, unsigned flags) {
    if (!ValidRow(row))
        return false;
    const QModelIndex index = model()->index(row, 0);
    if (flags & kRowSelected)
        selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (flags & kRowUnselected)
        selectionModel()->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    if (flags & (kRowChecked | kRowUnchecked)) {
        if (flags & kRowChecked)
            m_rowData[row]->m_bChecked = true;
        if (flags & kRowUnchecked)
            m_rowData[row]->m_bChecked = false;
        ApplyCheck(row);
        if ((flags & kRowChecked) && m_nCheckMode == 2) {
            for (int later = row + 1; later < rowCount(); ++later) {
                if (m_rowData[later]->m_bChecked) {
                    m_rowData[later]->m_bChecked = false;
                    ApplyCheck(later);
                }
            }
        }
    }
    if (flags & kRowFocused)
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    if ((flags & kRowUnfocused) && currentIndex().row() == row)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    return true;
}

int CCellListCtrl::SetRowsState(unsigned match, unsigned flags) {
    if (match == 0 || flags == 0)
        return 0;
    int n = 0;
    for (int row = 0; row < rowCount(); ++row) {
        if (RowMatches(row, match)) {
            SetRowState(row, flags);
            ++n;
        }
    }
    if ((flags & kRowChecked) && m_nCheckMode == 2) {
        const int first = FindNextRow(kRowChecked, -1);
        for (int row = first + 1; first >= 0 && row < rowCount(); ++row) {
            if (m_rowData[row]->m_bChecked) {
                m_rowData[row]->m_bChecked = false;
                ApplyCheck(row);
            }
        }
    }
    return n;
}

bool CCellListCtrl::SetItemState(int row, unsigned state, unsigned mask) {
    unsigned flags = 0;
    if (mask & LVIS_SELECTED)
        flags |= (state & LVIS_SELECTED) ? kRowSelected : kRowUnselected;
    if (mask & LVIS_FOCUSED)
        flags |= (state & LVIS_FOCUSED) ? kRowFocused : kRowUnfocused;
    return SetRowState(row, flags);
}

unsigned CCellListCtrl::GetItemState(int row, unsigned mask) const {
    const unsigned flags = GetRowState(row);
    unsigned state = 0;
    if (flags & kRowSelected)
        state |= LVIS_SELECTED;
    if (flags & kRowFocused)
        state |= LVIS_FOCUSED;
    return state & mask;
}

bool CCellListCtrl::EnsureVisible(int row, bool /*partialOk*/) {
    if (!ValidRow(row))
        return false;
    scrollTo(model()->index(row, 0), QAbstractItemView::EnsureVisible);
    return true;
}

int CCellListCtrl::SetCellColor(int row, int column, COLORREF colour, bool redraw, bool text) {
    if (colour == kDefaultColor)
        colour = text ? SystemWindowTextColor() : SystemWindowColor();
    const bool oneRow = ValidRow(row);
    const bool oneColumn = ValidColumn(column);
    const int rowFirst = oneRow ? row : 0, rowLast = oneRow ? row : rowCount() - 1;
    const int colFirst = oneColumn ? column : 0, colLast = oneColumn ? column : columnCount() - 1;
    for (int r = rowFirst; r <= rowLast; ++r) {
        for (int c = colFirst; c <= colLast; ++c) {
            (text ? m_rowData[r]->m_textColors : m_rowData[r]->m_bkColors)[c] = colour;
            ApplyColors(r, c);
        }
    }
    if (!redraw)
        return 0;
    viewport()->repaint();
    return 1;
}

int CCellListCtrl::SetCellTextColor(int row, int column, COLORREF colour, bool redraw) {
    return SetCellColor(row, column, colour, redraw, true);
}

int CCellListCtrl::SetCellBkColor(int row, int column, COLORREF colour, bool redraw) {
    return SetCellColor(row, column, colour, redraw, false);
}

COLORREF CCellListCtrl::GetCellTextColor(int row, int column) const {
    return ValidRow(row) && ValidColumn(column) ? m_rowData[row]->m_textColors[column]
                                                : SystemWindowTextColor();
}

COLORREF CCellListCtrl::GetCellBkColor(int row, int column) const {
    return ValidRow(row) && ValidColumn(column) ? m_rowData[row]->m_bkColors[column] : SystemWindowColor();
}

bool CCellListCtrl::SetCellImage(int row, int column, int image) {
    if (!ValidRow(row) || !ValidColumn(column))
        return false;
    QTableWidgetItem* it = Cell(row, column);
    it->setData(kImageRole, image);
    it->setIcon(image >= 0 && image < static_cast<int>(m_images.size()) ? m_images[image] : QIcon());
    return true;
}

int CCellListCtrl::GetCellImage(int row, int column) const {
    const QTableWidgetItem* it = ValidRow(row) && ValidColumn(column) ? item(row, column) : nullptr;
    const QVariant v = it ? it->data(kImageRole) : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

bool CCellListCtrl::SetSortable(bool on) {
    if (horizontalHeader()->isHidden())
        return false;
    horizontalHeader()->setSectionsClickable(on);
    if (!on)
        ForgetSort();
    horizontalHeader()->viewport()->update();
    return true;
}

bool CCellListCtrl::IsSortable() const {
    return !horizontalHeader()->isHidden() && horizontalHeader()->sectionsClickable();
}

void CCellListCtrl::OnHeaderClicked(int column) {
    if (IsSortable())
        SortByColumn(column, column != m_nSortColumn || !m_bSortAscending);
}

int CCellListCtrl::CompareCells(int rowA, int rowB) const {
    if (rowA == rowB)
        return 0;
    return CompareCellTexts(GetItemText(rowA, m_nSortColumn), GetItemText(rowB, m_nSortColumn));
}

void CCellListCtrl::QuickSortRows(std::vector<int>& rows, int lo, int hi) const {
    while (lo < hi) {
        const int pivot = rows[(lo + hi) / 2];
        int i = lo, j = hi;
        while (i <= j) {
            if (m_bSortAscending) {
                while (CompareCells(rows[i], pivot) < 0)
                    ++i;
                while (CompareCells(rows[j], pivot) > 0)
                    --j;
            } else {
                while (CompareCells(rows[i], pivot) > 0)
                    ++i;
                while (CompareCells(rows[j], pivot) < 0)
                    --j;
            }
            if (i <= j) {
                std::swap(rows[i], rows[j]);
                ++i;
                --j;
            }
        }
        if (lo < j)
            QuickSortRows(rows, lo, j);
        lo = i;
    }
}

void CCellListCtrl::RewriteRows(int first, int last) {
    if (first >= last || !ValidRow(first) || !ValidRow(last))
        return;
    std::vector<int> order;
    for (int row = first; row <= last; ++row)
        order.push_back(row);
    QuickSortRows(order, 0, static_cast<int>(order.size()) - 1);

    // Snapshot in sorted order: record, flags and the cells (text, image and colours travel with them).
    struct Snapshot {
        std::unique_ptr<ListRowData> data;
        unsigned flags = 0;
        std::vector<QTableWidgetItem*> cells;
    };
    std::vector<Snapshot> rows(order.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        rows[k].flags = GetRowState(order[k]);
    for (std::size_t k = 0; k < order.size(); ++k) {
        rows[k].data = std::move(m_rowData[order[k]]);
        for (int c = 0; c < columnCount(); ++c)
            rows[k].cells.push_back(takeItem(order[k], c));
    }
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int row = first + static_cast<int>(k);
        m_rowData[row] = std::move(rows[k].data);
        for (int c = 0; c < columnCount(); ++c)
            setItem(row, c, rows[k].cells[c]);
    }
    for (std::size_t k = 0; k < order.size(); ++k)
        SetRowState(first + static_cast<int>(k), rows[k].flags & (kRowSelected | kRowUnselected));
    for (std::size_t k = 0; k < order.size(); ++k)
        if (rows[k].flags & kRowFocused)
            SetRowState(first + static_cast<int>(k), kRowFocused);
}

void CCellListCtrl::SortByColumn(int column, bool ascending) {
    EndCellEdit(true);
    if (!ValidColumn(column) || !IsSortable())
        return;
    m_nSortColumn = column;
    m_bSortAscending = ascending;
    int first = 0;
    for (int row = 0; row <= rowCount(); ++row) {
        const bool separator =
            row < rowCount() && !m_strSeparator.empty() && GetItemText(row, column) == m_strSeparator;
        if (row == rowCount() || separator) {
            RewriteRows(first, row - 1);
            first = row + 1;
        }
    }
    emit sortFinished(column, ascending);
}

void CCellListCtrl::keyPressEvent(QKeyEvent* event) {
    // The space bar neither selects a row nor toggles its check box.
    if (event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

bool CCellListCtrl::BeginCellEdit(int row, int column) {
    if (!m_bEditable || !ValidRow(row) || !ValidColumn(column))
        return false;
    if (row == m_nEditRow && column == m_nEditColumn)
        return true;
    EndCellEdit(true);
    m_nEditRow = row;
    m_nEditColumn = column;
    clearSelection();
    SetRowState(row, kRowSelected | kRowFocused);
    if (!m_pEdit) {
        m_pEdit = new QLineEdit(viewport());
        m_pEdit->installEventFilter(this);
    }
    m_pEdit->setAlignment(AlignmentOf(m_columnFormats[column]));
    m_pEdit->setFont(font());
    QRect r = visualRect(model()->index(row, column));
    if (column != 0 && !m_images.empty() && GetCellImage(row, column) >= 0)
        r.setLeft(r.left() + 16);
    m_pEdit->setGeometry(r);
    m_pEdit->setText(ToQString(GetItemText(row, column)));
    m_pEdit->show();
    m_pEdit->selectAll();
    m_pEdit->setFocus();
    return true;
}

bool CCellListCtrl::EndCellEdit(bool keepText) {
    if (!IsEditing())
        return false;
    const int row = m_nEditRow, column = m_nEditColumn;
    m_nEditRow = m_nEditColumn = -1;
    const std::string text = FromQString(m_pEdit->text());
    m_pEdit->hide();
    if (!keepText || !ValidRow(row) || !ValidColumn(column) || text == GetItemText(row, column))
        return false;
    Cell(row, column)->setText(ToQString(text));
    ForgetSort();
    emit cellEdited(row, column);
    return true;
}

bool CCellListCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pEdit && event->type() == QEvent::FocusOut && IsEditing()) {
        // Leaving the editor for another control keeps its text, as Enter does. A click into the list
        // itself is handled by the click; another window taking the focus leaves the edit open.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            QApplication::focusWidget() != this)
            EndCellEdit(true);
    }
    if (watched == m_pEdit && event->type() == QEvent::KeyPress && IsEditing()) {
        const int row = m_nEditRow, column = m_nEditColumn;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Tab:
            EndCellEdit(true);
            BeginCellEdit(row, column + 1 < columnCount() ? column + 1 : 0);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            EndCellEdit(true);
            setFocus();
            return true;
        case Qt::Key_Escape:
            EndCellEdit(false);
            setFocus();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const int next = row + (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Up ? -1 : 1);
            EndCellEdit(true);
            if (BeginCellEdit(next, column))
                EnsureVisible(next);
            return true;
        }
        default:
            break;
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

void CCellListCtrl::mousePressEvent(QMouseEvent* event) {
    HandleMouseClick(event);
}

void CCellListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    HandleMouseClick(event);
}

void CCellListCtrl::mouseReleaseEvent(QMouseEvent* event) {
    HandleMouseClick(event);
}

void CCellListCtrl::HandleMouseClick(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    const int row = index.isValid() ? index.row() : -1;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    const bool checkedBefore = ValidRow(row) && m_rowData[row]->m_bChecked;
    const bool wasEditing = IsEditing();
    const bool left = event->button() == Qt::LeftButton;
    const bool selectedAndFocused =
        ValidRow(row) && (GetRowState(row) & (kRowSelected | kRowFocused)) == (kRowSelected | kRowFocused);
    if (!release)
        EndCellEdit(true);
    if (release)
        QTableWidget::mouseReleaseEvent(event);
    else if (event->type() == QEvent::MouseButtonDblClick)
        QTableWidget::mouseDoubleClickEvent(event);
    else
        QTableWidget::mousePressEvent(event);
    // The check box changes when the button is released.
    const bool checkedAfter =
        ValidRow(row) &&
        (release ? item(row, 0) && item(row, 0)->checkState() == Qt::Checked : checkedBefore);
    const bool checkApplied = ApplyClickCheck(row, checkedBefore, checkedAfter);
    // A second click on the selected row edits the clicked cell.
    if (!release && left && m_bEditable && !checkApplied && !wasEditing && selectedAndFocused)
        BeginCellEdit(index.row(), index.column());
}

bool CCellListCtrl::ApplyClickCheck(int row, bool before, bool after) {
    if (!ValidRow(row) || !(m_extendedStyle & LVS_EX_CHECKBOXES) || after == before)
        return false;
    if (m_nCheckMode == 0) {
        m_rowData[row]->m_bChecked = after;
        return false;
    }
    if (m_nCheckMode == 3) {
        ApplyCheck(row); // the record still holds the old state
        return true;
    }
    m_rowData[row]->m_bChecked = after;
    if (m_nCheckMode == 2 && after) {
        for (int other = 0; other < rowCount(); ++other) {
            if (other != row && m_rowData[other]->m_bChecked) {
                m_rowData[other]->m_bChecked = false;
                ApplyCheck(other);
            }
        }
    }
    clearSelection();
    SetRowState(row, kRowSelected | kRowFocused);
    emit rowCheckChanged(row);
    return true;
}
