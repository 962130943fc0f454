#include "spreadsheet/document/workbook_save.h"

namespace sheet {

FileSaveError::FileSaveError(const platform::FileWriteError& error)
    : FileSaveError("the workbook file cannot be written: " + error.Describe(), error) {}

FileSaveError::FileSaveError(const std::string& detail, const platform::FileWriteError& error)
    : SpreadsheetError(detail, SpreadsheetErrorKind::CannotSave), error_(error) {}

void ThrowIfNotSaved(const platform::FileWriteResult& saved) {
    if (!saved)
        throw FileSaveError(*saved.error);
}

void WorkbookDocument::SaveTo(const std::string& path) const {
    ThrowIfNotSaved(platform::ReplaceFile(path, [this](int fd) { return WriteTo(fd); }));
}

} // namespace sheet
