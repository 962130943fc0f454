// The statistics export: the statistics table and the same-name groups into a workbook through the
// spreadsheet engine (Excel first, then WPS Spreadsheets), or into an HTML page when neither is
// present. An existing target is moved aside first and is only deleted once the new file is complete;
// when the export fails, it is moved back.
#pragma once

#include "placement_ui/statistics_html.h"
#include "placement_ui/table_texts.h"

class QWidget;
class CCellListCtrl;

// The statistics workbook through WPS Spreadsheets (the Excel workbook and the page are written by
// ExportStatisticsTable itself). Returns 0 when the file was written, -1 otherwise.
int ExportStatisticsEt(QWidget* owner, const TableTexts& statistics);

// The export of the placement window's button: the format follows the spreadsheet programs present.
// Returns 0 when a file was written, -1 otherwise (the user has been told why, or cancelled).
int ExportStatisticsTable(QWidget* owner, const CCellListCtrl& table);
