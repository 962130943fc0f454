// The Setting flow: chosen roles filed into the model's role lists, with a message for every role that
// does not fit its column; a cancelled settings dialog changes nothing.
#include "placement/placement_model.h"
#include "placement_ui/setting_flow.h"
#include "placement_ui/settings_dialog.h"
#include "placement_ui_test_env.h"

using namespace placement_ui_test;

namespace {

struct RoleCase {
    // The 0-based column the role is filed for, the role code, and whether FileColumnRole should
    // accept it.
    int column;
    int role;
    bool filed;
};

class FileColumnRoleTest : public PlacementUiTest, public ::testing::WithParamInterface<RoleCase> {};

TEST_P(FileColumnRoleTest, FilesOrRefusesWithOneMessage) {
    PlacementModel& model = thePlacementModel;
    model.m_columnNames.Add("name");
    model.m_columnNames.Add("sex");
    model.m_columnNames.Add("math");
    model.m_columnNames.Add("total");
    model.m_nNameColumn = 0;
    model.m_nSexColumn = 1;
    // Columns 0, 1 and 3 already hold the name, sex and total roles, which the refused cases run
    // into.
    model.m_nTotalColumn = 3;
    const RoleCase& c = GetParam();
    EXPECT_EQ(FileColumnRole(c.column, c.role), c.filed);
    EXPECT_EQ(messages->Count(), c.filed ? 0u : 1u);
    if (!c.filed) {
        const std::string text = messages->LastText();
        // rfind with position 0 succeeds only at the start, so this checks that the message begins
        // with the column number.
        EXPECT_EQ(text.rfind(std::to_string(c.column), 0), 0u)
            << "the message starts with the 0-based column";
        EXPECT_NE(text.find(model.m_columnNames.GetAt(c.column)), std::string::npos);
    }
    const int filed = model.m_balancedScoreColumns.GetSize() + model.m_totalOnlyColumns.GetSize() +
                      model.m_extraIndicatorColumns.GetSize() + model.m_categoryColumns.GetSize();
    // Only role codes 1 to 3 and 9 add an entry to one of these four lists. Accepted roles 4 and
    // 7, such as {0, 4} and {3, 7}, return true but add nothing here.
    EXPECT_EQ(filed, c.filed && (c.role <= 3 || c.role == 9) ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Roles, FileColumnRoleTest,
                         ::testing::Values(RoleCase{2, 1, true}, RoleCase{2, 3, true}, RoleCase{2, 9, true},
                                           RoleCase{2, 2, false}, // the list has a total column
                                           RoleCase{0, 4, true},  // the reader's name column
                                           RoleCase{2, 4, false}, // a second name column
                                           RoleCase{3, 7, true}, RoleCase{2, 7, false},
                                           RoleCase{2, 6, false}, // no locked-class column
                                           RoleCase{0, 0, false}, // codes outside 1..9
                                           RoleCase{2, 10, false}));

TEST_F(PlacementUiTest, CancelledSettingsLeaveStateAndRolesAlone) {
    LoadList("students.csv");
    ASSERT_EQ(thePlacementModel.m_nProgramState, 2);
    // The reject is queued before RunSettingFlow because the settings dialog runs modally and
    // blocks until closed.
    WhenModal<CPlacementSettingsDlg>([](CPlacementSettingsDlg* dialog) { dialog->reject(); });
    RunSettingFlow();
    EXPECT_EQ(thePlacementModel.m_nProgramState, 2);
    EXPECT_EQ(thePlacementModel.m_balancedScoreColumns.GetSize(), 0);
}

} // namespace
