// The target file of a statistics export: chosen by the user; an existing file (the file a link leads
// to) stays under its own name while the export replaces it in one step, guarded by a backup beside it
// that goes once the export is over and gives the old content back when the export failed.
#pragma once

#include <optional>
#include <string>

#include "platform/file_backup.h"

enum class StatisticsFormat { kExcel, kWps, kHtml };

// The target of one export: the path and the backup of an existing file.
struct StatisticsTarget {
    std::string path;
    platform::FileBackup backup;
    std::string backupPath;
};

// Proposes a name, lets the user choose the file, appends the ending, asks before replacing and backs up
// an existing file. Nothing when the export is to end here.
std::optional<StatisticsTarget> ChooseStatisticsTarget(StatisticsFormat format, void* owner);
// After a failed export: the old file is as it was, and the user is told (with the reason when given).
void RestoreTarget(StatisticsTarget& target, void* owner, const std::string& reason);
// After a complete export: deletes the backup.
void FinishTarget(StatisticsTarget& target);
// Tells the user where the statistics were written.
void ShowDone(const std::string& path, void* owner);
// A plain message box of the export.
void ShowStatisticsMessage(const std::string& text, void* owner);
