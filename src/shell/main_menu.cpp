/*
 * Builds the main menu from fixed tables whose command actions carry their command numbers as
 * data, then rewrites the texts into the display language. LocaliseMenu walks each menu by index,
 * recursing into sub-menus and deleting the removed command items. CollectMenuCommands then walks
 * the same tree and maps command numbers to the actions that remain. Because the maps are keyed by
 * number, changing texts never breaks a lookup.
 */
#include "shell/main_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <string>

#include "foundation/translation.h"
#include "platform/ui/qt_text.h"
#include "shell/command_ids.h"

using platform::FromQString;
using platform::ToQString;

namespace {

struct MenuItem {
    const char* text; // nullptr: separator
    int id;
};

// A tab in a text separates the label from the shortcut shown beside it.
void AddItems(QMenu* menu, std::initializer_list<MenuItem> items) {
    for (const MenuItem& item : items) {
        if (!item.text) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(ToQString(item.text));
        action->setData(item.id);
    }
}

// Matched against the text the menu carries, before translation, so it only works on a menu that
// has not yet been localised.
bool IsRemovedCommand(const std::string& text) {
    return text == "Test" || text == "Language Tools" || text == "Column To Columns";
}

std::string LocalisedText(const std::string& text) {
    // For example, "#Abc" becomes "Abc" and is not translated.
    if (!text.empty() && text[0] == '#')
        return text.substr(1);
    return TranslateText(text);
}

} // namespace

void BuildMainMenu(QMenuBar* bar) {
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    AddItems(file, {{"&1.Open...\tCtrl+1", ID_FILE_OPEN_LIST},
                    {"&2.Setting\tCtrl+2", ID_SETTING},
                    {"&3.Go\tCtrl+3", ID_GO},
                    {nullptr, 0},
                    {"&Copy", ID_COPY_RESULT},
                    {"&Save As...", ID_SAVE_AS},
                    {"Column To Columns", ID_COLUMN_TO_COLUMNS},
                    {nullptr, 0},
                    {"&Exit", ID_APP_EXIT}});
    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    AddItems(tools, {{"&Web Server", ID_WEB_SERVER}});
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    AddItems(help, {{"About Veldris.Net...", ID_APP_ABOUT},
                    {"&Licence", ID_LICENCE},
                    {"&Help File", ID_HELP_FILE},
                    {"Test", ID_TEST},
                    {"Language Tools", ID_LANGUAGE_TOOLS}});
}

void LocaliseMenu(QWidget* menu) {
    if (!menu)
        return;
    // Walk by position: a removed item makes the next one take its place.
    for (int pos = 0; pos < menu->actions().size();) {
        QAction* action = menu->actions().at(pos);
        if (action->isSeparator()) {
            ++pos;
            continue;
        }
        // Texts are cut to 255 bytes before they are matched or translated.
        const std::string text = FromQString(action->text()).substr(0, 255);
        if (QMenu* sub = action->menu()) {
            action->setText(ToQString(LocalisedText(text)));
            LocaliseMenu(sub);
            ++pos;
            continue;
        }
        if (IsRemovedCommand(text)) {
            menu->removeAction(action);
            // Deleting the action, not just removing it, means CollectMenuCommands never sees it.
            delete action;
            continue;
        }
        action->setText(ToQString(LocalisedText(text)));
        ++pos;
    }
}

std::map<int, QAction*> CollectMenuCommands(QWidget* menu) {
    std::map<int, QAction*> commands;
    if (!menu)
        return commands;
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu()) {
            // merge keeps any number already collected in place of the sub-menu's entry for it.
            commands.merge(CollectMenuCommands(sub));
        } else if (!action->isSeparator() && action->data().isValid()) {
            commands[action->data().toInt()] = action;
        }
    }
    return commands;
}
