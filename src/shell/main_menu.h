// The main window's menu as the program carries it, and its localisation into the display language.
#pragma once

#include <map>

class QAction;
class QMenuBar;
class QWidget;

// Fills the menu bar with File, Tools and Help, untranslated, every command action carrying its command
// number as its data.
void BuildMainMenu(QMenuBar* bar);

// Translates every item of a menu or menu bar by position: separators stay; a text that begins with "#"
// loses that character and stays untranslated; any other text becomes its translation. Sub-menus are
// localised the same way. The command items "Test", "Language Tools" and "Column To Columns" are removed.
void LocaliseMenu(QWidget* menu);

// Every command action of the menu tree, by command number.
std::map<int, QAction*> CollectMenuCommands(QWidget* menu);
