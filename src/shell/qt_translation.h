// Qt's own texts (standard buttons, file dialog labels) in the display language.
#pragma once

// Loads the Qt translation that belongs to the language mode into the application: Simplified Chinese
// in mode 1, Traditional Chinese in mode 2, none in any other mode; the program's own catalogue completes
// Qt's where Qt's lacks a text. Replaces the translation installed by an earlier call. Qt's default locale
// becomes the display language's (Chinese of China in mode 1, of Taiwan in mode 2), in any other mode the
// system's. False when the mode has a translation but a catalogue cannot be loaded (Qt's texts then stay
// English where that catalogue would have given them).
bool InstallQtTranslation(int languageMode);
