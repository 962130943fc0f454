/*
 * Draws a one-column list whose row texts come from a callback at paint time, so only the rows in
 * view cost anything. The vertical scroll bar's value is the index of the top row, which TopRow,
 * RowRect, RowAt and the paint loop all read. UpdateGeometries keeps its range and page step in
 * step with the row count, the viewport height and the font. A QHeaderView fed by a one-column
 * item model sits in the top viewport margin and shifts with the horizontal scroll bar. The
 * selection is a single index: SetRows resets it, and clicks and keys move it through SelectRow,
 * which also scrolls the row into view.
 */
#include "shell/virtual_report_list.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <climits>

CVirtualReportList::CVirtualReportList(QWidget* parent)
    : QAbstractScrollArea(parent), m_title(new QStandardItemModel(0, 1, this)),
      m_header(new QHeaderView(Qt::Horizontal, this)) {
    // The header's model holds the title alone: no rows, one column.
    m_header->setModel(m_title);
    m_header->setStretchLastSection(false);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setHighlightSections(false);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    // Dragging the header's edge changes the column width, which sets the horizontal scroll range,
    // so the geometry is recomputed and the rows repainted.
    connect(m_header, &QHeaderView::sectionResized, this, [this] {
        UpdateGeometries();
        viewport()->update();
    });
    // WheelFocus lets a click, Tab or the wheel give the list focus, so that keys reach
    // keyPressEvent.
    setFocusPolicy(Qt::WheelFocus);
    // One scroll step is one row, since the scroll value is a row index.
    verticalScrollBar()->setSingleStep(1);
    UpdateGeometries();
}

CVirtualReportList::~CVirtualReportList() = default;

void CVirtualReportList::SetColumn(const QString& title, int width) {
    m_title->setHorizontalHeaderLabels({title});
    m_header->resizeSection(0, width);
    UpdateGeometries();
    viewport()->update();
}

QString CVirtualReportList::ColumnTitle() const {
    return m_title->headerData(0, Qt::Horizontal).toString();
}

int CVirtualReportList::ColumnWidth() const {
    return m_header->sectionSize(0);
}

void CVirtualReportList::SetRows(int count, RowText textOf) {
    // A negative count is treated as an empty list.
    m_count = std::max(0, count);
    m_textOf = std::move(textOf);
    m_selected = -1;
    verticalScrollBar()->setValue(0);
    UpdateGeometries();
    viewport()->update();
}

QString CVirtualReportList::RowTextAt(int row) const {
    if (row < 0 || row >= m_count || !m_textOf)
        return QString();
    return m_textOf(row);
}

int CVirtualReportList::RowHeight() const {
    // Four pixels of padding over the font's line height; every row position divides or multiplies
    // by this value.
    return fontMetrics().height() + 4;
}

void CVirtualReportList::SelectRow(int row) {
    m_selected = row >= 0 && row < m_count ? row : -1;
    EnsureVisible(m_selected);
    viewport()->update();
}

void CVirtualReportList::EnsureVisible(int row) {
    if (row < 0 || row >= m_count)
        return;
    const int top = TopRow();
    const int page = RowsPerPage();
    // The sum is widened so that a top row near INT_MAX plus a page cannot overflow. Example: with
    // top 0 and a page of 10, row 15 scrolls the top to 6, making row 15 the last whole row in
    // view.
    if (row < top)
        verticalScrollBar()->setValue(row);
    else if (static_cast<long long>(row) >= static_cast<long long>(top) + page)
        verticalScrollBar()->setValue(row - page + 1);
}

int CVirtualReportList::TopRow() const {
    return verticalScrollBar()->value();
}

int CVirtualReportList::RowsPerPage() const {
    // Only whole rows count; a viewport shorter than one row still reports one, so paging still
    // moves.
    return std::max(1, viewport()->height() / RowHeight());
}

int CVirtualReportList::RowAt(const QPoint& point) const {
    // The point is shifted into column coordinates by the horizontal scroll offset, so a point
    // past the column's end hits no row.
    const int x = point.x() + horizontalScrollBar()->value();
    if (point.y() < 0 || x < 0 || x >= ColumnWidth())
        return -1;
    // Widened so that TopRow plus the offset cannot overflow before the comparison with the count;
    // e.g. a row height of 20, top 100 and y 45 give row 102.
    const long long row = static_cast<long long>(TopRow()) + point.y() / RowHeight();
    return row < m_count ? static_cast<int>(row) : -1;
}

QRect CVirtualReportList::RowRect(int row) const {
    const int height = RowHeight();
    // Rows far from the view lie far outside it, without overflowing.
    const long long y = (static_cast<long long>(row) - TopRow()) * height;
    const int top = static_cast<int>(std::clamp<long long>(y, INT_MIN / 2, INT_MAX / 2));
    return QRect(-horizontalScrollBar()->value(), top, ColumnWidth(), height);
}

void CVirtualReportList::paintEvent(QPaintEvent* event) {
    if (m_count == 0 || !m_textOf)
        return;
    QPainter painter(viewport());
    // Disabled, active and inactive windows take the highlight and text colours from the matching
    // palette group.
    const QPalette::ColorGroup group =
        !isEnabled() ? QPalette::Disabled : (isActiveWindow() ? QPalette::Active : QPalette::Inactive);
    // The text is inset by the focus frame's margin plus one pixel so that it does not touch the
    // focus rectangle.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // The rows in view, the last one perhaps in part.
    const int top = TopRow();
    // The +1 takes in a row cut off at the bottom; the sum is widened against overflow and then
    // capped at the row count.
    const long long end =
        std::min<long long>(m_count, static_cast<long long>(top) + viewport()->height() / RowHeight() + 1);
    for (int row = top; row < end; ++row) {
        const QRect rect = RowRect(row);
        // The callback runs only for rows that meet the area being repainted.
        if (!rect.intersects(event->rect()))
            continue;
        const bool selected = row == m_selected;
        if (selected)
            painter.fillRect(rect, palette().brush(group, QPalette::Highlight));
        painter.setPen(palette().color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect textRect = rect.adjusted(margin, 0, -margin, 0);
        // Text too wide for the column is cut with an ellipsis at the right.
        const QString text = fontMetrics().elidedText(m_textOf(row), Qt::ElideRight, textRect.width());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        // The focus frame is drawn only on the selected row and only while the list has focus,
        // which is why the focus events repaint.
        if (selected && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = rect;
            focus.backgroundColor = palette().color(group, QPalette::Highlight);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

void CVirtualReportList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateGeometries();
}

// The offsets are ignored. The header follows the horizontal scroll value and the whole viewport
// is redrawn, because rows are painted from TopRow rather than moved.
void CVirtualReportList::scrollContentsBy(int, int) {
    m_header->setOffset(horizontalScrollBar()->value());
    viewport()->update();
}

void CVirtualReportList::mousePressEvent(QMouseEvent* event) {
    // A press outside every row leaves the selection as it is.
    const int row = RowAt(event->position().toPoint());
    if (row >= 0)
        SelectRow(row);
    event->accept();
}

void CVirtualReportList::mouseDoubleClickEvent(QMouseEvent* event) {
    // The row is selected as by a click, also where no press came before.
    const int row = RowAt(event->position().toPoint());
    if (row >= 0)
        SelectRow(row);
    // The signal is sent even when row is -1, so receivers must check it.
    if (event->button() == Qt::LeftButton)
        emit rowDoubleClicked(row);
    event->accept();
}

void CVirtualReportList::keyPressEvent(QKeyEvent* event) {
    // Widened so that current plus a page cannot overflow before the clamp below.
    const long long current = m_selected;
    long long target = 0;
    // With nothing selected, every key but End starts at the first row.
    switch (event->key()) {
    case Qt::Key_Up:
        target = current < 0 ? 0 : current - 1;
        break;
    case Qt::Key_Down:
        target = current < 0 ? 0 : current + 1;
        break;
    case Qt::Key_PageUp:
        target = current < 0 ? 0 : current - RowsPerPage();
        break;
    case Qt::Key_PageDown:
        target = current < 0 ? 0 : current + RowsPerPage();
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = m_count - 1;
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // With an empty list nothing is selected, but the key is still accepted. Otherwise the target
    // is clamped: Page Down from row 95 with a page of 10 in 100 rows selects row 99.
    if (m_count > 0)
        SelectRow(static_cast<int>(std::clamp<long long>(target, 0, m_count - 1)));
    event->accept();
}

void CVirtualReportList::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // A new font or style changes the row and header heights, so the page size and the scroll
    // ranges are worked out again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        UpdateGeometries();
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::EnabledChange)
        viewport()->update();
}

void CVirtualReportList::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void CVirtualReportList::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void CVirtualReportList::UpdateGeometries() {
    // The header's height is reserved as the top viewport margin, and the header is placed in that
    // margin directly above the rows.
    const int headerHeight = m_header->sizeHint().height();
    if (viewportMargins().top() != headerHeight)
        setViewportMargins(0, headerHeight, 0, 0);
    const QRect rows = viewport()->geometry();
    m_header->setGeometry(rows.left(), rows.top() - headerHeight, rows.width(), headerHeight);
    const int page = RowsPerPage();
    verticalScrollBar()->setPageStep(page);
    // The top row stops at the start of a full last page: 100 rows with a page of 10 give a range
    // of 0 to 90, so the end shows rows 90 to 99.
    verticalScrollBar()->setRange(0, std::max(0, m_count - page));
    horizontalScrollBar()->setPageStep(rows.width());
    horizontalScrollBar()->setSingleStep(std::max(1, RowHeight()));
    // The column scrolls only by the amount it is wider than the viewport.
    horizontalScrollBar()->setRange(0, std::max(0, ColumnWidth() - rows.width()));
    // The new range may have clamped the scroll value, so the header is aligned with the rows
    // again.
    m_header->setOffset(horizontalScrollBar()->value());
}
