#pragma once
// Saving a workbook's file goes through the platform's one file writer (atomic_file.h); this turns its
// failure into the engine's error.

#include "platform/atomic_file.h"

namespace sheet {

// Throws SpreadsheetError of kind CannotSave, naming the step that failed, when the save failed.
void ThrowIfNotSaved(const platform::FileWriteResult& saved);

} // namespace sheet
