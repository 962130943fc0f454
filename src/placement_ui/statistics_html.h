// The statistics export as an HTML page, written when no spreadsheet program is present.
#pragma once

#include <string>

#include "placement_ui/table_texts.h"

class QWidget;

// Makes a text safe to stand between the page's tags; an empty result becomes the empty-cell text.
std::string HtmlEscape(std::string text);
// The whole page: the statistics table and, when it has rows, the same-name table.
std::string BuildStatisticsHtml(const TableTexts& statistics, const TableTexts& sameName);
// Chooses the target and writes the page. Returns 0 when the file was written, -1 otherwise (the user
// has been told why, or cancelled).
int WriteStatisticsHtml(QWidget* owner, const TableTexts& statistics);
