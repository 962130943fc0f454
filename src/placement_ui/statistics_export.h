// The statistics export: the statistics table and the same-name groups into a workbook through the
// spreadsheet engine (Excel first, then WPS Spreadsheets), or into an HTML page when neither is
// present. An existing target is moved aside first and is only deleted once the new file is complete;
// when the export fails, it is moved back.
#pragma once

#include <optional>
#include <string>
#include <vector>

class QWidget;
class CCellListCtrl;

// The texts of a table as it is displayed: headings and rows of cells.
struct TableTexts {
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> rows;
};

// The statistics table's texts (headings cut to 254 bytes, as a column query of 255 characters gives).
TableTexts ReadTableTexts(const CCellListCtrl& table);
// The same-name groups of the current assignment, as the same-name statistics build them; no rows
// when there is no group.
TableTexts ReadSameNameTexts();

// Makes a text safe to stand between the page's tags; an empty result becomes the empty-cell text.
std::string HtmlEscape(std::string text);
// The whole page: the statistics table and, when it has rows, the same-name table.
std::string BuildStatisticsHtml(const TableTexts& statistics, const TableTexts& sameName);

enum class StatisticsFormat { kExcel, kWps, kHtml };

// The target of one export: the path and where an existing file was moved to (empty when none).
struct StatisticsTarget {
    std::string path;
    std::string movedAside;
};

// Proposes a name, lets the user choose the file, appends the ending, asks before replacing and moves
// an existing file aside. Nothing when the export is to end here.
std::optional<StatisticsTarget> ChooseStatisticsTarget(StatisticsFormat format, void* owner);

// The statistics workbook through WPS Spreadsheets (the Excel workbook and the page are written by
// ExportStatisticsTable itself). Returns 0 when the file was written, -1 otherwise.
int ExportStatisticsEt(QWidget* owner, const TableTexts& statistics);

// The export of the placement window's button: the format follows the spreadsheet programs present.
// Returns 0 when a file was written, -1 otherwise (the user has been told why, or cancelled).
int ExportStatisticsTable(QWidget* owner, const CCellListCtrl& table);
