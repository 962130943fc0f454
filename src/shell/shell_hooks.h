// Where the pieces of other subsystems plug into the shell: the program state of the placement model,
// the student-list readers, the Setting flow and placement window, the result export, the terms of use,
// and the start-up steps of the update and sample-file subsystems. An empty hook means the piece is not
// built into this program; the shell then says so (commands) or skips the step (start-up).
#pragma once

#include <functional>
#include <string>

class QWidget;

struct ShellHooks {
    // The placement model's program state (0 nothing loaded, 2 list loaded, 3 placement prepared), its
    // result flag and the locked-class data column (-1 when the list has none).
    std::function<int()> programState;
    std::function<int()> hasResult;
    std::function<int()> classColumn;

    // Student-list readers, called by Open with the chosen path.
    std::function<int(const std::string& path)> readExcelList;
    std::function<int(const std::string& path)> readEtList;
    std::function<int(const std::string& path)> readTextList;

    // Notices shown by Open before the file dialog.
    std::function<void()> showMustIncludeTip;
    std::function<void()> showExcelMissingNotice;

    // Setting flow, placement window, same-name statistics, column-splitting tool.
    std::function<void()> runSettingFlow;
    std::function<void()> runPlacementDialog;
    std::function<void()> showSameNameStats;
    std::function<void()> columnToColumns;

    // Result export: Save As (owner window) and Copy.
    std::function<int(QWidget* owner)> saveResultAs;
    std::function<int(QWidget* owner, const std::string& path)> exportResult;

    // Terms-of-use dialog: true when the user agrees. Server-address dialog (Web Server command).
    std::function<bool(QWidget* parent)> runTermsOfUse;
    std::function<void()> runWebServer;
    // The program's version text.
    std::function<std::string()> versionString;

    // Start-up steps of other subsystems. Each returns false to end start-up (the program then ends
    // with exit code 0 where the step says so itself).
    std::function<bool()> finishPendingUpdate;  // step 2
    std::function<bool()> acceptTermsAtStartup; // step 6
    std::function<bool()> ensureServerAddress;  // step 12
    std::function<bool()> offerUpdate;          // step 13
    std::function<void()> writeSampleLists;     // step 16
    // Spreadsheet probe of step 15 (true when the automation object can be created).
    std::function<bool(const char* progId)> probeAutomation;
};

// The one set of hooks of the process. Fill it before RunVeldrisApplication.
ShellHooks& GetShellHooks();
