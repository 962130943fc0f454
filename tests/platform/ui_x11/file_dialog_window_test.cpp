// Open and Save As on a real X server with a window manager, in the list and the detail view (the view the
// user chose last, which Qt keeps for the user): the whole dialog stays on the screen, the size column
// fits its texts after another file type is chosen, the name column takes the width left, and no resize bar
// of the window manager's stands below the buttons while the dialog's own size grip resizes it.
#include "dialog_checks.h"
#include "platform/ui/qt_file_dialog.h"
#include "x11_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSettings>
#include <QSizeGrip>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace {

// Runs the file dialog of the request and hands it to look once it shows; closes it afterwards.
void LookAtFileDialog(const platform::FileDialogRequest& request,
                      const std::function<void(QFileDialog*)>& look) {
    bool looked = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        timer.stop();
        looked = true;
        look(dialog);
        dialog->reject();
    });
    timer.start(10);
    platform::RunFileDialog(request);
    EXPECT_TRUE(looked);
}

void WriteFile(const QString& path, qint64 size) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
}

QTreeView* DetailView(QFileDialog* dialog) {
    return dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
}

// Whether the dialog lists the file (in either view: both show the same model).
bool Lists(QFileDialog* dialog, const QString& name) {
    const QAbstractItemModel* model = DetailView(dialog)->model();
    return !model
                ->match(model->index(0, 0, DetailView(dialog)->rootIndex()), Qt::DisplayRole, name, 1,
                        Qt::MatchExactly)
                .isEmpty();
}

// Qt's file dialog keeps what the user chose (the view among it) in the user's configuration: each case
// has a home and configuration folders of its own.
class FileDialogWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ASSERT_TRUE(m_home.isValid() && m_folder.isValid());
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            const char* value = getenv(name);
            m_environment.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
        const QString config = m_home.filePath(QStringLiteral(".config"));
        setenv("HOME", QFile::encodeName(m_home.path()).constData(), 1);
        setenv("XDG_CONFIG_HOME", QFile::encodeName(config).constData(), 1);
        setenv("XDG_DATA_HOME",
               QFile::encodeName(m_home.filePath(QStringLiteral(".local/share"))).constData(), 1);
        setenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".cache"))).constData(), 1);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);

        // Long names, and sizes up to gigabytes, as a school's folder of lists holds them.
        for (int i = 1; i <= 12; ++i)
            WriteFile(
                m_folder.filePath(
                    QStringLiteral("2024年秋季高一新生分班名单_第%1批_教务处汇总后的最终版本.csv").arg(i)),
                qint64(i) * 1000 * 1000 * 1000);
        m_request.nameFilters << QStringLiteral("CSV (*.csv)") << QStringLiteral("Text (*.txt)");
        m_request.folder = QFile::encodeName(m_folder.path()).toStdString();
    }

    void TearDown() override {
        for (const auto& [name, value] : m_environment) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

    // Chooses the view in a dialog as the user does, with its button, with widerNames after widening the
    // name column to read long names; Qt keeps both for the next dialog.
    void ChooseView(QFileDialog::ViewMode mode, bool widerNames = false) {
        LookAtFileDialog(m_request, [mode, widerNames](QFileDialog* dialog) {
            dialog->findChild<QToolButton*>(QStringLiteral("detailModeButton"))->click();
            if (widerNames)
                DetailView(dialog)->header()->resizeSection(0, 900);
            const QString button = mode == QFileDialog::List ? QStringLiteral("listModeButton")
                                                             : QStringLiteral("detailModeButton");
            dialog->findChild<QToolButton*>(button)->click();
        });
    }

    QTemporaryDir m_home;
    QTemporaryDir m_folder;
    platform::FileDialogRequest m_request;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_environment;
};

TEST_F(FileDialogWindow, OpenAndSaveAsStayOnTheScreenInBothViews) {
    const QString first = QStringLiteral("2024年秋季高一新生分班名单_第1批_教务处汇总后的最终版本.csv");
    for (const QFileDialog::ViewMode mode : {QFileDialog::List, QFileDialog::Detail}) {
        ChooseView(mode, true);
        for (const bool save : {false, true}) {
            SCOPED_TRACE(std::string(save ? "Save As" : "Open") +
                         (mode == QFileDialog::List ? ", list" : ", detail"));
            m_request.save = save;
            LookAtFileDialog(m_request, [&](QFileDialog* dialog) {
                EXPECT_EQ(dialog->viewMode(), mode) << "the view chosen last";
                ASSERT_TRUE(test_x11::WaitFor([&] { return Lists(dialog, first); }));
                test_x11::ExpectFrameInsideWorkArea(*dialog);
            });
        }
    }
}

// A folder with a small text file and a larger list: the size column shows the list's size whole once the
// list's type is chosen, without the folder being read again.
TEST_F(FileDialogWindow, SizeColumnFitsItsTextsAfterAnotherFileTypeIsChosen) {
    ChooseView(QFileDialog::Detail);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    WriteFile(folder.filePath(QStringLiteral("note.txt")), 5);
    WriteFile(folder.filePath(QStringLiteral("list.csv")), 1000);
    m_request.folder = QFile::encodeName(folder.path()).toStdString();
    m_request.nameFilters = {QStringLiteral("Text (*.txt)"), QStringLiteral("CSV (*.csv)")};
    LookAtFileDialog(m_request, [&](QFileDialog* dialog) {
        QTreeView* view = DetailView(dialog);
        // The folder is read and its columns fitted to the small file's texts.
        ASSERT_TRUE(test_x11::WaitFor([&] {
            return Lists(dialog, QStringLiteral("note.txt")) &&
                   view->header()->sectionSize(1) ==
                       std::max(static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(1),
                                view->header()->sectionSizeHint(1));
        }));
        dialog->selectNameFilter(QStringLiteral("CSV (*.csv)"));
        ASSERT_TRUE(test_x11::WaitFor([&] { return Lists(dialog, QStringLiteral("list.csv")); }));
        const QAbstractItemModel* model = view->model();
        const QModelIndex row = model
                                    ->match(model->index(0, 0, view->rootIndex()), Qt::DisplayRole,
                                            QStringLiteral("list.csv"), 1, Qt::MatchExactly)
                                    .value(0);
        const QString size = row.siblingAtColumn(1).data().toString();
        EXPECT_TRUE(test_x11::WaitFor([&] {
            return view->header()->sectionSize(1) > view->fontMetrics().horizontalAdvance(size);
        })) << "the size column is narrower than \""
            << size.toStdString() << "\"";
    });
}

// The dialog widens for the names where the screen has room, and the name column takes the width left
// beside the other columns: the names show whole.
TEST_F(FileDialogWindow, NameColumnTakesTheWidthLeft) {
    ChooseView(QFileDialog::Detail);
    LookAtFileDialog(m_request, [&](QFileDialog* dialog) {
        const QString first = QStringLiteral("2024年秋季高一新生分班名单_第1批_教务处汇总后的最终版本.csv");
        ASSERT_TRUE(test_x11::WaitFor([&] { return Lists(dialog, first); }));
        test_x11::ExpectFrameInsideWorkArea(*dialog);
        QTreeView* tree = DetailView(dialog);
        const QHeaderView* header = tree->header();
        // QAbstractItemView measures a column's cells publicly.
        const QAbstractItemView* view = tree;
        int others = 0, names = 0;
        // The dialog lays itself out again at its new width some time after the window manager has carried
        // out its widening.
        const bool roomy = test_x11::WaitFor([&] {
            others = 0;
            for (int column = 1; column < header->count(); ++column)
                others += std::max(view->sizeHintForColumn(column), header->sectionSizeHint(column));
            names = view->sizeHintForColumn(0);
            return names + others <= tree->viewport()->width() && header->sectionSize(0) >= names;
        });
        EXPECT_TRUE(roomy) << "name column " << header->sectionSize(0) << " px for names of " << names
                           << " px; the other columns take " << others << " of " << tree->viewport()->width()
                           << " px";
    });
}

// The window manager frames the dialog with a border as wide below it as at its sides (openbox draws a bar
// with two grips below a window that it resizes itself), and the size grip in the corner still resizes the
// dialog, in Open and Save As.
TEST_F(FileDialogWindow, NoResizeBarStandsBelowTheButtonsAndTheSizeGripResizes) {
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "Save As" : "Open");
        m_request.save = save;
        LookAtFileDialog(m_request, [&](QFileDialog* dialog) {
            test_x11::ExpectFrameInsideWorkArea(*dialog);
            const std::optional<test_x11::FrameExtents> frame = test_x11::FrameOf(*dialog);
            ASSERT_TRUE(frame.has_value());
            EXPECT_LE(frame->bottom, std::max(frame->left, frame->right))
                << "a bar of " << frame->bottom << " px below the dialog";
            auto* grip = dialog->findChild<QSizeGrip*>();
            ASSERT_NE(grip, nullptr);
            ASSERT_TRUE(grip->isVisible());
            // The user drags the grip 40 px down.
            const int height = dialog->height();
            const QPoint at = grip->rect().center();
            const auto send = [grip](QEvent::Type type, QPoint point, Qt::MouseButtons buttons) {
                QMouseEvent event(type, point, grip->mapToGlobal(point), Qt::LeftButton, buttons,
                                  Qt::NoModifier);
                QCoreApplication::sendEvent(grip, &event);
            };
            send(QEvent::MouseButtonPress, at, Qt::LeftButton);
            send(QEvent::MouseMove, at + QPoint(0, 40), Qt::LeftButton);
            send(QEvent::MouseButtonRelease, at + QPoint(0, 40), Qt::NoButton);
            ASSERT_TRUE(test_x11::SettledFrame(*dialog).has_value());
            EXPECT_EQ(dialog->height(), height + 40);
        });
    }
}

} // namespace
