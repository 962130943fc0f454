// Qt's own texts (standard buttons, file dialog labels) in the display language.
#pragma once

// Loads the Qt translation that belongs to the language mode into the application: the language of the
// program's own texts, Simplified Chinese in modes 1 and 3 and Traditional Chinese in mode 2; none for any
// other value (0, the mode not yet known). The program's own catalogue completes Qt's where Qt's lacks a
// text. Replaces the translation installed by an earlier call. Qt's default locale becomes the display
// language's (Chinese of China in modes 1 and 3, of Taiwan in mode 2), for any other value the system's.
// False when the mode has a translation but a catalogue cannot be loaded (Qt's texts then stay English where
// that catalogue would have given them).
bool InstallQtTranslation(int languageMode);
