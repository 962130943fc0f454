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
inline constexpr char kLocalConfigFileEnding[] = "_Local.ini";
inline constexpr char kConfigSectionSeparator[] = ".";

// Configuration keys written in the code itself.
inline constexpr char kConfigLocal[] = "Local";
// The chosen server in the per-user configuration; in the program ini, the section of the offered servers.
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

// File name endings.
inline constexpr char kIniEnding[] = ".ini";
inline constexpr char kTxtEnding[] = ".txt";
inline constexpr char kCsvEnding[] = ".csv";
inline constexpr char kXlsEnding[] = ".xls";

// Prefix of the file names the Save dialogs propose.
inline constexpr char kProposedNamePrefix[] = "Veldris.Net_";

// Keys of display texts shared by several subsystems.
// Program title: caption of the placement window and of the update's messages, start of the About text
// and of the initial assignment's caption.
inline constexpr char kProgramTitleKey[] = "Veldris.Net_ZhiNeng_Bian_Ban";
// Dialog buttons.
inline constexpr char kOkKey[] = "QueDing";
inline constexpr char kCancelKey[] = "QuXiao";
inline constexpr char kGotItKey[] = "ZhiDao_Le";
// File dialog filters of workbooks, tab-separated and comma-separated lists.
inline constexpr char kFilterExcelKey[] = "Excel_WenJian__(*.xlsx;*.xls)|*.xlsx;*.xls||";
inline constexpr char kFilterTextKey[] = "WenBen_WenJian_(_Zhi_Biao_Fu_FenGe_)|*.txt||";
inline constexpr char kFilterCsvKey[] = "CSV(_Dou_Hao_FenGe_)|*.csv||";
// The word "file" before a path in a question.
inline constexpr char kFileWordKey[] = "WenJian";
// Column keys of a student list's header row (their display texts are compared), also the names of the
// sex and total-score indicators and the titles of the main list's columns.
inline constexpr char kNameKey[] = "XingMing";
inline constexpr char kSexKey[] = "XingBie";
inline constexpr char kLockedClassKey[] = "Suo_Ding_BanJi";
inline constexpr char kTotalScoreKey[] = "ZongFen";
inline constexpr char kAvoidClassesKey[] = "Bu_Qu_De_BanJi";
inline constexpr char kNoPartKey[] = "Bu_CanYu_Fen_Ban";
// Marker of a row that takes no part, in the main list's column of that title (list column 1).
inline constexpr char kExclusionMarker[] = "Y";
// Sex values.
inline constexpr char kMaleKey[] = "Nan";
inline constexpr char kFemaleKey[] = "Nv";
// Row numbers in messages: "Di" n "Xing".
inline constexpr char kRowPrefixKey[] = "Di";
inline constexpr char kRowSuffixKey[] = "Xing";
// Progress text of a deep optimiser step with a single candidate; a progress text that begins with its
// display text turns the placement window's bar red.
inline constexpr char kDeepStepText[] = "ShenDu_YouHua_Zhong";

// Why a file could not be written or read, one text per cause (file_write_error_text.h): the list
// writers, the readers, the exports and the update tell a failed file with them.
inline constexpr char kCauseDiskFullKey[] = "CiPan_KongJian_BuZu";
inline constexpr char kCauseFileTooLargeKey[] = "WenJian_ChaoGuo_XiTong_YunXu_De_DaXiao";
inline constexpr char kCauseFolderUnwritableKey[] = "WenJianJia_BuNeng_XieRu";
inline constexpr char kCauseNoAccessKey[] = "MeiYou_QuanXian_FangWen_Zhe_Ge_WenJian";
inline constexpr char kCauseReadOnlyDiskKey[] = "CiPan_Shi_ZhiDu_De";
inline constexpr char kCauseFolderMissingKey[] = "WenJianJia_BuCunZai";
inline constexpr char kCauseLinkLoopKey[] = "LianJie_XingCheng_XunHuan";
inline constexpr char kCauseIsFolderKey[] = "Zhe_Shi_Yi_Ge_WenJianJia";
inline constexpr char kCauseNotAFileKey[] = "BuShi_PuTong_WenJian";
inline constexpr char kCauseNameTooLongKey[] = "WenJian_Ming_TaiChang";
inline constexpr char kCauseNameTakenKey[] = "Yi_You_TongMing_De_WenJian";
inline constexpr char kCauseDiskErrorKey[] = "CiPan_DuXie_ChuCuo";
inline constexpr char kCauseInUseKey[] = "WenJian_ZhengZai_Bei_ShiYong";
// Any other cause: this text, then the system's own words for it.
inline constexpr char kCauseSystemErrorKey[] = "XiTong_BaoGao_De_CuoWu_:";

} // namespace textstore
