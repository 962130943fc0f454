#include "platform/ui/dialog_window.h"

#include "platform/ui/resize_handle.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>

namespace platform {
namespace {

// Fixes the dialog's size each time it is shown, before the window system maps it, and shows the dialog
// again whenever the window manager minimises it.
class DialogWindowFilter : public QObject {
public:
    DialogWindowFilter(QDialog* dialog, DialogSize size) : QObject(dialog), m_dialog(dialog), m_size(size) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only these two events are looked at: others also arrive while the dialog is being destroyed.
        if (watched != m_dialog)
            return false;
        if (event->type() == QEvent::Show && m_size == DialogSize::kFixed)
            m_dialog->setFixedSize(m_dialog->size().expandedTo(m_dialog->minimumSizeHint()));
        if (event->type() == QEvent::WindowStateChange &&
            m_dialog->windowState().testFlag(Qt::WindowMinimized)) {
            QDialog* dialog = m_dialog;
            QTimer::singleShot(0, dialog, [dialog] {
                dialog->setWindowState(dialog->windowState() & ~Qt::WindowMinimized);
                dialog->show();
                dialog->raise();
                dialog->activateWindow();
            });
        }
        return false;
    }

private:
    QDialog* m_dialog;
    DialogSize m_size;
};

} // namespace

QWidget* DialogParent(QWidget* owner) {
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : owner;
}

void SetUpDialogWindow(QDialog* dialog, DialogSize size) {
    dialog->setParent(DialogParent(dialog->parentWidget()),
                      Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint);
    dialog->installEventFilter(new DialogWindowFilter(dialog, size));
    if (size == DialogSize::kResizable)
        ResizeByOwnGripOnly(*dialog);
}

} // namespace platform
