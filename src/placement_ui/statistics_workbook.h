// The statistics workbook through a spreadsheet program (ExcelFamily or WpsFamily): the statistics
// table and, when there are any, the same-name groups, with bold coloured titles and headings.
#pragma once

#include "placement_ui/statistics_target.h"
#include "placement_ui/table_texts.h"

class QWidget;

// Chooses the target and writes the workbook. Returns 0 when the file was written, -1 otherwise (the
// user has been told why, or cancelled).
template <class Family>
int WriteStatisticsWorkbook(QWidget* owner, const TableTexts& statistics, StatisticsFormat format);
