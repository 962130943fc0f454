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
inline constexpr char kConfigExcelSavePath[] = "ExcelSavePath";
inline constexpr char kConfigExcelLoadPath[] = "ExcelLoadPath";
inline constexpr char kConfigColumnChangeLoadPath[] = "ColumnChangeLoadPath";
inline constexpr char kConfigLastLoadType[] = "LastLoadType";
inline constexpr char kConfigNeverTipsMustInclude[] = "NeverTipsMustInclude";
inline constexpr char kConfigNeverTellMeMustInstallExcel[] = "NeverTellMeMustInstallExcel";
inline constexpr char kConfigNeverTipsColumnChangeTips[] = "NeverTipsColumnChangeTips";
// Fuzzy-sound rule switches: this prefix followed by the rule label ("zh,z", ...); "Y" is on.
inline constexpr char kConfigFuzzyRulePrefix[] = "MoHu_PinYin__";

// Run-time value names.
inline constexpr char kRuntimeExcelInstalled[] = "ExcelInstalled";
inline constexpr char kRuntimeEtInstalled[] = "ETInstalled";
inline constexpr char kRuntimeExcelCopy[] = "ExcelCopy";
inline constexpr char kRuntimeExcelName[] = "ExcelName";
inline constexpr char kRuntimeExcelSheet[] = "ExcelSheet";
inline constexpr char kRuntimeExcelCol[] = "ExcelCol";

// Flag values of settings.
inline constexpr char kYes[] = "Y";
inline constexpr char kNo[] = "N";

} // namespace textstore
