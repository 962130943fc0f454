// Each subsystem that the shell calls into is connected here: the placement model's state, the
// spreadsheet probe of start-up, the sample lists and the update steps. Subsystems that arrive later add
// their hooks (readers, Setting flow, export) to this function.
#include "program_hooks.h"

#include <string>

#include "exchange/dialogs/exchange_windows.h"
#include "exchange/excel_automation.h"
#include "exchange/spreadsheet_processes.h"
#include "foundation/text_store/foundation.h"
#include "placement/placement_model.h"
#include "placement_ui/setting_flow.h"
#include "samples/missing_sample_files.h"
#include "shell/shell_hooks.h"
#include "update/ui/update_startup.h"

namespace {

// Start-up's probe: creates the automation object, quits an Excel application again, and ends any
// process that the probe itself started.
bool ProbeAutomation(const char* progId) {
    const bool excel = std::string(progId) == textstore::kExcelProgramId;
    if (excel)
        SnapshotExcelProcesses();
    else
        SnapshotWpsProcesses();
    bool created = false;
    if (excel) {
        CExcelApplication application;
        created = application.CreateDispatch(progId);
        if (created)
            application.Quit();
    } else {
        COleDispatchDriver application;
        created = application.CreateDispatch(progId);
    }
    if (excel)
        KillNewExcelProcesses();
    else
        KillNewWpsProcesses();
    return created;
}

} // namespace

void InstallProgramHooks() {
    ShellHooks& hooks = GetShellHooks();
    hooks.programState = [] { return thePlacementModel.m_nProgramState; };
    hooks.hasResult = [] { return thePlacementModel.m_nHasResult; };
    hooks.classColumn = [] { return thePlacementModel.m_nClassColumn; };
    hooks.probeAutomation = ProbeAutomation;
    hooks.writeSampleLists = WriteMissingSampleFiles;
    InstallUpdateHooks(hooks);
    InstallExchangeWindows();
    InstallPlacementUiHooks();
}
