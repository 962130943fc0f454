// The start-up rule that puts the sample student lists beside the program.
#pragma once

// With a spreadsheet program present (run-time value "ExcelInstalled" or "ETInstalled" is "Y") the
// sample workbook is written, else the .txt and the .csv list, each only when nothing of its name
// exists yet; the Big5 forms in the Traditional-Chinese language mode, the GBK forms otherwise.
// Nothing is shown, whatever the outcome.
void WriteMissingSampleFiles();
