#include "shell/name_value_list_box.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFontDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <cstdio>
#include <cstdlib>

#include "platform/ui/qt_text.h"

using platform::FromQString;
using platform::PathFromQString;
using platform::PathToQString;
using platform::ToQString;

namespace {

constexpr int kComboId = 712;
constexpr int kEditId = 713;
constexpr int kButtonId = 714;
constexpr int kDragSlack = 5;

// Paints every row through the list box's own DrawItem.
class NameValueDelegate : public QStyledItemDelegate {
public:
    explicit NameValueDelegate(CNameValueListBox* box) : QStyledItemDelegate(box), m_box(box) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        m_box->DrawItem(*painter, option.rect, index.row());
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(0, CNameValueListBox::kRowHeight);
    }

private:
    CNameValueListBox* m_box;
};

int AtoiPart(const std::string& value, std::size_t from, std::size_t to) {
    if (from >= value.size())
        return 0;
    const std::string part = value.substr(from, to == std::string::npos ? std::string::npos : to - from);
    return std::atoi(part.c_str());
}

// A sunken edge along one side of a rectangle: dark grey outside, darker inside.
void SunkenLine(QPainter& painter, QPoint a, QPoint b, bool horizontal) {
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(a, b);
    painter.setPen(QColor(255, 255, 255));
    const QPoint d = horizontal ? QPoint(0, 1) : QPoint(1, 0);
    painter.drawLine(a + d, b + d);
}

} // namespace

std::vector<std::string> SplitPropertyOptions(const std::string& options) {
    std::vector<std::string> choices;
    std::size_t start = 0;
    for (std::size_t bar = options.find('|'); bar != std::string::npos; bar = options.find('|', start)) {
        choices.push_back(options.substr(start, bar - start));
        start = bar + 1;
    }
    return choices;
}

COLORREF ParseRgbValue(const std::string& value) {
    if (value.find("RGB") == std::string::npos)
        return 0;
    const std::size_t comma1 = value.find(',', 3);
    const int red = AtoiPart(value, 4, comma1);
    if (comma1 == std::string::npos)
        return RGB(red, 0, 0);
    const std::size_t comma2 = value.find(',', comma1 + 1);
    const int green = AtoiPart(value, comma1 + 1, comma2);
    if (comma2 == std::string::npos)
        return RGB(red, green, 0);
    const std::size_t paren = value.find(')', comma2 + 1);
    const int blue = AtoiPart(value, comma2 + 1, paren);
    return RGB(red & 0xFF, green & 0xFF, blue & 0xFF);
}

std::string FormatRgbValue(COLORREF colour) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "RGB(%d,%d,%d)", static_cast<int>(colour & 0xFF),
                  static_cast<int>((colour >> 8) & 0xFF), static_cast<int>((colour >> 16) & 0xFF));
    return buffer;
}

CNameValueListBox::CNameValueListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new NameValueDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        m_bClickOpened = true;
        OpenEditor();
    });
}

CNameValueListBox::~CNameValueListBox() = default;

int CNameValueListBox::AddPropertyRow(PropertyRow* row) {
    auto* item = new QListWidgetItem(QString(), this);
    item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(row)));
    item->setSizeHint(QSize(0, kRowHeight));
    return count() - 1;
}

PropertyRow* CNameValueListBox::GetPropertyRow(int index) const {
    const QListWidgetItem* it = index >= 0 && index < count() ? item(index) : nullptr;
    return it ? reinterpret_cast<PropertyRow*>(it->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

void CNameValueListBox::DrawItem(QPainter& painter, const QRect& rect, int index) {
    const int l = rect.left(), t = rect.top(), r = rect.left() + rect.width(), b = rect.top() + rect.height();
    if (m_nDivider == 0)
        m_nDivider = (r - l) / 2;
    const PropertyRow* row = GetPropertyRow(index);
    if (!row)
        return;
    painter.save();
    painter.fillRect(QRect(QPoint(l, t), QPoint(m_nDivider - 2, b - 1)), QColor(0xC0, 0xC0, 0xC0));
    painter.fillRect(QRect(QPoint(m_nDivider, t), QPoint(r - 1, b - 1)), palette().color(QPalette::Base));
    SunkenLine(painter, QPoint(m_nDivider - 2, t), QPoint(m_nDivider - 2, b - 2), false);
    SunkenLine(painter, QPoint(l, b - 2), QPoint(m_nDivider - 2, b - 2), true);
    SunkenLine(painter, QPoint(m_nDivider, b - 2), QPoint(r - 1, b - 2), true);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRect(QPoint(l + 3, t + 3), QPoint(m_nDivider - 5, b + 2)),
                     Qt::AlignLeft | Qt::TextSingleLine, ToQString(row->m_strName));
    painter.drawText(QRect(QPoint(m_nDivider + 3, t + 3), QPoint(r + 2, b + 2)),
                     Qt::AlignLeft | Qt::TextSingleLine, ToQString(row->m_strValue));
    painter.restore();
}

void CNameValueListBox::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    if (!m_bDragging)
        return;
    // The drag line: an inverted vertical line at the pointer.
    QPainter painter(viewport());
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.drawLine(m_nDragX, m_nDragTop, m_nDragX, m_nDragBottom);
}

QRect CNameValueListBox::EditorRect(int row) const {
    QRect r = visualItemRect(item(row));
    r.setLeft(m_nDivider);
    return r;
}

int CNameValueListBox::RowAt(int y) const {
    const QListWidgetItem* it = itemAt(QPoint(1, y));
    if (it)
        return row(it);
    return count() > 0 ? count() - 1 : -1;
}

void CNameValueListBox::OpenEditor() {
    PropertyRow* row = GetPropertyRow(m_nCurRow);
    if (!row)
        return;
    if (m_nDivider == 0)
        m_nDivider = viewport()->width() / 2;
    QRect r = EditorRect(m_nCurRow);
    if (m_button)
        m_button->hide();
    if (row->m_nKind == 0) {
        if (!m_combo) {
            m_combo = new QComboBox(viewport());
            m_combo->setObjectName(QString::number(kComboId));
            m_combo->installEventFilter(this);
            connect(m_combo, &QComboBox::activated, this, &CNameValueListBox::OnComboActivated);
        }
        m_combo->setGeometry(r);
        m_combo->clear();
        for (const std::string& choice : SplitPropertyOptions(row->m_strOptions))
            m_combo->addItem(ToQString(choice));
        m_combo->show();
        m_combo->setFocus();
        int chosen = -1;
        for (int i = 1; i < m_combo->count() && chosen < 0; ++i)
            if (FromQString(m_combo->itemText(i)) == row->m_strValue)
                chosen = i;
        if (chosen < 0)
            chosen = 0;
        m_combo->setCurrentIndex(m_combo->count() > 0 ? chosen : -1);
    } else if (row->m_nKind == 1) {
        r.setBottom(r.bottom() - 3);
        if (!m_edit) {
            m_edit = new QLineEdit(viewport());
            m_edit->setObjectName(QString::number(kEditId));
            m_edit->installEventFilter(this);
            connect(m_edit, &QLineEdit::textEdited, this, &CNameValueListBox::OnEditEdited);
        }
        m_edit->setGeometry(r);
        m_edit->show();
        m_edit->setFocus();
        m_edit->setText(ToQString(row->m_strValue));
    } else {
        if (r.width() > 25)
            r.setLeft(r.right() + 1 - 25);
        r.setBottom(r.bottom() - 3);
        if (!m_button) {
            m_button = new QPushButton(QStringLiteral("..."), viewport());
            m_button->setObjectName(QString::number(kButtonId));
            connect(m_button, &QPushButton::clicked, this, &CNameValueListBox::OnButtonClicked);
        }
        m_button->setGeometry(r);
        m_button->show();
        m_button->setFocus();
    }
}

void CNameValueListBox::OnComboActivated(int index) {
    if (PropertyRow* row = GetPropertyRow(m_nCurRow); row && index >= 0)
        row->m_strValue = FromQString(m_combo->itemText(index));
}

void CNameValueListBox::OnEditEdited(const QString& text) {
    if (PropertyRow* row = GetPropertyRow(m_nCurRow))
        row->m_strValue = FromQString(text);
}

void CNameValueListBox::OnButtonClicked() {
    PropertyRow* row = GetPropertyRow(m_nCurRow);
    if (!row)
        return;
    bool chosen = false;
    std::string value;
    if (row->m_nKind == 2) {
        COLORREF colour = 0;
        chosen = ChooseColor(ParseRgbValue(row->m_strValue), colour);
        value = FormatRgbValue(colour);
    } else if (row->m_nKind == 3) {
        chosen = ChooseFont(value);
    } else if (row->m_nKind == 4) {
        const std::size_t slash = row->m_strValue.find_last_of("/\\");
        chosen =
            ChooseFile(slash == std::string::npos ? std::string() : row->m_strValue.substr(0, slash), value);
    }
    if (!chosen)
        return;
    m_button->hide();
    row->m_strValue = value;
    viewport()->update();
}

bool CNameValueListBox::ChooseColor(COLORREF initial, COLORREF& chosen) {
    const QColor colour = QColorDialog::getColor(ToQColor(initial), this);
    if (!colour.isValid())
        return false;
    chosen = FromQColor(colour);
    return true;
}

bool CNameValueListBox::ChooseFont(std::string& faceName) {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, this);
    if (ok)
        faceName = FromQString(font.family());
    return ok;
}

bool CNameValueListBox::ChooseFile(const std::string& folder, std::string& path) {
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Select file"), PathToQString(folder), QStringLiteral("Gif Files (*.gif)"));
    if (file.isEmpty())
        return false;
    path = PathFromQString(file);
    return true;
}

bool CNameValueListBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && (watched == m_combo || watched == m_edit)) {
        // The combo's own drop-down list takes the focus while it is open; that is no loss of focus.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
            !(m_combo && watched == m_combo && m_combo->view()->isVisible())) {
            static_cast<QWidget*>(watched)->hide();
            viewport()->update();
        }
    }
    return QListWidget::eventFilter(watched, event);
}

void CNameValueListBox::mousePressEvent(QMouseEvent* event) {
    const int x = event->position().toPoint().x();
    if (event->button() == Qt::LeftButton && m_nDivider > 0 && std::abs(x - m_nDivider) <= kDragSlack) {
        viewport()->setCursor(Qt::SizeHorCursor);
        if (m_combo)
            m_combo->hide();
        if (m_edit)
            m_edit->hide();
        m_nDragTop = 0;
        m_nDragBottom = viewport()->height();
        m_bDragging = true;
        m_nDragX = x;
        viewport()->update();
        event->accept();
        return;
    }
    m_bDragging = false;
    // The row under the pointer is the one the editors work on; the press may change the selection.
    if (event->button() == Qt::LeftButton)
        m_nCurRow = RowAt(event->position().toPoint().y());
    m_bClickOpened = false;
    QListWidget::mousePressEvent(event);
}

void CNameValueListBox::mouseMoveEvent(QMouseEvent* event) {
    const int x = event->position().toPoint().x();
    if (m_bDragging) {
        // The pointer stays 10 pixels inside the list box while it drags the divider.
        m_nDragX = std::clamp(x, 10, std::max(10, viewport()->width() - 10));
        viewport()->update();
        return;
    }
    if (m_nDivider > 0 && std::abs(x - m_nDivider) <= kDragSlack)
        viewport()->setCursor(Qt::SizeHorCursor);
    else
        viewport()->unsetCursor();
    QListWidget::mouseMoveEvent(event);
}

void CNameValueListBox::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_bDragging) {
        if (event->button() != Qt::LeftButton) {
            QListWidget::mouseReleaseEvent(event);
            return;
        }
        m_nCurRow = RowAt(event->position().toPoint().y());
        QListWidget::mouseReleaseEvent(event);
        // Every click on a row opens its editor, also when the row was selected already (its editor
        // closed when the focus left it).
        if (!m_bClickOpened)
            OpenEditor();
        m_bClickOpened = false;
        return;
    }
    m_bDragging = false;
    m_nDivider = std::clamp(event->position().toPoint().x(), 10, std::max(10, viewport()->width() - 10));
    viewport()->unsetCursor();
    viewport()->update();
}
