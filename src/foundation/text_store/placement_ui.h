// Named texts and values of the placement windows and dialogs: configuration keys, run-time value
// names, markers, separators, numeric constants (as decimal texts) and the keys of display texts.
#pragma once

namespace textstore {

// ---- Setting flow ----
// Role messages: one triple (first text, second text, caption) per case.
inline constexpr char kRoleTotalOnlyText1[] = " (";
inline constexpr char kRoleTotalOnlyText2[] =
    "): this list has a total-score column, so a score counted in the total only is left out. Role ";
inline constexpr char kRoleTotalOnlyCaption[] = "Total only";
inline constexpr char kRoleNameText1[] = " (";
inline constexpr char kRoleNameText2[] = ") is not the name column of the list. Role ";
inline constexpr char kRoleNameCaption[] = "Name column";
inline constexpr char kRoleSexText1[] = " (";
inline constexpr char kRoleSexText2[] = ") is not the sex column of the list. Role ";
inline constexpr char kRoleSexCaption[] = "Sex column";
inline constexpr char kRoleClassText1[] = " (";
inline constexpr char kRoleClassText2[] = ") is not the locked-class column of the list. Role ";
inline constexpr char kRoleClassCaption[] = "Locked-class column";
inline constexpr char kRoleTotalText1[] = " (";
inline constexpr char kRoleTotalText2[] = ") is not the total-score column of the list. Role ";
inline constexpr char kRoleTotalCaption[] = "Total-score column";
inline constexpr char kRoleAvoidText1[] = " (";
inline constexpr char kRoleAvoidText2[] = ") is not the classes-to-avoid column of the list. Role ";
inline constexpr char kRoleAvoidCaption[] = "Classes-to-avoid column";
inline constexpr char kRoleUnknownText1[] = " (";
inline constexpr char kRoleUnknownText2[] = "): unknown column role ";
inline constexpr char kRoleUnknownCaption[] = "Column role";
inline constexpr char kAcceptanceMessageKey[] = "SheZhi_WeiBei_JieShou_:";

// ---- Placement settings dialog ----
inline constexpr char kSettingsCaptionKey[] = "Bian_Ban_SheZhi";
inline constexpr char kFuzzyButtonKey[] = "MoHu_Yin_SheZhi";
inline constexpr char kSameNameStatsKey[] = "TongMing_TongJi";
inline constexpr char kClassesLabelKey[] = "Bian_Ban_BanJi_:_";
inline constexpr char kToLabelKey[] = "Dao";
inline constexpr char kSameNameLabelKey[] = "TongMing_XueSheng_:";
inline constexpr char kMissingScoreLabelKey[] = "Mei_Tian_FenShu_De_:";
inline constexpr char kUnusableNoteKey[] =
    "Bu_Fen_XiangMu_Jiang_BuNeng_ZuoWei_ShuZhi_Huo_FenShu_ZhiBiao_CanYu_JiSuan_(_Shuang_Ji_HuiSe_XiangMu_,_"
    "Ke_"
    "Zhuan_Dao_ShouCi_ChuXian_BuKe_CanYu_JiSuan_De_Xing_,_ChaKan_Ming_Xi_):";
// Summary line: short form (every row takes part) and long form.
inline constexpr char kSummaryRead[] = "Gong_DuRu_";
inline constexpr char kSummaryRows[] = "_Xing_,";
inline constexpr char kSummaryNoPart[] = "_Xing_Bu_CanYu_,";
inline constexpr char kSummaryTakingPart[] = "_Ren_CanYu_Fen_Ban_,_Nan_";
inline constexpr char kSummaryBoys[] = "_Ren_,_Nan__";
inline constexpr char kSummaryGirls[] = "_Ren_,_Nv_";
inline constexpr char kSummaryEnd[] = "_Ren_.";
inline constexpr char kAverageLead[] = "_MeiBan_YueWei_";
inline constexpr char kAverageEnd[] = "_Ren";
// Class-range note.
inline constexpr char kRangeNote1[] = "SuoDing_BanJi_Zai_";
inline constexpr char kRangeNotePlain1[] = " ";
inline constexpr char kRangeNotePlain2[] = " ";
inline constexpr char kRangeNote2[] = "Dao_";
inline constexpr char kRangeNotePlain3[] = " ";
inline constexpr char kRangeNotePlain4[] = " ";
inline constexpr char kRangeNote3[] = "ZhiJian_,_BanJi_FanWei_Xu_BaoHan_TaMen";
// Configuration keys (translated before use) and defaults.
inline constexpr char kFirstClassKey[] = "Di_Yi_Ge_BanJi";
inline constexpr char kFirstClassDefault[] = "1";
inline constexpr char kLastClassKey[] = "ZuiHou_Yi_Ge_BanJi";
// The custom class sizes: label of the box, its configuration key and the caption of the class size dialog
// (the box's value is Y or N, foundation.h).
inline constexpr char kClassSizesBoxKey[] = "Zi_Ding_Yi_Ge_Ban_Ren_Shu";
inline constexpr char kClassSizesBoxDefault[] = "N";
// The rows of the locked-class and classes-to-avoid columns hide by the main list's own setting
// (hide_class_columns.h), so one setting hides both.
// Class combos: fallback selection and text, and the offset of the last-class list (compare of two
// texts: -1, 0 or +1).
inline constexpr char kFirstClassFallbackSelect[] = "1";
inline constexpr char kLastClassFallbackSelect[] = "2";
inline constexpr char kLastClassOffsetLeft[] = "1";
inline constexpr char kLastClassOffsetRight[] = "1";
// Same-name choices, in position order; the first (same names not considered) disables the fuzzy sound
// button.
inline constexpr char kSameNameChoice0[] = "Bu_KaoLv";
inline constexpr char kSameNameChoice1[] = "Jin_KaoLv_HanZi";
inline constexpr char kSameNameChoice2[] = "KaoLv_PinYin";
inline constexpr char kSameNameChoice3[] = "KaoLv_MoHu_PinYin";
inline constexpr char kSameNameChoice4[] = "Yue_Yu_(_GuangZhou_Hua_)";
// Run-time value that tells the same-name statistics dialog its comparison key (values 0..4).
inline constexpr char kSameNameKeyName[] = "SameNameStatsKey";
// Validation messages.
inline constexpr char kChooseFirstClassKey[] = "Qing_XuanZe_Di_Yi_Ge_BanJi";
inline constexpr char kChooseLastClassKey[] = "Qing_XuanZe_ZuiHou_Yi_Ge_BanJi";
inline constexpr char kLastAfterFirstKey[] = "ZuiHou_Yi_Ge_BanJi_BiXu_DaYu_Di_Yi_Ge_BanJi";
inline constexpr char kRiddle1Key[] = "Da_Ge_,_Bie_Wan_Le_,_ZongRenShu";
inline constexpr char kRiddle2Key[] = "XiaoYu_Zong_Ban_Shu";
inline constexpr char kRiddleSeparator1[] = ".\r\n\r\n";
inline constexpr char kRiddle3Key[] = "NaoJin_Ji_ZhuanWan_:";
inline constexpr char kRiddleSeparator2[] = "\r\n";
inline constexpr char kRiddle4Key[] = "4_Ge_Chen_Zi_ZenMe_PingFen_Gei_7_Ge_XiaoPengYou_?";
inline constexpr char kTooFewStudentsKey[] = "Qing_JianShao_BanJi_Shu";
inline constexpr char kTotalExistsKey[] = "Yi_You_ZongFen_Lie_,_BuZai_JiSuan_ZongFen";

// ---- Column roles ----
inline constexpr char kRoleLayoutWithTotal1[] = "JueSe_Lie_BuJu_1";
inline constexpr char kRoleLayoutWithoutTotal1[] = "JueSe_Lie_BuJu_2";
inline constexpr char kRoleLayoutHidden[] = "m,0,0;h,0,0;r,0,0;";
inline constexpr char kRoleLayoutCategory[] = "JueSe_Lie_FenLei";
inline constexpr char kColumnRoleKeyPrefix[] = "Lie_JueSe_";
inline constexpr char kColumnRoleDefaultScore[] = "1";
inline constexpr char kColumnRoleDefaultOther[] = "4";
inline constexpr char kScoreHeader1[] = "YuWen";
inline constexpr char kScoreHeader2[] = "ShuXue";
inline constexpr char kScoreHeader3[] = "YingYu";
// Columns that usually hold texts: their remembered choice falls back to a setting of its own (second key
// prefix + column key), whose default makes them categories.
inline constexpr char kCategoryHeader1[] = "ShengYuan";
inline constexpr char kCategoryHeader2[] = "BiYe_XueXiao";
inline constexpr char kCategoryKeyPrefix[] = "FenLei_Lie_";
inline constexpr char kCategoryDefault[] = "9";
inline constexpr char kFixedRowMarker[] = "F";
inline constexpr char kUnusableRowMarker[] = "X";
inline constexpr char kSkipItemText[] = "";
inline constexpr char kReasonLead[] = "Di__";
inline constexpr char kReasonEnd[] = "__Xing_Bu_Shi_ShuZi";
inline constexpr char kGreyedTotalOnly[] = "Yi_You_ZongFen";
// MakeColumnKey replacements: two before the line breaks, three after.
inline constexpr char kKeyOld1[] = "=";
inline constexpr char kKeyNew1[] = "_";
inline constexpr char kKeyOld2[] = " ";
inline constexpr char kKeyNew2[] = "_";
inline constexpr char kKeyOld3[] = "[";
inline constexpr char kKeyNew3[] = "(";
inline constexpr char kKeyOld4[] = "]";
inline constexpr char kKeyNew4[] = ")";
inline constexpr char kKeyOld5[] = ";";
inline constexpr char kKeyNew5[] = "_";

// ---- Placement window ----
// Its caption is the program title.
inline constexpr char kStartKey[] = "KaiShi_Bian_Ban";
inline constexpr char kStopKey[] = "TingZhi";
inline constexpr char kExportResultKey[] = "Dao_Chu_Bian_Ban_JieGuo";
inline constexpr char kCopyResultKey[] = "FuZhi_Bian_Ban_JieGuo";
inline constexpr char kWeightsKey[] = "JunHeng_Quan_Zhong";
// Button text, and the caption of the statistics export's question and notice.
inline constexpr char kExportStatsKey[] = "Dao_Chu_TongJi_ShuJu";
// Button text, and the caption of the colour dialog.
inline constexpr char kColourSettingsKey[] = "YanSe_She_Ding";
inline constexpr char kExitKey[] = "TuiChu";
inline constexpr char kQuickModeTextKey[] = "KuaiSu_Bian_Ban";
inline constexpr char kQuickModeKeySeparator1[] = "_";
inline constexpr char kQuickModeKeySeparator2[] = "_";
inline constexpr char kQuickModeLargeDefault[] = "Y";
inline constexpr char kQuickModeSmallDefault[] = "N";
inline constexpr char kQuickModeCaptionKey[] = "KuaiSu_Bian_Ban_ShuoMing";
inline constexpr char kQuickModeText1Key[] = "KuaiSu_Bian_Ban_ShuoMing_1";
inline constexpr char kQuickModeText2Key[] = "KuaiSu_Bian_Ban_ShuoMing_2";
inline constexpr char kQuickModeText3Key[] = "KuaiSu_Bian_Ban_ShuoMing_3";
inline constexpr char kExportNoticeKey[] = "ZhengZai_Dao_Chu_,_Qing_ShaoHou";
inline constexpr char kShowObjectiveKey[] = "ShowObjective";
inline constexpr char kLargeListStudents[] = "1200";
inline constexpr char kLargeListClasses[] = "20";

// ---- Colour settings ----
inline constexpr char kSummaryColourKey[] = "StatisticsSummaryColour";
inline constexpr char kMinCellColourKey[] = "StatisticsMinCellColour";
inline constexpr char kMaxCellColourKey[] = "StatisticsMaxCellColour";
inline constexpr char kColourHintKey[] = "Nin_KeYi_An_Nin_De_XuYao_She_Ding_YanSe_,_Yi_TiGao_DuiBiDu_:";
inline constexpr char kColourResetKey[] = "HuiFu_MoRen";
inline constexpr char kColourChooseKey[] = "XuanZe_YanSe";
// Samples of the three colours: the mean column's title (kStatMeanTitleKey), the smallest and the largest
// value.
inline constexpr char kMinSampleKey[] = "ZuiXiao_Zhi";
inline constexpr char kMaxSampleKey[] = "ZuiDa_Zhi";

// ---- Statistics table ----
inline constexpr char kStatItemTitleKey[] = "XiangMu";
inline constexpr char kStatItemSpecLead[] = ",";
inline constexpr char kStatItemSpecEnd[] = ",0;";
inline constexpr char kStatMeanTitleKey[] = "PingJun_Zhi";
inline constexpr char kStatMeanSpec[] = ",70,2;";
inline constexpr char kStatSpreadTitleKey[] = "Cha_Zhi";
inline constexpr char kStatSpreadSpec[] = ",70,2;";
inline constexpr char kStatWeightTitleKey[] = "QuanZhong_BeiShu";
inline constexpr char kStatWeightSpec[] = ",60,2;";
inline constexpr char kStatClassTitleKey[] = "Ban";
inline constexpr char kStatClassSpec[] = ",64,2;";
inline constexpr char kStatSizeRowKey[] = "Ban_Ren_Shu";
inline constexpr char kStatMaleRowKey[] = "Nan_Sheng";
inline constexpr char kStatFemaleRowKey[] = "Nv_Sheng";
inline constexpr char kIndicatorNameSuffix[] = "_";
inline constexpr char kSegmentRowSuffixKey[] = "Fen_YiShang";
// Shown instead of the spread of a balanced row.
inline constexpr char kBalancedKey[] = "JunHeng";
inline constexpr char kBalancedSpread1[] = "0";
inline constexpr char kBalancedSpread2[] = "1";
inline constexpr char kCountSuffix[] = ".000";
inline constexpr char kDecimalSeparator[] = ".";
inline constexpr char kStatPadding1[] = ".000";
inline constexpr char kStatPadding2[] = "000";
inline constexpr char kStatPadding3[] = "00";
inline constexpr char kStatPadding4[] = "0";

// ---- Statistics export ----
// Shown when no list is open.
inline constexpr char kNoListNameKey[] = "Qing_Xian_DaKai_XueSheng_MingDan";
// Default file name: the proposed-name prefix, translated part, list name without its ending, suffix.
inline constexpr char kStatsNameKey[] = "TongJi_ShuJu_";
inline constexpr char kStatsNameSuffix[] = "";
// The Save dialog's folder (read and written under the same key) and its default.
inline constexpr char kStatsFolderKey[] = "StatisticsSavePath";
// Filters: the translated name of the Excel or WPS workbook followed by the pattern both write, and the
// page filter. A workbook gets the .xls ending of foundation.h, a page one of the two below.
inline constexpr char kStatsWorkbookFilterKey[] = "Excel_WenJian";
inline constexpr char kStatsWpsFilterKey[] = "WPS_BiaoGe_WenJian";
inline constexpr char kStatsWorkbookFilter[] = "|*.xls||";
inline constexpr char kStatsHtmlFilterKey[] = "WangYe_WenJian_(*.htm;*.html)|*.htm;*.html||";
inline constexpr char kStatsHtmEnding[] = ".htm";
inline constexpr char kStatsHtmlEnding[] = ".html";
// The quotes around a file's path in the export messages.
inline constexpr char kStatsPathOpen[] = " \"";
inline constexpr char kStatsPathClose[] = "\" ";
inline constexpr char kStatsReplaceQuestionKey[] = "Yi_CunZai_,_ShiFou_TiHuan_?";
inline constexpr char kStatsBackupSuffix[] = ".bak";
inline constexpr char kStatsMoveFailedKey[] = "WuFa_YiKai_Yuan_WenJian";
inline constexpr char kCannotStartSheetKey[] = "WuFa_QiDong_DianZi_BiaoGe_ChengXu";
inline constexpr char kStatsDoneKey[] = "TongJi_ShuJu_Yi_BaoCun_Dao";
inline constexpr char kStatsDoneEndKey[] = "Qing_ChaKan";
inline constexpr char kStatsFailedKey[] = "TongJi_ShuJu_BaoCun_ShiBai_:";
inline constexpr char kStatsRestoredKey[] = "Yuan_WenJian_Yi_HuiFu";
inline constexpr char kStatsTitleKey[] = "JunHeng_TongJi";
inline constexpr char kPageTitleKey[] = "Veldris.Net_TongJi_JieGuo";
// Font colours of the workbook titles and headings (blue-green-red).
inline constexpr char kTitleColour[] = "255";
inline constexpr char kHeadingColour[] = "16711680";
// The page: head texts, heading-cell texts, same-name entry prefix, escapes and the empty-cell text.
inline constexpr char kHeadA[] = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=";
inline constexpr char kHeadB[] = "big5";
inline constexpr char kHeadC[] = "gbk";
inline constexpr char kHeading1[] = "    <td nowrap=\"nowrap\"";
inline constexpr char kHeading2[] = " align=\"right\"";
inline constexpr char kHeading3[] = "><b><font color=\"#0000FF\">";
inline constexpr char kHeading4[] = "";
inline constexpr char kHeading5[] = "</font></b></td>\r\n";
inline constexpr char kSameNamePrefix[] = "";
inline constexpr char kEscapeOld1[] = "&";
inline constexpr char kEscapeNew1[] = "&amp;";
inline constexpr char kEscapeOld2[] = "<";
inline constexpr char kEscapeNew2[] = "&lt;";
inline constexpr char kEscapeOld3[] = ">";
inline constexpr char kEscapeNew3[] = "&gt;";
inline constexpr char kEscapeOld4[] = "\"";
inline constexpr char kEscapeNew4[] = "&quot;";
inline constexpr char kEscapeOld5[] = "'";
inline constexpr char kEscapeNew5[] = "&#39;";
inline constexpr char kEmptyCellText[] = "&nbsp;";

// ---- Balance weights dialog ----
inline constexpr char kWeightsCaptionKey[] = "GaoJi_SheZhi_-_JunHeng_Quan_Zhong";
inline constexpr char kResetWeightsKey[] = "Zhong_Zhi";
inline constexpr char kAutoAdjustBoxKey[] = "ZiDong_TiaoZheng_Quan_Zhong_DuoCi";
inline constexpr char kAutoAdjustNoticeKey[] = "ZiDong_TiaoZheng_Quan_Zhong_TiShi";
inline constexpr char kMultiplierChoices[] = "0|0.5|1|1.5|2|3|4|5|6|8|10|";
inline constexpr char kWeightsHeadingKey[] = "JunHeng_Quan_Zhong_ShuoMing";
inline constexpr char kWeightsMarker1[] = "1. ";
inline constexpr char kWeightsParagraph1Key[] = "JunHeng_Quan_Zhong_ShuoMing_1";
inline constexpr char kWeightsMarker2[] = "2. ";
inline constexpr char kWeightsParagraph2Key[] = "JunHeng_Quan_Zhong_ShuoMing_2";

// ---- Same-name statistics ----
// Caption of the dialog and title of the same-name part of the statistics export.
inline constexpr char kSameNameTitleKey[] = "TongMing_XueSheng_TongJi";
inline constexpr char kSameNameHintKey[] = "Shuang_Ji_Ke_Zhuan_Dao_Gai_Xing_,_ChaKan_Ming_Xi";
inline constexpr char kSameNameLayoutClassCantonese[] =
    "Xing_Hao_,40;_XingMing_,100;Penkyamp,160;_Yue_Pin_,150;_SuoZai_Ban_,60";
inline constexpr char kSameNameLayoutClass[] =
    "Xing_Hao_,_40;_XingMing_,100;_PinYin_,160;_MoHu_Yin_,150;_SuoZai_Ban_,60";
inline constexpr char kSameNameLayoutCantonese[] = "Xing_Hao_,40;_XingMing_,100;Penkyamp,190;_Yue_Pin_,180";
inline constexpr char kSameNameLayout[] = "Xing_Hao_,_40;_XingMing_,100;_PinYin_,190;_MoHu_Yin_,180";
inline constexpr char kCantoneseChoiceValue[] = "4";
inline constexpr char kNameFiller[] = " ";
inline constexpr char kPinyinFiller[] = " ";
inline constexpr char kKeyFiller[] = " ";
inline constexpr char kZhuyinOpen[] = " (";
inline constexpr char kZhuyinClose[] = ")";
inline constexpr char kNoSameNameKey[] = "MeiYou_TongMing_Huo_YinJin_De_XueSheng";

// ---- Fuzzy pinyin dialog ----
inline constexpr char kFuzzyCaptionKey[] = "MoHu_PinYin_SheZhi";
inline constexpr char kSelectAllKey[] = "XuanZe_SuoYou";
inline constexpr char kClearAllKey[] = "QingChu_SuoYou";
inline constexpr char kRestoreDefaultsKey[] = "HuiFu_Mo_Ren";

// ---- Class sizes ----
// The caption is the label of the custom class sizes box.
inline constexpr char kClassSizeExplanation1[] = "";
inline constexpr char kClassSizeExplanation2Key[] = "Ke_Tiao_Zheng_Ge_Ban_Ren_Shu";
inline constexpr char kClassSizeExplanation3Key[] = "Dian_XiuGai_Zai_Liang_Ban_Zhi_Jian_Yi_Ren";
inline constexpr char kClassColumnKey[] = "BanJi";
// Title of a student-count column, here and in the score segment dialog.
inline constexpr char kCountColumnKey[] = "Ren_Shu";
inline constexpr char kModifyKey[] = "XiuGai";
inline constexpr char kClassTooSmallKey[] = "_Ban_ZhiShao_Xu_Yi_Ren";
inline constexpr char kTransferCaptionKey[] = "Tiao_Zheng_Ren_Shu";
inline constexpr char kTransferText1Key[] = "Cong";
inline constexpr char kTransferText2Key[] = "Ban_Yi_Chu";
inline constexpr char kTransferText3Key[] = "Ren_Dao";
inline constexpr char kTransferInitialAmount[] = "1";
inline constexpr char kSameClassKey[] = "Liang_Ge_BanJi_BuNeng_XiangTong";
inline constexpr char kAmountTooSmallKey[] = "ZhiShao_Yi_Chu_Yi_Ren";

// ---- Score segment dialog ----
inline constexpr char kSegmentCaptionKey[] = "FenShu_Duan_SheZhi";
inline constexpr char kSegmentSetKey[] = "SheZhi";
inline constexpr char kSegmentHint1Key[] =
    "Nin_KeYi_TongGuo_XiuGai_ZuoBian_De_Lie_Biao_,_Huo_Shuang_Ji_YouBian_\"_SuoYou_FenShu_\"_Lie_Biao_,_Lai_"
    "ShouGong_SheZhi_FenShu_Duan";
inline constexpr char kSegmentHint2Key[] = "LiuYi_,_FenShu_Duan_SheZhi_Tai_Guo_Ming_Xi_MeiYouYiYi_.";
inline constexpr char kSegmentHint3Key[] = "PuBian_De_ZuoFa_Shi_Fen_5_Huo_3_Ge_Duan_,\"_JianZi_\",(\"_Zhong_"
                                           "Shang_\"),\"_PuTong_\",(\"_ZhongXia_\"),\"_"
                                           "Di_Fen_\"";
inline constexpr char kScoreColumnKey[] = "FenShu";
inline constexpr char kAtOrAboveKey[] = "Ci_Fen_Ji_YiShang_Ren_Shu";
inline constexpr char kAtOrBelowKey[] = "Ci_Fen_Ji_YiXia_Ren_Shu";
inline constexpr char kMarkColumnKey[] = "BiaoJi";
inline constexpr char kThresholdColumnKey[] = "FenShu_Xian";
inline constexpr char kMark0Key[] = "Qian_5%";
inline constexpr char kMark1Key[] = "Qian_10%";
inline constexpr char kMark2Key[] = "Qian_20%";
inline constexpr char kMark3Key[] = "Qian_30%";
inline constexpr char kMark4Key[] = "Hou_30%";
inline constexpr char kMark5Key[] = "Hou_20%";
inline constexpr char kMark6Key[] = "Hou_10%";
inline constexpr char kMark7Key[] = "Hou_5%";
inline constexpr char kPreset0Key[] = "San_Duan__Qian_Hou_20%";
inline constexpr char kPreset1Key[] = "Wu_Duan__10%_30%";
inline constexpr char kPreset2Key[] = "San_Duan__Qian_Hou_5%";
inline constexpr char kPreset3Key[] = "Wu_Duan__5%_20%";
inline constexpr char kPreset4Key[] = "An_Mei_1_Fen";
inline constexpr char kPreset5Key[] = "An_Mei_5_Fen";
inline constexpr char kPreset6Key[] = "An_Mei_10_Fen";
inline constexpr char kPreset7Key[] = "An_Mei_20_Fen";
inline constexpr char kPreset8Key[] = "An_Mei_50_Fen";
inline constexpr char kPreset9Key[] = "An_Mei_100_Fen";
inline constexpr char kPreset10Key[] = "Bu_Fen_Duan";
inline constexpr char kPreset10Threshold[] = "0";
inline constexpr char kClosingText[] = "";
inline constexpr char kClosingCompare[] = "";
inline constexpr char kEmptyClosingText[] = "";
inline constexpr char kSegmentPresetKey[] = "FenShu_Duan_YuShe";
inline constexpr char kBadThreshold1Key[] = "FenShu_Duan_Lie_Biao_";
inline constexpr char kBadThreshold2Key[] = "_Di_";
inline constexpr char kBadThreshold3Key[] = "_Xing_";
inline constexpr char kBadThreshold4Key[] = "BuShi_YouXiao_De_FenShu";
inline constexpr char kBadEditKey[] = "Qing_ShuRu_YouXiao_De_FenShu";

} // namespace textstore
