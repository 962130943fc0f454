// Helpers of the automation wrapper tests: the spreadsheet engine tests' fixtures, temporary folders
// and independent reader (Debian's python3 with openpyxl), and code-page texts.
#pragma once

#include "../spreadsheet/spreadsheet_test_support.h"
#include "test_files.h"

namespace automation_test {

using namespace sheet_test;
using test_files::Cp;

} // namespace automation_test
