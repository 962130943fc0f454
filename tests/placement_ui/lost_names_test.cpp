// Names that lost characters the code page cannot hold, read from a UTF-8 list: the placement's same-name
// groups and the same-name statistics both compare them by the characters of the file, never by their
// "?"s, in every same-name mode, so different students that show alike are no group and the same name
// still is one. Names with real "?"s still compare as they always did.
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "exchange/list_readers.h"
#include "foundation/config_store.h"
#include "foundation/text_store/placement.h"
#include "foundation/translation.h"
#include "language_scope.h"
#include "placement/placement_model.h"
#include "placement_ui/same_name_stats_dialog.h"
#include "placement_ui_test_env.h"
#include "shell/cell_list_ctrl.h"

using namespace placement_ui_test;

namespace {

struct LostNamesCase {
    const char* name;
    const char* langId;
    const char* header; // UTF-8
    // Rows 2..7: the first and fourth name are the same, the second and third differ from it but show
    // alike, the last two are the same name with real "?"s.
    const char* names[6];
};

const LostNamesCase kCases[] = {
    {"traditional", "0404", "姓名,性別,總分", {"张伟", "刘强", "冯军", "张伟", "??", "??"}},
    {"simplified", "0804", "姓名,性别,总分", {"王䶮", "王㑇", "王\xF0\x9F\x98\x80", "王䶮", "王?", "王?"}},
    {"other", "0409", "姓名,性别,总分", {"王䶮", "王㑇", "王\xF0\x9F\x98\x80", "王䶮", "王?", "王?"}},
};

void PrintTo(const LostNamesCase& c, std::ostream* out) {
    *out << c.name;
}

using Groups = std::set<std::set<int>>;

// The placement's groups: each student with its peers, by main-list row (from 1).
Groups PlacementGroups(const PlacementModel& model) {
    Groups groups;
    for (int s = 0; s < model.m_nStudentCount; ++s) {
        std::set<int> group = {s + 1};
        for (int k = 0; k < model.m_nPeerWidth; ++k)
            if (const int peer = model.m_sameNamePeers[static_cast<std::size_t>(s) * model.m_nPeerWidth + k];
                peer >= 0)
                group.insert(peer + 1);
        if (group.size() > 1)
            groups.insert(group);
    }
    return groups;
}

// The statistics' groups: runs of rows of one colour, by the main-list row of column 0.
Groups StatisticsGroups(const CSameNameStatsDlg& dialog) {
    Groups groups;
    std::set<int> group;
    for (int r = 0; r < dialog.List().GetItemCount(); ++r) {
        if (r > 0 && dialog.List().GetCellBkColor(r, 0) != dialog.List().GetCellBkColor(r - 1, 0)) {
            groups.insert(group);
            group.clear();
        }
        group.insert(std::stoi(dialog.List().GetItemText(r, 0)));
    }
    if (!group.empty())
        groups.insert(group);
    return groups;
}

class LostNamesTest : public PlacementUiTest, public ::testing::WithParamInterface<LostNamesCase> {};

TEST_P(LostNamesTest, SameNamesAreTheSameCharactersOfTheFileInThePlacementAndTheStatistics) {
    const LostNamesCase& c = GetParam();
    std::string text = std::string(c.header) + "\r\n";
    for (int r = 0; r < 6; ++r)
        text += std::string(c.names[r]) + (r % 2 ? ",女," : ",男,") + std::to_string(90 - 5 * r) + "\r\n";
    const std::string path = Path("names.csv");
    WriteBytes(path, text);

    const Groups expected = {{1, 4}, {5, 6}};
    LanguageScope language(c.langId);
    for (const char* mode : {"1", "2", "3", "4"}) {
        SCOPED_TRACE(std::string("same-name mode ") + mode);
        ASSERT_EQ(ReadTextList(path), 0);
        ASSERT_EQ(thePlacementModel.m_nStudentCount, 6);
        ConfigValue(TranslateText(textstore::kSameNameModeKey), mode, true);
        PlacementModel& model = thePlacementModel;
        model.m_nFirstClass = 1;
        model.m_nLastClass = 2;
        model.PreparePlacement();
        EXPECT_EQ(PlacementGroups(model), expected);
        // No two students of a group start in one class.
        EXPECT_NE(model.m_classOf[0], model.m_classOf[3]);
        EXPECT_NE(model.m_classOf[4], model.m_classOf[5]);

        CSameNameStatsDlg dialog;
        dialog.m_nMode = 1;
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_EQ(StatisticsGroups(dialog), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LostNamesTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
