// Helpers of the automation wrapper tests: fixtures, temporary folders, code-page texts, and the
// independent reader (Debian's python3 with openpyxl).
#pragma once

#include <string>

#include "test_files.h"

namespace automation_test {

inline std::string Fixture(const std::string& name) {
    return std::string(VELDRIS_FIXTURES_DIR) + "/spreadsheet/" + name;
}

using test_files::Cp;
using test_files::ReadBytes;
using test_files::RunPython;
using test_files::TempFolder;

} // namespace automation_test
