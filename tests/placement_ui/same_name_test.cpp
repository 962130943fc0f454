// Same-name statistics: groups by fuzzy pinyin, by Cantonese romanisation in the Cantonese mode, and in
// Zhuyin form on Traditional systems; excluded rows never listed; the class column of the placement
// window's mode.
#include <cstdlib>

#include "foundation/config_store.h"
#include "foundation/language.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/placement.h"
#include "foundation/translation.h"
#include "placement/placement_model.h"
#include "placement_ui/same_name_stats_dialog.h"
#include "placement_ui_test_env.h"
#include "platform/codepage.h"
#include "romanisation/zhuyin.h"
#include "shell/cell_list_ctrl.h"

using namespace placement_ui_test;

namespace {

// The table as "name|column 2|column 3" per row, in table order.
std::vector<std::string> Rows(const CSameNameStatsDlg& dialog) {
    std::vector<std::string> rows;
    // Columns 1 to 3 of each row are joined with "|"; column 0, the row number, and any class
    // column are left out.
    for (int r = 0; r < dialog.List().GetItemCount(); ++r)
        rows.push_back(dialog.List().GetItemText(r, 1) + "|" + dialog.List().GetItemText(r, 2) + "|" +
                       dialog.List().GetItemText(r, 3));
    return rows;
}

struct ModeCase {
    const char* mode;
    // Compared after converting the table's code-page text back to UTF-8.
    std::vector<std::string> rows; // UTF-8 names of the listed students, in table order
};

class SameNameModeTest : public PlacementUiTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SameNameModeTest, ListsTheGroupsOfTheMode) {
    // The second 张三 is flagged false, so it must not join the group of the first one.
    FillNames({{Cp("张三"), true},
               {Cp("王明"), true},
               {Cp("章三"), true},
               {Cp("黄敏"), true},
               {Cp("李四"), true},
               {Cp("张三"), false}});
    // The mode is read from the configuration under the translated key. m_nMode = 1 selects the
    // placement window's variant, which adds a class column.
    ConfigValue(TranslateText(textstore::kSameNameModeKey), GetParam().mode, true);
    CSameNameStatsDlg dialog;
    dialog.m_nMode = 1;
    ASSERT_TRUE(dialog.OnInitDialog());
    std::vector<std::string> names;
    for (int r = 0; r < dialog.List().GetItemCount(); ++r)
        names.push_back(platform::CodePageToUtf8(dialog.List().GetItemText(r, 1)));
    EXPECT_EQ(names, GetParam().rows);
    EXPECT_EQ(dialog.List().GetColumnCount(), 5) << "the placement window's mode shows the class";
    EXPECT_FALSE(dialog.List().GetItemText(0, 4).empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, SameNameModeTest,
                         ::testing::Values(
                             // Pinyin and fuzzy pinyin group by the fuzzy key: HuanMin, then ZanSan.
                             ModeCase{"2", {"黄敏", "王明", "章三", "张三"}},
                             ModeCase{"3", {"黄敏", "王明", "章三", "张三"}},
                             // Cantonese: 王 and 黄 sound alike, 明 and 敏 do not.
                             ModeCase{"4", {"章三", "张三"}}),
                         [](const auto& info) { return std::string("mode") + info.param.mode; });

// Groups are ordered by their fuzzy key, HuanMin before ZanSan, and 黄敏 (list row 4) comes before
// 王明 (row 2). Group background colours alternate: white for the first group and 0x00FFFF for the
// second.
TEST_F(PlacementUiTest, SameNameGroupsAlternateColoursAndSortByKey) {
    FillNames({{Cp("张三"), true}, {Cp("王明"), true}, {Cp("章三"), true}, {Cp("黄敏"), true}});
    ConfigValue(TranslateText(textstore::kSameNameModeKey), "2", true);
    CSameNameStatsDlg dialog;
    dialog.m_nMode = 1;
    ASSERT_TRUE(dialog.OnInitDialog());
    const std::vector<std::string> expected = {
        Cp("黄敏") + "|HuangMin|HuanMin", Cp("王明") + "|WangMing|HuanMin", Cp("章三") + "|ZhangSan|ZanSan",
        Cp("张三") + "|ZhangSan|ZanSan"};
    EXPECT_EQ(Rows(dialog), expected);
    EXPECT_EQ(dialog.List().GetCellBkColor(0, 0), 0xFFFFFFu);
    EXPECT_EQ(dialog.List().GetCellBkColor(1, 0), 0xFFFFFFu);
    EXPECT_EQ(dialog.List().GetCellBkColor(2, 0), 0x00FFFFu);
    EXPECT_EQ(dialog.List().GetItemText(0, 0), "4") << "column 0 is the main list's row number";
}

TEST_F(PlacementUiTest, NoGroupGivesAMessageOrAnEmptyExport) {
    FillNames({{Cp("张三"), true}, {Cp("李四"), true}});
    CSameNameStatsDlg shown;
    shown.m_nMode = 1;
    // Without any same-name group the dialog does not open and shows one message.
    EXPECT_FALSE(shown.OnInitDialog());
    EXPECT_EQ(messages->Count(), 1u);

    CSameNameStatsDlg exported;
    exported.m_nMode = 1;
    // In export-only mode the same empty result leaves no columns and no cells, and shows no
    // message.
    exported.m_bExportOnly = true;
    exported.exec();
    EXPECT_EQ(exported.m_nExportColumns, 0);
    EXPECT_EQ(exported.m_exportCells.GetSize(), 0);
    EXPECT_EQ(messages->Count(), 1u) << "the export shows no message";
}

TEST_F(PlacementUiTest, SettingsModeTakesTheRunTimeChoiceAndShowsNoClass) {
    FillNames({{Cp("张三"), true}, {Cp("章三"), true}});
    // Without m_nMode set, the dialog takes its mode from the run-time value SameNameStatsKey
    // instead of the configuration, and shows four columns without the class.
    RuntimeValue("SameNameStatsKey", "2", true);
    CSameNameStatsDlg dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(dialog.List().GetColumnCount(), 4);
    EXPECT_EQ(dialog.List().GetItemCount(), 2);
}

TEST_F(PlacementUiTest, TraditionalSystemsShowPinyinAsZhuyin) {
    const char* previous = std::getenv("VELDRIS_LANGID");
    const std::string saved = previous ? previous : "";
    // Language ID 0404 switches the language mode to 2, and the names are encoded in code page 950
    // to match.
    setenv("VELDRIS_LANGID", "0404", 1);
    ResetLanguageModeForTesting();
    RebuildTranslationTableForTesting();
    ASSERT_EQ(GetLanguageMode(), 2);

    FillNames({{platform::Utf8ToCodePage("張三", 950), true}, {platform::Utf8ToCodePage("章三", 950), true}});
    ConfigValue(TranslateText(textstore::kSameNameModeKey), "2", true);
    CSameNameStatsDlg dialog;
    dialog.m_nMode = 1;
    const bool shown = dialog.OnInitDialog();
    std::string pinyinCell = dialog.List().GetItemText(0, 2);

    // The environment and language state are restored before any assertion, so a failure cannot
    // leave later tests in Traditional mode.
    setenv("VELDRIS_LANGID", saved.c_str(), 1);
    ResetLanguageModeForTesting();
    RebuildTranslationTableForTesting();

    ASSERT_TRUE(shown);
    // A Traditional system shows the Zhuyin form followed by the pinyin in parentheses.
    EXPECT_EQ(pinyinCell, PinyinToZhuyin("ZhangSan") + " (ZhangSan)");
}

} // namespace
