// Command numbers of the main window's menu, toolbar and keys.
#pragma once

// Each id is a key of the switch in CommandString; an id without a case there gets neither a
// prompt nor a tool tip.
inline constexpr int ID_FILE_OPEN_LIST = 32771;
inline constexpr int ID_SAVE_AS = 32772;
inline constexpr int ID_SETTING = 32776;
inline constexpr int ID_GO = 32777;
inline constexpr int ID_CTRL4 = 32778;
inline constexpr int ID_TEST = 32779;
inline constexpr int ID_LICENCE = 32780;
inline constexpr int ID_WEB_SERVER = 32781;
inline constexpr int ID_COPY_RESULT = 32785;
inline constexpr int ID_LANGUAGE_TOOLS = 32791;
inline constexpr int ID_HELP_FILE = 32792;
inline constexpr int ID_COLUMN_TO_COLUMNS = 32793;
inline constexpr int ID_PASTE = 32795;
// Its string is "Ready", with no "\n", so its tool tip has no text before translation.
inline constexpr int ID_IDLE_PROMPT = 57345;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
