// Qt's own windows speak the display language: the standard buttons of a message box and the labels and
// buttons of the file dialogs, in each language mode.
#include "shell/qt_translation.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "foundation/language.h"
#include "platform/message_box.h"
#include "platform/ui/qt_file_dialog.h"
#include "platform/ui/qt_message_box.h"

namespace {

// No language mode: Qt's texts stay in its own English, as in another program's file dialog.
constexpr int kQtEnglish = 0;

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
    QString dateTimeFormat; // the file dialog's dates
    // Names of file types: a folder, a drive, a link to nothing, a named pipe; the size of a 5-byte file.
    QString folder, drive, shortcut, unknown, fiveBytes;
};

void PrintTo(const LanguageCase& c, std::ostream* out) {
    *out << "language mode " << c.mode;
}

std::string Sorted(QStringList list) {
    list.sort();
    return list.join(QLatin1Char('|')).toStdString();
}

// Qt's file dialog keeps its state (side bar width, folders, columns) in the user's "QtProject" settings:
// the tests keep theirs in a folder of their own, fresh for each test.
class FreshQtSettings {
public:
    FreshQtSettings() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path()); }
    ~FreshQtSettings() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }

private:
    QTemporaryDir m_folder;
};

class QtTranslation : public ::testing::TestWithParam<LanguageCase> {
protected:
    void SetUp() override {
        platform::InstallQtMessageBoxHandler();
        ASSERT_TRUE(InstallQtTranslation(GetParam().mode));
    }
    void TearDown() override {
        platform::SetMessageBoxHandler({});
        InstallQtTranslation(kQtEnglish);
    }
    FreshQtSettings m_settings;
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

void WriteFile(const QString& path, qint64 size) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

// The row of the file dialog's detail view that names the file, once the dialog has listed it.
QModelIndex RowOf(QWidget* dialog, const QString& name) {
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    QModelIndex row;
    if (view == nullptr)
        return row;
    WaitFor([&] {
        const QModelIndexList found = view->model()->match(view->model()->index(0, 0, view->rootIndex()),
                                                           Qt::DisplayRole, name, 1, Qt::MatchExactly);
        row = found.value(0);
        return row.isValid();
    });
    return row;
}

QString Cell(const QModelIndex& row, int column) {
    return row.siblingAtColumn(column).data().toString();
}

// The file dialog writes a file's size and date in the display language, also when the display language
// comes from the program's language setting over a C locale, in columns as wide as their texts.
TEST_P(QtTranslation, FileDialogShowsSizesAndDatesInTheDisplayLanguageInWholeColumns) {
    const LanguageCase& c = GetParam();
    EXPECT_EQ(QLocale().name().toStdString(), c.locale.name().toStdString());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    WriteFile(folder.filePath(QStringLiteral("list.csv")), 261632);
    WriteFile(folder.filePath(QStringLiteral("small.csv")), 5);
    const QDateTime modified = QFileInfo(folder.filePath(QStringLiteral("list.csv"))).lastModified();

    platform::FileDialogRequest request;
    request.nameFilters << QStringLiteral("CSV (*.csv)");
    request.folder = folder.path().toStdString();
    LookAtNextModal([&request] { platform::RunFileDialog(request); },
                    [&](QWidget* dialog) {
                        const QModelIndex row = RowOf(dialog, QStringLiteral("list.csv"));
                        ASSERT_TRUE(row.isValid());
                        EXPECT_EQ(Cell(row, 1).toStdString(),
                                  c.locale.formattedDataSize(261632).toStdString());
                        EXPECT_EQ(Cell(row, 3).toStdString(),
                                  c.locale.toString(modified, c.dateTimeFormat).toStdString());
                        EXPECT_EQ(Cell(RowOf(dialog, QStringLiteral("small.csv")), 1).toStdString(),
                                  c.fiveBytes.toStdString());
                        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
                        EXPECT_TRUE(WaitFor([&] {
                            for (int column = 1; column <= 3; ++column)
                                if (view->header()->sectionSize(column) <=
                                    view->fontMetrics().horizontalAdvance(Cell(row, column)))
                                    return false;
                            return true;
                        })) << "a column narrower than its text";
                    });
}

// What the file dialog lists in its type, date and size columns: the names of file types in the display
// language, and in Chinese not one Latin letter (no English word, no pattern letter of a date format).
TEST_P(QtTranslation, FileDialogNamesTypesInTheDisplayLanguage) {
    const LanguageCase& c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("class 1")));
    WriteFile(folder.filePath(QStringLiteral("names.txt")), 5);
    WriteFile(folder.filePath(QStringLiteral("list.old")), 5);
    WriteFile(folder.filePath(QStringLiteral("no ending")), 5);
    const QStringList names = {QStringLiteral("class 1"), QStringLiteral("names.txt"),
                               QStringLiteral("list.old"), QStringLiteral("no ending")};
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));

    platform::FileDialogRequest request;
    request.nameFilters << QStringLiteral("* (*)");
    request.folder = folder.path().toStdString();
    LookAtNextModal([&request] { platform::RunFileDialog(request); },
                    [&](QWidget* dialog) {
                        for (const QString& name : names) {
                            const QModelIndex row = RowOf(dialog, name);
                            ASSERT_TRUE(row.isValid()) << name.toStdString();
                            for (int column = 1; column <= 3; ++column) {
                                EXPECT_FALSE(Cell(row, column).contains(latin))
                                    << name.toStdString() << ": " << Cell(row, column).toStdString();
                            }
                        }
                        EXPECT_EQ(Cell(RowOf(dialog, QStringLiteral("class 1")), 2).toStdString(),
                                  c.folder.toStdString());
                        // The computer lists its file system's root as a drive.
                        static_cast<QFileDialog*>(dialog)->setDirectory(QString());
                        const QModelIndex root = RowOf(dialog, QStringLiteral("/"));
                        ASSERT_TRUE(root.isValid());
                        EXPECT_EQ(Cell(root, 2).toStdString(), c.drive.toStdString());
                    });

    // Entries the dialog does not list, named by the same provider as any model of files would.
    ASSERT_TRUE(
        QFile::link(folder.filePath(QStringLiteral("gone")), folder.filePath(QStringLiteral("link"))));
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
    const QFileIconProvider provider;
    EXPECT_EQ(provider.type(QFileInfo(folder.filePath(QStringLiteral("link")))).toStdString(),
              c.shortcut.toStdString());
    EXPECT_EQ(provider.type(QFileInfo(folder.filePath(QStringLiteral("pipe")))).toStdString(),
              c.unknown.toStdString());
}

// Qt's texts in Simplified Chinese, in a language mode that shows them.
LanguageCase SimplifiedCase(int mode) {
    return LanguageCase{mode,
                        {"是", "否"},
                        {"确定"},
                        {"打开", "取消"},
                        {"保存", "取消"},
                        "查找范围：",
                        "文件名称：",
                        QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China),
                        QStringLiteral("yyyy/M/d HH:mm"),
                        QStringLiteral("文件夹"),
                        QStringLiteral("驱动器"),
                        QStringLiteral("快捷方式"),
                        QStringLiteral("未知"),
                        QStringLiteral("5 字节")};
}

INSTANTIATE_TEST_SUITE_P(
    EveryMode, QtTranslation,
    ::testing::Values(SimplifiedCase(kLanguageSimplified),
                      LanguageCase{kLanguageTraditional,
                                   {"是", "否"},
                                   {"確定"},
                                   {"開啟", "取消"},
                                   {"儲存", "取消"},
                                   "尋找於：",
                                   "檔名：",
                                   QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan),
                                   QStringLiteral("yyyy/M/d APh:mm"),
                                   QStringLiteral("資料夾"),
                                   QStringLiteral("磁碟機"),
                                   QStringLiteral("捷徑"),
                                   QStringLiteral("未知"),
                                   QStringLiteral("5 位元組")},
                      // The program's own texts are Simplified Chinese in mode 3, and so are Qt's.
                      SimplifiedCase(kLanguageOther)),
    [](const auto& info) { return std::to_string(info.param.mode); });

// The file dialog's side bar shows each entry whole, also after a file dialog in another language (whose
// entries were narrower; another program's in English) left its width in Qt's settings.
TEST(QtTranslationSideBar, ShowsItsEntriesWholeAfterADialogInAnotherLanguage) {
    const int modes[] = {kLanguageSimplified, kLanguageTraditional, kQtEnglish};
    for (const int before : modes)
        for (const int mode : modes) {
            if (before == mode)
                continue;
            FreshQtSettings settings;
            platform::FileDialogRequest request;
            request.folder = QDir::tempPath().toStdString();
            for (const int shown : {before, mode}) {
                ASSERT_TRUE(InstallQtTranslation(shown));
                LookAtNextModal([&request] { platform::RunFileDialog(request); },
                                [&](QWidget* dialog) {
                                    if (shown != mode)
                                        return;
                                    auto* sideBar = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
                                    ASSERT_NE(sideBar, nullptr);
                                    for (int i = 0; i < sideBar->model()->rowCount(); ++i) {
                                        const QModelIndex entry = sideBar->model()->index(i, 0);
                                        EXPECT_GE(sideBar->visualRect(entry).width(),
                                                  sideBar->sizeHintForIndex(entry).width())
                                            << "mode " << mode << " after mode " << before << ": "
                                            << entry.data().toString().toStdString();
                                    }
                                });
            }
        }
    InstallQtTranslation(kQtEnglish);
}

} // namespace
