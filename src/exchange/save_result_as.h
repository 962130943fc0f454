// The Save As and Copy commands of a placement result.
#pragma once

#include <string>

#include "exchange/result_export.h"

// Passes owner, path and the writer's word that the target is written to the export dispatch (an empty
// path means the clipboard); 0 done, -1 failed after telling the user why. Nothing is thrown out of it.
int ExportResult(void* owner, const std::string& path, const ResultWritten& written = {});

// Proposes "Veldris.Net_" + the loaded list's name, lets the user choose the target, backs up an existing
// target as target + ".old" (a second name of it or a copy; a file of that name is never replaced) and
// exports. The backup goes as soon as the target is written and gives the old file back after a failed
// export, either before the export shows any message (the user is told either way it fails). Returns -1
// (no proposed name or unknown list type), -2 (no file chosen), -3 (existing target not to be replaced,
// or a folder, which is refused with a message), -4 (backup failed, or the target's folder cannot be
// written, each said), or 0 once the export has been attempted.
int SaveResultAs(void* owner);

// The save dialog's filter for a proposed file name; empty for a type that cannot be saved. pattern
// receives "*." + the name's ending.
std::string SaveFilterFor(const std::string& proposedName, std::string& pattern);
