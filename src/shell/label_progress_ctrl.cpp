/*
 * Paints a progress bar whose filled part and centred text both follow the position's fraction of
 * the range. SetPos, SetBarColor and SetWindowText may be called from a worker thread; they then
 * queue the same work onto the control's own thread, and the change is made there. SetPos repaints
 * at once only when the bar's pixel width changes, and a resize forgets the cached width so the
 * next SetPos repaints.
 */
#include "shell/label_progress_ctrl.h"

#include <QMetaObject>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <cstdio>

#include "platform/ui/qt_text.h"

using platform::FromQString;
using platform::ToQString;

namespace {

// The filled fraction of the range; 0 for an empty or reversed range, which paints nothing anyway.
double Fraction(int pos, int lower, int upper) {
    // For example, pos 30 in 0..120 gives 30 / 120 = 0.25.
    if (upper == lower)
        return 0.0;
    return (static_cast<double>(pos) - lower) / (static_cast<double>(upper) - lower);
}

int TruncateToInt(double value) {
    // Clamping before the cast keeps a position outside the range, or a very large product, from
    // overflowing the conversion to int.
    return static_cast<int>(std::clamp(value, -2147483648.0, 2147483647.0));
}

} // namespace

// By default the text is drawn in the window colour over the highlight-coloured bar and in the
// highlight colour over the window-coloured rest, so it stays readable on both sides of the bar's
// edge.
CLabelProgressCtrl::CLabelProgressCtrl(QWidget* parent)
    : QWidget(parent), m_clrBar(SystemHighlightColor()), m_clrBk(SystemWindowColor()),
      m_clrTextOnBk(SystemHighlightColor()), m_clrTextOnBar(SystemWindowColor()) {}

QSize CLabelProgressCtrl::sizeHint() const {
    // One line of the current font plus 6 pixels of padding.
    return QSize(200, fontMetrics().height() + 6);
}

void CLabelProgressCtrl::SetRange(int lower, int upper) {
    m_nLower = lower;
    m_nUpper = upper;
}

void CLabelProgressCtrl::GetRange(int& lower, int& upper) const {
    lower = m_nLower;
    upper = m_nUpper;
}

int CLabelProgressCtrl::BarWidth(int width) const {
    // For example, pos 30 of 0..120 on a 200-pixel control gives 0.25 * 200 = 50.
    return TruncateToInt(Fraction(m_nPos, m_nLower, m_nUpper) * width);
}

int CLabelProgressCtrl::SetPos(int pos) {
    // From another thread the current position is returned at once and the update is queued; the
    // atomic position lets that read happen off the control's thread.
    if (QThread::currentThread() != thread()) {
        const int old = m_nPos;
        QMetaObject::invokeMethod(
            this, [this, pos] { SetPos(pos); }, Qt::QueuedConnection);
        return old;
    }
    const int old = m_nPos;
    m_nPos = pos;
    const int w = BarWidth(width());
    // Comparing pixel widths skips repaints for steps too small to move the bar; repaint draws at
    // once instead of waiting for the event loop.
    if (w != m_nBarWidth) {
        m_nBarWidth = w;
        repaint();
    }
    return old;
}

void CLabelProgressCtrl::SetBarColor(COLORREF colour) {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, colour] { m_clrBar = colour; }, Qt::QueuedConnection);
        return;
    }
    m_clrBar = colour;
}

void CLabelProgressCtrl::SetWindowText(const std::string& text) {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, text] { SetWindowText(text); }, Qt::QueuedConnection);
        return;
    }
    if (text != m_strLabel) {
        m_strLabel = text;
        update();
    }
}

std::string CLabelProgressCtrl::DisplayText() const {
    if (!m_strLabel.empty())
        return m_strLabel;
    char buffer[32];
    // Truncated, so 99.9% reads 99%; pos 30 of 0..120 shows "25%".
    std::snprintf(buffer, sizeof buffer, "%d%%", TruncateToInt(Fraction(m_nPos, m_nLower, m_nUpper) * 100));
    return buffer;
}

void CLabelProgressCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // -1 matches no real width, so the next SetPos repaints at the new size.
    m_nBarWidth = -1;
}

void CLabelProgressCtrl::paintEvent(QPaintEvent* /*event*/) {
    // An empty or reversed range paints nothing, not even the background.
    if (m_nLower >= m_nUpper)
        return;
    QPainter painter(this);
    const QRect client = rect();
    const int l = client.left(), t = client.top(), r = client.left() + client.width(),
              b = client.top() + client.height();
    // x is the bar's right edge: the bar covers l..x-1 and the rest x..r-1, so at the lower end of
    // the range the bar is empty and the rest fills the control.
    const int x = l + TruncateToInt((r - l) * Fraction(m_nPos, m_nLower, m_nUpper));
    const QRect bar(QPoint(l, t), QPoint(x - 1, b - 1));
    const QRect rest(QPoint(x, t), QPoint(r - 1, b - 1));
    painter.fillRect(bar, ToQColor(m_clrBar));
    painter.fillRect(rest, ToQColor(m_clrBk));
    if (!m_bShowText)
        return;
    const QString text = ToQString(DisplayText());
    // The text is drawn twice, each pass clipped to one side, so letters that straddle the bar's
    // edge change colour exactly at the edge.
    painter.setClipRect(bar);
    painter.setPen(ToQColor(m_clrTextOnBar));
    painter.drawText(client, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.setClipRect(rest);
    painter.setPen(ToQColor(m_clrTextOnBk));
    painter.drawText(client, Qt::AlignCenter | Qt::TextSingleLine, text);
}
