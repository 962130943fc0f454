#include "shell/main_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include "foundation/language.h"
#include "foundation/translation.h"
#include "platform/codepage.h"
#include "platform/ui/qt_text.h"
#include "shell/command_ids.h"

namespace {

QStringList Texts(QWidget* menu) {
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

QString T(const char* key) {
    return platform::ToQString(TranslateText(key));
}

TEST(MainMenu, LocalisationTranslatesAndRemovesTheHiddenCommands) {
    QMenuBar bar;
    BuildMainMenu(&bar);
    LocaliseMenu(&bar);
    ASSERT_EQ(bar.actions().size(), 3);
    EXPECT_EQ(bar.actions()[0]->text(), QString::fromUtf8("文件(&F)"));
    QMenu* file = bar.actions()[0]->menu();
    EXPECT_EQ(Texts(file), (QStringList{T("&1.Open...\tCtrl+1"), T("&2.Setting\tCtrl+2"), T("&3.Go\tCtrl+3"),
                                        "-", T("&Copy"), T("&Save As..."), "-", T("&Exit")}));
    QMenu* help = bar.actions()[2]->menu();
    EXPECT_EQ(Texts(help), (QStringList{T("About Veldris.Net..."), T("&Licence"), T("&Help File")}));
    const auto commands = CollectMenuCommands(&bar);
    EXPECT_EQ(commands.count(ID_TEST), 0u);
    EXPECT_EQ(commands.count(ID_COLUMN_TO_COLUMNS), 0u);
    EXPECT_EQ(commands.count(ID_HELP_FILE), 1u);
}

TEST(MainMenu, HashPrefixAndNeighbouringRemovedItems) {
    QMenu menu;
    menu.addAction(QStringLiteral("Test"));
    menu.addAction(QStringLiteral("Language Tools"));
    menu.addAction(QStringLiteral("Column To Columns"));
    menu.addAction(QStringLiteral("&Exit"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("#&Exit"));
    QMenu* sub = menu.addMenu(QStringLiteral("#Sub"));
    sub->addAction(QStringLiteral("Test"));
    sub->addAction(QStringLiteral("no such key"));
    LocaliseMenu(&menu);
    EXPECT_EQ(Texts(&menu), (QStringList{T("&Exit"), "-", "&Exit", "Sub"}));
    EXPECT_EQ(Texts(sub), (QStringList{"no such key"}));
    LocaliseMenu(nullptr); // a missing menu is no error
}

} // namespace

namespace {

// The menu of a Traditional-Chinese system: the texts come out in Big5 and show as such.
TEST(MainMenu, TraditionalLanguageMode) {
    qputenv("VELDRIS_LANGID", "0404");
    ResetLanguageModeForTesting();
    RebuildTranslationTableForTesting();
    platform::SetSystemCodePage(platform::kCodePageBig5);
    QMenuBar bar;
    BuildMainMenu(&bar);
    LocaliseMenu(&bar);
    const QString file = bar.actions()[0]->text();
    const std::string helpFile = TranslateText("help.chm");

    qputenv("VELDRIS_LANGID", "0804");
    ResetLanguageModeForTesting();
    RebuildTranslationTableForTesting();
    platform::SetSystemCodePage(platform::kCodePageGbk);
    EXPECT_EQ(file, QString::fromUtf8("檔案(&F)"));
    EXPECT_NE(helpFile, TranslateText("help.chm")); // another file name than on a Simplified system
}

} // namespace
