#include "platform/spreadsheet/workbook_save.h"

#include "platform/spreadsheet/workbook_document.h"

namespace sheet {

void ThrowIfNotSaved(const platform::FileWriteResult& saved) {
    if (!saved) {
        throw SpreadsheetError("the workbook file cannot be written: " + saved.error->Describe(),
                               SpreadsheetErrorKind::CannotSave);
    }
}

} // namespace sheet
