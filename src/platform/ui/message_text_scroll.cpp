#include "platform/ui/message_text_scroll.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>

namespace platform {
namespace {

// The height the window manager's frame adds to a box: the frame of the window the box is opened over once
// it is framed, and at least a title bar in a bold face of the box's font (as title bars draw it) with
// borders below and above. The box is not framed before it shows.
int FrameHeight(const QMessageBox& box) {
    QFont bold = box.font();
    bold.setBold(true);
    const int titleBar = QFontMetrics(bold).height() + 8;
    int height = titleBar + 8;
    if (const QWidget* owner = box.parentWidget()) {
        if (const QWindow* window = owner->window()->windowHandle())
            height = std::max(height, window->frameMargins().top() + window->frameMargins().bottom());
    }
    return height;
}

} // namespace

void FitMessageTextOnScreen(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QScreen* screen = box.screen();
    if (grid == nullptr || label == nullptr || screen == nullptr)
        return;
    const int index = grid->indexOf(label);
    if (index < 0)
        return;
    grid->activate();
    const int room = screen->availableGeometry().height() - FrameHeight(box);
    const int boxHeight = grid->totalMinimumSize().height();
    if (boxHeight <= room)
        return;

    // The text goes into a scroll area as tall as the box may make it, at least a few lines.
    const int textHeight = label->minimumSizeHint().height();
    const int lines = 3 * label->fontMetrics().lineSpacing();
    const int height = std::max(lines, textHeight - (boxHeight - room));
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    const Qt::Alignment alignment = grid->itemAt(index)->alignment();
    grid->removeWidget(label);

    auto* area = new QScrollArea(&box);
    area->setObjectName(QStringLiteral("messageTextArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The text reads on the box's own background.
    area->setBackgroundRole(QPalette::Window);
    area->viewport()->setBackgroundRole(QPalette::Window);
    area->setWidgetResizable(true);
    area->setWidget(label);
    area->setFixedSize(label->minimumSizeHint().width() + area->verticalScrollBar()->sizeHint().width(),
                       height);
    grid->addWidget(area, row, column, rows, columns, alignment);
}

} // namespace platform
