// Named texts and values of the student list exchange.
#pragma once

namespace textstore {

// Executable names under which the system lists the processes of each spreadsheet program, upper-cased
// (the clean-up compares them with the upper-cased listed name).
inline constexpr char kExcelProcessName1[] = "EXCEL.EXE";
inline constexpr char kExcelProcessName2[] = "EXCEL";
inline constexpr char kWpsProcessName1[] = "ET.EXE";
inline constexpr char kWpsProcessName2[] = "ET";

} // namespace textstore
