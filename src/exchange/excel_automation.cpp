#include "exchange/excel_automation.h"

#include "spreadsheet/automation/sheet_application.h"
#include "spreadsheet/automation/sheet_font.h"
#include "spreadsheet/automation/sheet_range.h"
#include "spreadsheet/automation/sheet_workbook.h"

using sheet::Application;
using sheet::Font;
using sheet::Range;
using sheet::Workbooks;

void CExcelApplication::SetDisplayAlerts(bool newValue) {
    Invoke<Application>([&](Application& a) { a.SetDisplayAlerts(newValue); });
}

LPDISPATCH CExcelWorkbooks::Open(const std::string& Filename, const VARIANT&, const VARIANT&, const VARIANT&,
                                 const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&,
                                 const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&,
                                 const VARIANT&) {
    return Invoke<Workbooks>([&](Workbooks& w) -> LPDISPATCH { return w.Open(Filename); });
}
void CExcelWorkbooks::Close() {
    Invoke<Workbooks>([](Workbooks& w) { w.Close(); });
}

VARIANT CExcelRange::AutoFit() {
    return Invoke<Range>([](Range& r) { return r.AutoFit(); });
}

void CExcelFont::SetColor(const VARIANT& newValue) {
    Invoke<Font>([&](Font& f) { f.SetColor(newValue); });
}
