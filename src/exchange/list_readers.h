// The student-list readers: a workbook through Excel or WPS Spreadsheets automation, or a tab- or
// comma-separated text file. Each checks the list, fills the main result list and the loaded-list
// layout of the placement model, keeps a temporary copy, reports skipped rows and runs the Setting flow.
// Each returns 0 when a list was loaded and -1 when the previous list stays loaded.
#pragma once

#include <string>

int ReadExcelList(const std::string& path);
int ReadEtList(const std::string& path);
int ReadTextList(const std::string& path);
