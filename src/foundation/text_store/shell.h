// Named texts of the application shell: keys of display texts, configuration and run-time value names,
// file names and constants.
#pragma once

namespace textstore {

// The program title with its edition (caption of the main window).
inline constexpr char kProgramTitleEditionKey[] = "Veldris.Net_ZhiNeng_Bian_Ban__ZhengShi_Ban";
inline constexpr char kEditionWordKey[] = "Edition";
// Status bar: the start-up text.
inline constexpr char kConnectingKey[] = "ZhengZai_LianJie_WangLuo_FuWu_Qi_...";
// Help file name beside the program and the program ini entry with its CRC-32.
inline constexpr char kHelpFileKey[] = "help.chm";
inline constexpr char kSetupSection[] = "Setup";
inline constexpr char kHelpFileCrcKey[] = "HelpFile";
inline constexpr char kHelpFileCrcDefault[] = "0";
// Longest path the help command accepts (characters).
inline constexpr int kMaxPath = 260;

// Main result list: title of the number column (the marker column and the class columns take the
// column keys of foundation.h as titles), width of a data column, longest title.
inline constexpr char kNumberColumnTitleKey[] = "XuHao";
inline constexpr int kDataColumnWidth = 75;
inline constexpr int kMaxColumnTitleBytes = 255;

// Configuration and run-time values of the Open command and of closing.
inline constexpr char kNeverTipsMustIncludeDefault[] = "0";
inline constexpr char kLastLoadType[] = "LastLoadType";
inline constexpr char kLoadTypeXls[] = "xls";
inline constexpr char kLoadTypeTxt[] = "txt";
inline constexpr char kLoadTypeCsv[] = "csv";

// File dialog filter of Open with WPS installed (the others are in foundation.h), and the message for any
// other ending.
inline constexpr char kFilterExcelOrWpsKey[] =
    "Excel_Huo_WPS_WenJian__(*.xlsx;*.xls;*.et)|*.xlsx;*.xls;*.et||";
inline constexpr char kUnsupportedFileTypeKey[] = "Bu_ZhiChi_De_WenJian_LeiXing";

// Shown when a command's piece is not built into this program.
inline constexpr char kNotAvailableKey[] = "GongNeng_ZanBu_KeYong";

// About box: caption, OK button and the second line.
inline constexpr char kAboutCaptionKey[] = "About Veldris.Net";
inline constexpr char kAboutOkKey[] = "OK";
inline constexpr char kAboutSecondLineKey[] = "Veldris.Net_GuanYu_Di_Er_Hang";

} // namespace textstore
