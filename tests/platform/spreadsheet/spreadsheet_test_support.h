// Helpers shared by the spreadsheet engine tests: temporary folders, fixtures, and running the
// independent reader (Debian's python3 with openpyxl) on a saved workbook.
#pragma once

#include <string>

#include "test_files.h"

namespace sheet_test {

inline std::string Fixture(const std::string& name) {
    return std::string(VELDRIS_FIXTURES_DIR) + "/spreadsheet/" + name;
}

using test_files::ReadBytes;
using test_files::RunPython;
using test_files::TempFolder;
using test_files::WriteBytes;

} // namespace sheet_test
