#include "placement_ui/statistics_export.h"

#include "exchange/workbook_family.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_store/placement_ui.h"
#include "foundation/translation.h"
#include "placement_ui/statistics_target.h"
#include "placement_ui/statistics_workbook.h"
#include "shell/main_frame.h"

int ExportStatisticsEt(QWidget* owner, const TableTexts& statistics) {
    return WriteStatisticsWorkbook<WpsFamily>(owner, statistics, StatisticsFormat::kWps);
}

int ExportStatisticsTable(QWidget* owner, const CCellListCtrl& table) {
    if (RuntimeValue(textstore::kRuntimeExcelName, "", false).empty()) {
        ShowStatisticsMessage(TranslateText(textstore::kNoListNameKey), GetMainFrame());
        return -1;
    }
    const TableTexts statistics = ReadTableTexts(table);
    if (RuntimeValue(textstore::kRuntimeExcelInstalled, "", false) == textstore::kYes)
        return WriteStatisticsWorkbook<ExcelFamily>(owner, statistics, StatisticsFormat::kExcel);
    if (RuntimeValue(textstore::kRuntimeEtInstalled, "", false) == textstore::kYes)
        return ExportStatisticsEt(owner, statistics);
    return WriteStatisticsHtml(owner, statistics);
}
