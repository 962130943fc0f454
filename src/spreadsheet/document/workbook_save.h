#pragma once
// Saving a workbook's file goes through the platform's one file writer (atomic_file.h); this turns its
// failure into the engine's error.

#include <string>

#include "platform/atomic_file.h"
#include "spreadsheet/document/workbook_document.h"

namespace sheet {

// A save that the file writer could not do: kind CannotSave, with the step and the system's error, so
// that the user can be told the cause.
class FileSaveError : public SpreadsheetError {
public:
    explicit FileSaveError(const platform::FileWriteError& error);
    FileSaveError(const std::string& detail, const platform::FileWriteError& error);
    const platform::FileWriteError& FileError() const { return error_; }

private:
    platform::FileWriteError error_;
};

// Throws FileSaveError when the save failed.
void ThrowIfNotSaved(const platform::FileWriteResult& saved);

} // namespace sheet
