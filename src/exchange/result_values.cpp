#include "exchange/result_export.h"

#include "foundation/number_text.h"
#include "foundation/text_store/exchange.h"
#include "foundation/text_store/foundation.h"
#include "foundation/text_utils.h"
#include "placement/placement_model.h"
#include "spreadsheet/document/a1_reference.h"

#include <string_view>

CTextList BuildResultValues(const PlacementModel& model) {
    CTextList values;
    for (int s = 0; s < model.m_nStudentCount; ++s) {
        const int row = static_cast<int>(model.m_studentRows.GetAt(s));
        const int index = s < static_cast<int>(model.m_classOf.size()) ? model.m_classOf[s] : -1;
        const int classNumber = static_cast<int>(model.m_classNumbers.GetAt(index));
        values.SetAtGrow(row, IntToText(classNumber));
    }
    return values;
}

std::string WorkbookColumnLetters(int column) {
    if (column < 1 || column > textstore::kXlsxColumnLimit)
        return std::string();
    return sheet::ColumnLetters(column);
}

int WorkbookColumnLimit(const std::string& fileName) {
    const std::string lower = LowerText(fileName);
    // .xls and .et workbooks are BIFF8 files, whose rows hold 256 columns.
    for (const std::string_view ending : {textstore::kXlsEnding, textstore::kWpsListEnding})
        if (lower.ends_with(ending))
            return textstore::kXlsColumnLimit;
    return textstore::kXlsxColumnLimit;
}
