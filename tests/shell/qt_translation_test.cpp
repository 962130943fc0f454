// Qt's own windows speak the display language: the standard buttons of a message box and the labels and
// buttons of the file dialogs, in each language mode.
#include "shell/qt_translation.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

#include "foundation/language.h"
#include "platform/message_box.h"
#include "platform/ui/qt_file_dialog.h"
#include "platform/ui/qt_message_box.h"

namespace {

// A button or label text without its keyboard mnemonic ("打开(&O)" and "&Open" read "打开" and "Open").
QString Plain(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

// Runs `open` and, once its modal window shows, hands that window to `look` and closes it.
void LookAtNextModal(const std::function<void()>& open, const std::function<void(QWidget*)>& look) {
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&timer, &look] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible())
            return;
        timer.stop();
        look(modal);
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->buttons().constFirst()->click();
        else if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    timer.start(10);
    open();
}

// The texts of the window's buttons, sorted and joined by "|" (readable in a failure message).
std::string ButtonTexts(QWidget* window) {
    QStringList texts;
    for (QAbstractButton* button : window->findChildren<QDialogButtonBox*>().value(0)->buttons())
        texts << Plain(button->text());
    texts.sort();
    return texts.join(QLatin1Char('|')).toStdString();
}

std::string LabelText(QWidget* window, const char* name) {
    return Plain(window->findChild<QLabel*>(QString::fromLatin1(name))->text()).toStdString();
}

struct LanguageCase {
    int mode;
    QStringList yesNo, ok, open, save;
    std::string lookIn, fileName;
    QLocale locale;
};

void PrintTo(const LanguageCase& c, std::ostream* out) {
    *out << "language mode " << c.mode;
}

std::string Sorted(QStringList list) {
    list.sort();
    return list.join(QLatin1Char('|')).toStdString();
}

class QtTranslation : public ::testing::TestWithParam<LanguageCase> {
protected:
    void SetUp() override {
        platform::InstallQtMessageBoxHandler();
        ASSERT_TRUE(InstallQtTranslation(GetParam().mode));
    }
    void TearDown() override {
        platform::SetMessageBoxHandler({});
        InstallQtTranslation(kLanguageOther);
    }
};

TEST_P(QtTranslation, MessageBoxButtonsSpeakTheDisplayLanguage) {
    const LanguageCase& c = GetParam();
    for (const auto& [style, expected] :
         {std::pair{platform::MB_YESNO, c.yesNo}, std::pair{platform::MB_OK, c.ok}})
        LookAtNextModal(
            [style = style] { platform::PlatformMessageBox("?", "", style); },
            [&expected = expected](QWidget* box) { EXPECT_EQ(ButtonTexts(box), Sorted(expected)); });
}

TEST_P(QtTranslation, FileDialogsSpeakTheDisplayLanguage) {
    const LanguageCase& c = GetParam();
    for (const bool save : {false, true}) {
        platform::FileDialogRequest request;
        request.save = save;
        request.nameFilters << QStringLiteral("CSV (*.csv)");
        request.folder = "/tmp";
        LookAtNextModal([&request] { platform::RunFileDialog(request); },
                        [&](QWidget* dialog) {
                            EXPECT_EQ(ButtonTexts(dialog), Sorted(save ? c.save : c.open));
                            EXPECT_EQ(LabelText(dialog, "lookInLabel"), c.lookIn);
                            EXPECT_EQ(LabelText(dialog, "fileNameLabel"), c.fileName);
                        });
    }
}

// Lets events run until condition holds or three minutes have passed; returns the condition.
bool WaitFor(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 180000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return condition();
}

// The file dialog writes a file's size and date in the display language (in mode 3 the system's), also
// when the display language comes from the program's language setting over a C locale, in columns as wide
// as their texts.
TEST_P(QtTranslation, FileDialogShowsSizesAndDatesInTheDisplayLanguageInWholeColumns) {
    const LanguageCase& c = GetParam();
    EXPECT_EQ(QLocale().name().toStdString(), c.locale.name().toStdString());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("list.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(261632, 'x'));
    file.close();
    const QDateTime modified = QFileInfo(file).lastModified();

    platform::FileDialogRequest request;
    request.nameFilters << QStringLiteral("CSV (*.csv)");
    request.folder = folder.path().toStdString();
    LookAtNextModal(
        [&request] { platform::RunFileDialog(request); },
        [&](QWidget* dialog) {
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(view, nullptr);
            QModelIndex row;
            ASSERT_TRUE(WaitFor([&] {
                const QModelIndexList found =
                    view->model()->match(view->model()->index(0, 0, view->rootIndex()), Qt::DisplayRole,
                                         QStringLiteral("list.csv"), 1, Qt::MatchExactly);
                row = found.value(0);
                return row.isValid();
            }));
            const auto text = [&](int column) { return row.siblingAtColumn(column).data().toString(); };
            EXPECT_EQ(text(1).toStdString(), c.locale.formattedDataSize(261632).toStdString());
            EXPECT_EQ(text(3).toStdString(), c.locale.toString(modified, QLocale::ShortFormat).toStdString());
            EXPECT_TRUE(WaitFor([&] {
                for (int column = 1; column <= 3; ++column)
                    if (view->header()->sectionSize(column) <=
                        view->fontMetrics().horizontalAdvance(text(column)))
                        return false;
                return true;
            })) << "a column narrower than its text";
        });
}

INSTANTIATE_TEST_SUITE_P(
    EveryMode, QtTranslation,
    ::testing::Values(LanguageCase{kLanguageSimplified,
                                   {"是", "否"},
                                   {"确定"},
                                   {"打开", "取消"},
                                   {"保存", "取消"},
                                   "查找范围：",
                                   "文件名称：",
                                   QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China)},
                      LanguageCase{kLanguageTraditional,
                                   {"是", "否"},
                                   {"確定"},
                                   {"開啟", "取消"},
                                   {"儲存", "取消"},
                                   "尋找於：",
                                   "檔名：",
                                   QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan)},
                      LanguageCase{kLanguageOther,
                                   {"Yes", "No"},
                                   {"OK"},
                                   {"Open", "Cancel"},
                                   {"Save", "Cancel"},
                                   "Look in:",
                                   "File name:",
                                   QLocale::system()}),
    [](const auto& info) { return std::to_string(info.param.mode); });

} // namespace
