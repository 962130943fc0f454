// Clean-up of spreadsheet program processes: a snapshot of the processes of a program before the
// automation starts, and afterwards the end of those that were not running then.
//
// Only processes that this program started itself (its descendants) are ended, so a spreadsheet the user
// runs, even one started while the automation was at work, is never touched.
#pragma once

#include <string>

#include "foundation/number_list.h"

// Called for every process: process id, 16-bit task id (always 0 here), the executable name, context.
// Returns false to stop the enumeration.
using ProcessCallback = bool (*)(int processId, int taskId, const std::string& name, void* context);

// Walks the running processes (/proc); false when they cannot be listed.
bool EnumerateProcesses(ProcessCallback callback, void* context);

// Add the id to the Excel (WPS) process list when the name is one of that program's names; always true.
bool MatchExcelProcess(int processId, int taskId, const std::string& name, void* context);
bool MatchWpsProcess(int processId, int taskId, const std::string& name, void* context);

// Replace the process list with the program's processes running now; the enumeration's result.
bool SnapshotExcelProcesses();
bool SnapshotWpsProcesses();

// End (SIGKILL) every process of the program that runs now, was not in the last snapshot and descends
// from this process; the list then holds the processes found now.
void KillNewExcelProcesses();
void KillNewWpsProcesses();

// The process-wide lists of the last snapshots.
extern CNumberList g_excelProcessList;
extern CNumberList g_wpsProcessList;
