// Named texts of the romanisation: custom pinyin files, their sections and default content.
#pragma once

namespace textstore {

// Separator appended to the program folder when it does not end with one.
inline constexpr char kRomanisationPathSeparator[] = "/";

// Simplified side. These texts are UTF-8 here and used in GBK; they are not translated.
inline constexpr char kGbkCustomPinyinFileName[] = "自定义拼音.ini";
inline constexpr char kGbkCustomPinyinSection[] = "自定义拼音";
// The entry that applies in the run that creates the file.
inline constexpr char kGbkCustomPinyinBuiltInWord[] = "曾";
inline constexpr char kGbkCustomPinyinBuiltInReading[] = "Zeng";
// Default content of the file, lines joined by CR LF, no CR LF after the last line.
inline constexpr char kGbkCustomPinyinDefaultContent[] =
    "[自定义拼音]\r\n"
    ";因为汉字存在多音字,同时各个地方方言发音不尽相同,如果有需要,请在这里定义您的汉字发音;\r\n"
    ";它可以是一个字,也可以是一个词,如果有多个字,每个字必须以大写开头,如 张重庆=ZhangZhongQing,"
    "(如果您一定要读\"ZhongQing\"而不是\"ChongQing\"的话).\r\n"
    ";这只是一个简单的补充功能,没有经过算法优化,如果您需要大量不同读音的汉字(比如需要方言化),"
    "请直接与我们联系.\r\n"
    "曾=Zeng";

// Traditional side: translation keys of the file name, its section (used both to list the words
// and to read their values) and the three default lines.
inline constexpr char kBig5CustomPinyinFileNameKey[] = "ZiDing_Yi_Zhu_Yin_.ini";
inline constexpr char kBig5CustomPinyinSectionKey[] = "ZiDing_Yi_Zhu_Yin";
inline constexpr char kBig5CustomPinyinHeaderKey[] = "__ZiDing_Yi_Zhu_Yin__";
inline constexpr char kBig5CustomPinyinNoteKey[] =
    "_LiuYi_,_Ci_DangAn_De_GongNeng_,_Jin_JieShou_HanZi_PinYin_(_Er_Bu_Shi_Zhu_Yin_)_De_DingYi_,"
    "_RuGuo_XuYao_GengDuo_BangZhu_,_Fan_LianXi_support@veldris.net";
inline constexpr char kBig5CustomPinyinDefaultEntryKey[] = "Ceng__Zeng";
inline constexpr char kBig5CustomPinyinLineBreak[] = "\r\n";

} // namespace textstore
