#include "foundation/translation.h"
#include "language_env.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Display texts that other code compares with data or uses as names, in UTF-8.
struct FixedText {
    const char* key;
    const char* simplified;
    const char* traditional;
};

const FixedText kFixedTexts[] = {
    {"XingMing", "姓名", "姓名"},
    {"XingBie", "性别", "性別"},
    {"ZongFen", "总分", "總分"},
    {"Suo_Ding_BanJi", "锁定班级", "鎖定班級"},
    {"Bu_Qu_De_BanJi", "不去的班级", "不去的班級"},
    {"Bu_CanYu_Fen_Ban", "不参与分班", "不參與分班"},
    {"Nan", "男", "男"},
    {"Nv", "女", "女"},
    {"Veldris.Net__Bian_Ban_JieGuo", "Veldris.Net_编班结果", "Veldris.Net_編班結果"},
    {"Bu_XianShi_[_Suo_Ding_BanJi_][_Bu_Qu_De_BanJi_]_Lie", "不显示[锁定班级][不去的班级]列",
     "不顯示[鎖定班級][不去的班級]列"},
    {"help.chm", "帮助文件.chm", "說明主題.chm"},
    {"ZiDing_Yi_PinYin_.ini", "自定义拼音.ini", "自定義拼音.ini"},
    {"ZiDing_Yi_Zhu_Yin_.ini", "自定义注音.ini", "自定義拼音.ini"},
    {"_ZiDing_Yi_PinYin_", "[自定义拼音]", "[自定義拼音]"},
    {"__ZiDing_Yi_Zhu_Yin__", "[自定义注音]", "[自定義拼音]"},
    {"ZiDing_Yi_Zhu_Yin", "自定义注音", "自定義拼音"},
    {"Ceng__Zeng", "曾=Zeng", "曾=Zeng"},
    {"Lei__Lu", "卢=Lu", "盧=Lu"},
    {"Er_Bu_Shi", "而不是", "而不是"},
    {"CeShi_Yang_Li", "测试样例", "測試樣例"},
    {"WenBen_WenJian_(_Zhi_Biao_Fu_FenGe_)|*.txt||", "文本文件(制表符分隔)|*.txt||",
     "文字檔(Tab字元分隔)|*.txt||"},
    {"CSV(_Dou_Hao_FenGe_)|*.csv||", "CSV(逗号分隔)|*.csv||", "CSV(逗號分隔)|*.csv||"},
    {"Excel_Huo_WPS_WenJian__(*.xlsx;*.xls;*.et)|*.xlsx;*.xls;*.et||",
     "Excel或WPS文件 (*.xlsx;*.xls;*.et)|*.xlsx;*.xls;*.et||",
     "Excel或WPS檔案 (*.xlsx;*.xls;*.et)|*.xlsx;*.xls;*.et||"},
    {"&File", "文件(&F)", "檔案(&F)"},
    {"&Save As...", "导出编班结果(&A)...", "匯出編班結果(&A)..."},
    {"Edition", "版", "版"},
    {"Ban", "班", "班"},
    {"._XuYao_GengXin_:", ". 需要更新:", ". 需要更新:"},
    {"Zai_SuoYou_Ta_KeYi_Qu_De_BanJi_Zhong_,_Jun_CunZai_TongMing_XueSheng_,_SuoYi_,_ZhiNeng_SuiJi_FenPei_"
     "YiGe_.",
     "在所有他可以去的班级中,均存在同名学生,所以,只能随机分配一个.",
     "在所有他可以去的班級中,均存在同名學生,所以,只能隨機分配一個."},
    {"&Help File", "帮助文件(&H)", "說明主題(&H)"},
    {"&1.Open...\tCtrl+1", "&1.打开...\tCtrl+1", "&1.開啟...\tCtrl+1"},
    {"Open An Excel File [Ctrl+1] Or [Ctrl+O]", "打开一个Excel文件,开始编班 [Ctrl+1] 或 [Ctrl+O]",
     "打開一個Excel檔案,開始編班 [Ctrl+1] 或 [Ctrl+O]"},
    {"KaoLv_PinYin", "考虑拼音", "考慮注音"},
    {"Xing_Hao_,_40;_XingMing_,100;_PinYin_,190;_MoHu_Yin_,180", "行号, 40;姓名,100;拼音,190;模糊音,180",
     "行號, 40;姓名,100;注音(拼音),190;模糊注音(拼音),180"},
    {"Xing_Hao_\t_XingBie_\t_Suo_Ding_\t_BanJi_\t_XingMing_\t_ZongFen", "行号\t性别\t锁定\t班级\t姓名\t总分",
     "行號\t性別\t鎖定\t班級\t姓名\t總分"},
    {"Fen_Ban_De_JieGuo_Zai_Di_%d(\"%s\")_Lie_Zhong_.", "分班的结果在第%d(\"%s\")列中.",
     "分班的結果在第%d(\"%s\")列中."},
    {"WenJian_%s_Zhong_MeiYou_NeiRong", "文件%s中没有内容", "檔案%s中沒有內容"},
    {"MoHu_PinYin__", "模糊拼音_", "模糊拼音_"},
};

} // namespace

TEST(Translation, StartButtonInEveryLanguage) {
    const std::string gbk = "\xBF\xAA\xCA\xBC\xB1\xE0\xB0\xE0";  // 开始编班
    const std::string big5 = "\xB6\x7D\xA9\x6C\xBD\x73\xAF\x5A"; // 開始編班
    const struct {
        const char* langId;
        const std::string& expected;
    } cases[] = {{"0804", gbk}, {"1004", gbk}, {"0404", big5}, {"0C04", big5}, {"1404", big5}, {"0409", gbk}};
    for (const auto& c : cases) {
        ScopedLanguageId language(c.langId);
        EXPECT_EQ(TranslateText("KaiShi_Bian_Ban"), c.expected) << c.langId;
    }
}

TEST(Translation, FixedTextsComeOutByteForByte) {
    for (const char* langId : {"0804", "0404", "0409"}) {
        ScopedLanguageId language(langId);
        const bool traditional = GetLanguageMode() == 2;
        for (const FixedText& t : kFixedTexts) {
            const std::string expected = traditional ? platform::Utf8ToCodePage(t.traditional, 950)
                                                     : platform::Utf8ToCodePage(t.simplified, 936);
            EXPECT_EQ(TranslateText(t.key), expected) << langId << " " << t.key;
        }
    }
}

TEST(Translation, BothCustomFileKeysNameOneFileOnTraditionalSystems) {
    ScopedLanguageId language("0404");
    EXPECT_EQ(TranslateText("ZiDing_Yi_PinYin_.ini"), TranslateText("ZiDing_Yi_Zhu_Yin_.ini"));
}

TEST(Translation, TextsWithoutAPairPassUnchanged) {
    const std::string texts[] = {
        "",
        "ok", // keys compare case-sensitively: "OK" has a pair, "ok" has none
        "12345",
        "/home/office/lists/class 7.xls",
        "\xD5\xC5\xC8\xFD", // a student's name in GBK
        "KaiShi_Bian_Ban ", // a key with one more blank
    };
    for (const std::string& text : texts)
        EXPECT_EQ(TranslateText(text), text);
    EXPECT_NE(TranslateText("OK"), "OK");
}

TEST(Translation, KeysWhoseDisplayIsTheKey) {
    for (const char* key : {"Test", "zh,z", "in,ing", "Recommended", "Change the window size"})
        EXPECT_EQ(TranslateText(key), key);
}

TEST(Translation, KeysUsedBeyondTheMainTable) {
    const FixedText extra[] = {
        {"ZhengZai_LianJie_WangLuo_FuWu_Qi_...", "正在连接网络服务器...", "正在連線網路伺服器..."},
    };
    for (const char* langId : {"0804", "0404"}) {
        ScopedLanguageId language(langId);
        for (const FixedText& t : extra) {
            const std::string expected = GetLanguageMode() == 2 ? platform::Utf8ToCodePage(t.traditional, 950)
                                                                : platform::Utf8ToCodePage(t.simplified, 936);
            EXPECT_EQ(TranslateText(t.key), expected) << langId << " " << t.key;
        }
    }
}

TEST(Translation, SetTranslationAddsOrReplaces) {
    TranslationMap map;
    SetTranslation(map, "Ban", "first");
    SetTranslation(map, "Ban", "second");
    SetTranslation(map, "ban", "other");
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("Ban"), "second");
    EXPECT_EQ(map.at("ban"), "other");
}

TEST(Translation, FillTranslationTableKeepsOtherEntries) {
    struct Case {
        const char* langId;
        const char* okText; // "确定" in GBK, "確定" in Big5
    };
    for (const Case& c : {Case{"0804", "\xC8\xB7\xB6\xA8"}, Case{"0404", "\xBD\x54\xA9\x77"}}) {
        ScopedLanguageId language(c.langId);
        TranslationMap map;
        SetTranslation(map, "SomeOtherKey", "kept");
        SetTranslation(map, "OK", "replaced");
        FillTranslationTable(map);
        EXPECT_EQ(map.at("SomeOtherKey"), "kept") << c.langId;
        EXPECT_EQ(map.at("OK"), c.okText) << c.langId;
        EXPECT_EQ(map.at("QueDing"), c.okText) << c.langId; // different keys may share a display text
    }
}
