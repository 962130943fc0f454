// The target file of a statistics export: chosen by the user, an existing file moved aside first and
// only deleted once the new file is complete, or moved back when the export fails.
#pragma once

#include <optional>
#include <string>

enum class StatisticsFormat { kExcel, kWps, kHtml };

// The target of one export: the path and where an existing file was moved to (empty when none).
struct StatisticsTarget {
    std::string path;
    std::string movedAside;
};

// Proposes a name, lets the user choose the file, appends the ending, asks before replacing and moves
// an existing file aside. Nothing when the export is to end here.
std::optional<StatisticsTarget> ChooseStatisticsTarget(StatisticsFormat format, void* owner);
// Puts a moved-aside file back after a failed export and tells the user (with the reason when given).
void RestoreTarget(const StatisticsTarget& target, void* owner, const std::string& reason);
// After a complete export: deletes the moved-aside file.
void FinishTarget(const StatisticsTarget& target);
// Tells the user where the statistics were written.
void ShowDone(const std::string& path, void* owner);
// A plain message box of the export.
void ShowStatisticsMessage(const std::string& text, void* owner);
