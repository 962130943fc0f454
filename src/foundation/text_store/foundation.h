// Named texts and values of the foundation: messages, file and section names, keys and constants.
#pragma once

namespace textstore {

// Shown when a buffer cannot grow.
inline constexpr char kOutOfMemoryMessage[] = "Out of Memory.";

// Time stamp formats understood by FormatTime, and the text it gives for any other format.
inline constexpr char kTimeFormatDashed[] = "YYYY-MM-DD hh:mm:ss";
inline constexpr char kTimeFormatCompactUpper[] = "YYYYMMDDHHMMSS";
inline constexpr char kTimeFormatCompactLower[] = "yyyymmddhhmmss";
inline constexpr char kTimeFormatError[] = "Error TimeFormat ";

// Per-user configuration file beside the program: <program>_<user>.ini, one section "<user>.<computer>";
// a <program>_Local.ini of earlier versions is migrated once.
inline constexpr char kProgramFileEnding[] = ".exe";
inline constexpr char kConfigFileUserSeparator[] = "_";
inline constexpr char kConfigFileEnding[] = ".ini";
inline constexpr char kLocalConfigFileEnding[] = "_Local.ini";
inline constexpr char kConfigSectionSeparator[] = ".";

// Configuration keys written in the code itself.
inline constexpr char kConfigLocal[] = "Local";
inline constexpr char kConfigHttpServer[] = "HttpServer";
inline constexpr char kConfigExcelLoadPath[] = "ExcelLoadPath";
inline constexpr char kConfigNeverTipsMustInclude[] = "NeverTipsMustInclude";
inline constexpr char kConfigNeverTellMeMustInstallExcel[] = "NeverTellMeMustInstallExcel";

// Run-time value names.
inline constexpr char kRuntimeExcelInstalled[] = "ExcelInstalled";
inline constexpr char kRuntimeEtInstalled[] = "ETInstalled";
inline constexpr char kRuntimeExcelCopy[] = "ExcelCopy";
inline constexpr char kRuntimeExcelName[] = "ExcelName";

// Program ids of the two spreadsheet programs.
inline constexpr char kExcelProgramId[] = "Excel.Application";
inline constexpr char kWpsProgramId[] = "ET.Application";

// Version shown by the program and sent to the update server.
inline constexpr char kVersionText[] = "1.059A";

// Flag values of settings and run-time values.
inline constexpr char kYes[] = "Y";
inline constexpr char kNo[] = "N";

} // namespace textstore
