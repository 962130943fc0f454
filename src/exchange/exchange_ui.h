// What the student-list exchange needs of the windows around it: the main window as owner of its
// messages, the reading flag and the reading-progress box, the sheet choice and skipped-rows dialogs,
// the Setting flow, the clipboard and the save-file dialog. The dialog library fills these in the
// running program; tests fill them with their own stand-ins. An empty entry is skipped (or, where a
// value is expected, counts as cancelled or failed).
#pragma once

#include <functional>
#include <string>

#include "exchange/skipped_rows.h"
#include "foundation/text_list.h"

struct ExchangeUi {
    // The main window (a QWidget* in the program), the owner of the readers' messages.
    std::function<void*()> mainWindow;
    // The main frame's reading flag.
    std::function<void(bool reading)> setReading;
    // The reading-progress box: shown with the number of rows (header included) and whether the list is
    // a text list (else a workbook), told each row's sheet row number, closed at the end.
    std::function<void(int total, bool textList)> startProgress;
    std::function<void(int row)> rowProgress;
    std::function<void()> endProgress;
    // The sheet choice: the names of the usable sheets; returns the chosen row, or -1 when cancelled.
    std::function<int(const CTextList& names)> chooseSheet;
    // The skipped-rows dialog: the skipped rows with their reasons.
    std::function<void(const CSkippedRows& rows)> showSkippedRows;
    // The Setting flow, run after every completed read.
    std::function<void()> runSettingFlow;
    // Puts a code-page text on the clipboard as plain text; false when the clipboard cannot be written.
    std::function<bool(const std::string& text)> setClipboardText;
    // The save-file dialog: proposed file name, filter ("description|pattern||"), initial folder;
    // returns the chosen full path or an empty text when cancelled.
    std::function<std::string(void* owner, const std::string& proposedName, const std::string& filter,
                              const std::string& folder)>
        saveFileDialog;
};

// The one set of the process.
ExchangeUi& GetExchangeUi();

// The main window, or none.
void* ExchangeMainWindow();

// Keeps the reading flag and the progress box for one read: set and shown on construction, reset and
// closed by Finish or, at the latest, by the destructor (so a read that fails half way never leaves
// the box open or the flag set).
class CReadingSession {
public:
    CReadingSession(int total, bool textList);
    ~CReadingSession();
    CReadingSession(const CReadingSession&) = delete;
    CReadingSession& operator=(const CReadingSession&) = delete;
    void Row(int sheetRow);
    void Finish();

private:
    bool m_finished = false;
};
