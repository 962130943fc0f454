// The way out of a placement result: the class of every student onto the clipboard or into a copy of
// the loaded list (a workbook through Excel or WPS Spreadsheets, or a tab- or comma-separated text).
// The writers start from the temporary copy the last read made, so the result keeps everything else of
// the list. Every function returns 0 when done and -1 after telling the user why it failed; none lets an
// exception out (export_failure.h).
#pragma once

#include <functional>
#include <string>

#include "foundation/text_list.h"

class PlacementModel;

// Entry r: the class number (decimal) of the student shown in row r of the main result list; empty for
// a row without a student; the list ends with the last row that shows one.
CTextList BuildResultValues(const PlacementModel& model);

// Called by a writer the moment the target file holds the new content, before it says so.
using ResultWritten = std::function<void()>;

// An empty path means the clipboard; otherwise path is the target file. Without an owner the main
// window owns the messages.
int DispatchResultExport(void* owner, const std::string& path, const ResultWritten& written = {});

int WriteResultToExcel(void* owner, const std::string& target, const CTextList& values,
                       const ResultWritten& written = {});
int WriteResultToWps(void* owner, const std::string& target, const CTextList& values,
                     const ResultWritten& written = {});
int WriteResultToText(void* owner, const std::string& target, const CTextList& values,
                      const ResultWritten& written = {});

// The A1 letters of a 1-based column that a workbook can hold (1 A, 26 Z, 27 AA, 16384 XFD); empty outside
// 1 .. 16384 (sheet::ColumnLetters spells any column).
std::string WorkbookColumnLetters(int column);
// The number of columns a workbook of this file name's ending can hold (256 for .xls and .et).
int WorkbookColumnLimit(const std::string& fileName);
