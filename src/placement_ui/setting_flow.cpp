/*
 * Drives the Setting flow and files the column roles chosen in it into the placement model.
 * RunSettingFlow gives the settings dialog the model's column names and non-numeric markers. Only
 * after the dialog is accepted with m_bAccepted equal to 1 does it clear the four role lists, file
 * each chosen column through FileColumnRole, prepare the placement and open the placement window.
 * InstallPlacementUiHooks wires these functions into the shell hooks, the exchange UI and the
 * model's segment-dialog runner.
 */
#include "placement_ui/setting_flow.h"

#include "exchange/exchange_ui.h"
#include "foundation/number_text.h"
#include "foundation/text_store/placement_ui.h"
#include "foundation/translation.h"
#include "placement/placement_model.h"
#include "placement_ui/placement_dialog.h"
#include "placement_ui/same_name_stats_dialog.h"
#include "placement_ui/segment_dialog.h"
#include "placement_ui/settings_dialog.h"
#include "platform/message_box.h"
#include "shell/main_frame.h"
#include "shell/shell_hooks.h"

namespace {

// The three text-store pieces of a refusal. The shown text is the column number, text1, the
// column's name, text2 and the role number, in that order.
struct RoleMessage {
    const char* text1;
    const char* text2;
    const char* caption;
};

void ShowRoleMessage(const RoleMessage& message, int column, int role) {
    const std::string text = IntToText(column) + message.text1 +
                             thePlacementModel.m_columnNames.GetAt(column) + message.text2 + IntToText(role);
    platform::PlatformMessageBox(text, message.caption, platform::MB_OK, GetMainFrame());
}

} // namespace

bool FileColumnRole(int column, int role) {
    PlacementModel& model = thePlacementModel;
    static const RoleMessage kTotalOnly{textstore::kRoleTotalOnlyText1, textstore::kRoleTotalOnlyText2,
                                        textstore::kRoleTotalOnlyCaption};
    // Indexed by role - 4: name, sex, locked class, total and avoid, matching the roles 4 to 8
    // that CollectRoles gives fixed rows.
    static const RoleMessage kFixed[5] = {
        {textstore::kRoleNameText1, textstore::kRoleNameText2, textstore::kRoleNameCaption},
        {textstore::kRoleSexText1, textstore::kRoleSexText2, textstore::kRoleSexCaption},
        {textstore::kRoleClassText1, textstore::kRoleClassText2, textstore::kRoleClassCaption},
        {textstore::kRoleTotalText1, textstore::kRoleTotalText2, textstore::kRoleTotalCaption},
        {textstore::kRoleAvoidText1, textstore::kRoleAvoidText2, textstore::kRoleAvoidCaption}};
    static const RoleMessage kUnknown{textstore::kRoleUnknownText1, textstore::kRoleUnknownText2,
                                      textstore::kRoleUnknownCaption};
    switch (role) {
    case 1:
        model.m_balancedScoreColumns.Add(column);
        return true;
    case 2:
        // A total-only role is refused while the model already has a total column, so the
        // total-only list is filled only when there is none.
        if (model.m_nTotalColumn >= 0) {
            ShowRoleMessage(kTotalOnly, column, role);
            return false;
        }
        model.m_totalOnlyColumns.Add(column);
        return true;
    case 3:
        model.m_extraIndicatorColumns.Add(column);
        return true;
    case 9:
        model.m_categoryColumns.Add(column);
        return true;
    case 4:
    case 5:
    case 6:
    case 7:
    // The fixed roles add nothing to a list; they only check the column against the one the model
    // recorded. For example, role 7 for column 5 passes only when m_nTotalColumn is 5.
    case 8: {
        const int expected[5] = {model.m_nNameColumn, model.m_nSexColumn, model.m_nClassColumn,
                                 model.m_nTotalColumn, model.m_nAvoidColumn};
        if (column == expected[role - 4])
            return true;
        ShowRoleMessage(kFixed[role - 4], column, role);
        return false;
    }
    // Any other role value, including 0, gets the unknown-role message.
    default:
        ShowRoleMessage(kUnknown, column, role);
        return false;
    }
}

void RunSettingFlow() {
    PlacementModel& model = thePlacementModel;
    CPlacementSettingsDlg dialog;
    for (int i = 0; i < model.m_columnNames.GetSize(); ++i) {
        dialog.m_headerNames.Add(model.m_columnNames.GetAt(i));
        dialog.m_nonNumericRows.Add(model.m_nonNumericMarkers.GetAt(i));
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A dialog closed as accepted but without the flag set to 1 shows the flag's value and stops
    // before any role list is touched.
    if (dialog.m_bAccepted != 1) {
        platform::PlatformMessageBox(TranslateText(textstore::kAcceptanceMessageKey) +
                                         IntToText(dialog.m_bAccepted),
                                     std::string(), platform::MB_OK, GetMainFrame());
        return;
    }
    // The lists are cleared so roles from an earlier run do not stay. A role refused by
    // FileColumnRole is left out, and the loop goes on with the next column.
    model.m_balancedScoreColumns.RemoveAll();
    model.m_totalOnlyColumns.RemoveAll();
    model.m_extraIndicatorColumns.RemoveAll();
    model.m_categoryColumns.RemoveAll();
    for (int i = 0; i < dialog.m_chosenColumns.GetSize(); ++i)
        FileColumnRole(dialog.m_chosenColumns.GetAt(i), dialog.m_chosenRoles.GetAt(i));
    model.PreparePlacement();
    RunPlacementDialog();
}

void RunPlacementDialog() {
    CPlacementDlg dialog;
    dialog.exec();
}

void InstallPlacementUiHooks() {
    ShellHooks& hooks = GetShellHooks();
    hooks.runSettingFlow = RunSettingFlow;
    hooks.runPlacementDialog = RunPlacementDialog;
    hooks.showSameNameStats = ShowSameNameStatsDialog;
    // The readers end with the Setting flow.
    if (!GetExchangeUi().runSettingFlow)
        GetExchangeUi().runSettingFlow = RunSettingFlow;
    // The model calls this runner when it needs the score-segment dialog.
    thePlacementModel.SetSegmentDialogRunner(RunScoreSegmentDialog);
}
