#include "platform/ui/qt_message_box.h"

#include "platform/message_box.h"
#include "platform/ui/dialog_window.h"
#include "platform/ui/message_text_scroll.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/text_lines.h"
#include "platform/ui/window_on_screen.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QThread>

#include <vector>

namespace platform {
namespace {

QMessageBox::StandardButton StandardButtonFor(int id) {
    switch (id) {
    case IDOK:
        return QMessageBox::Ok;
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDABORT:
        return QMessageBox::Abort;
    case IDRETRY:
        return QMessageBox::Retry;
    case IDIGNORE:
        return QMessageBox::Ignore;
    case IDYES:
        return QMessageBox::Yes;
    case IDNO:
        return QMessageBox::No;
    default:
        return QMessageBox::NoButton;
    }
}

QMessageBox::Icon IconFor(unsigned style) {
    switch (style & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// The width a box needs for the window manager to show its caption whole: the caption in a bold face of the
// box's font (title bars use a bold face of about that size) and room for the icon and buttons of the
// title bar, each about as wide as the bar is high.
int CaptionWidth(const QMessageBox& box, const QString& caption) {
    QFont bold = box.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int barHeight = metrics.height() + 8;
    return metrics.horizontalAdvance(caption) + 5 * barHeight;
}

// Runs the dialog; must be called on the user-interface thread.
int ShowOnUiThread(const MessageBoxRequest& request) {
    QMessageBox box(static_cast<QWidget*>(request.owner));
    SetUpDialogWindow(&box);
    // An empty window title would make the window system show the program's name: a blank stands for
    // no caption.
    box.setWindowTitle(request.blankCaption      ? QStringLiteral(" ")
                       : request.caption.empty() ? QString::fromLatin1(kAppTitle)
                                                 : MessageTextToQString(request.caption));
    // The text in lines broken where Chinese text may break, no wider than the box would wrap them itself.
    const QString text = MessageTextToQString(request.text);
    const QFontMetrics metrics(box.font());
    box.setText(BreakLines(text, metrics, LinesWidth({text}, metrics, PreferredLineWidth(metrics))));
    box.setIcon(IconFor(request.style));
    // The box sizes itself to its layout (which setting the icon builds anew): a spacer across the layout
    // makes it as wide as its caption needs.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(CaptionWidth(box, box.windowTitle()), 0), grid->rowCount(), 0, 1,
                      grid->columnCount());
    if (request.style & (MB_SYSTEMMODAL | MB_TOPMOST))
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);

    std::vector<int> ids = MessageBoxButtons(request.style);
    int defaultId = DefaultMessageBoxButton(request.style);
    bool hasCancel = false;
    for (int id : ids) {
        QPushButton* button = box.addButton(StandardButtonFor(id));
        if (id == defaultId)
            box.setDefaultButton(button);
        if (id == IDCANCEL) {
            box.setEscapeButton(button);
            hasCancel = true;
        }
    }
    if (!hasCancel && ids.size() == 1)
        box.setEscapeButton(box.button(StandardButtonFor(ids.front())));
    // However long the text, the box and its buttons stay on the screen: the text scrolls inside the box.
    FitMessageTextOnScreen(box);
    KeepWindowOnScreen(box);

    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked) {
        QMessageBox::StandardButton standard = box.standardButton(clicked);
        for (int id : ids)
            if (StandardButtonFor(id) == standard)
                return id;
    }
    // Closed without a button (window closed): Cancel when there is one, else the default.
    return hasCancel ? IDCANCEL : defaultId;
}

int ShowMessage(const MessageBoxRequest& request) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(app))
        return StandardErrorMessageBox(request);
    if (QThread::currentThread() == app->thread())
        return ShowOnUiThread(request);
    int answer = DefaultMessageBoxButton(request.style);
    QMetaObject::invokeMethod(
        app, [&request, &answer] { answer = ShowOnUiThread(request); }, Qt::BlockingQueuedConnection);
    return answer;
}

} // namespace

void InstallQtMessageBoxHandler() {
    SetMessageBoxHandler(ShowMessage);
}

} // namespace platform
