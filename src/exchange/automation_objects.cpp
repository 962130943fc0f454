#include "exchange/automation_objects.h"

#include "spreadsheet/automation/sheet_application.h"
#include "spreadsheet/automation/sheet_font.h"
#include "spreadsheet/automation/sheet_range.h"
#include "spreadsheet/automation/sheet_workbook.h"
#include "spreadsheet/automation/sheet_worksheet.h"

using sheet::Application;
using sheet::Font;
using sheet::Range;
using sheet::Workbook;
using sheet::Worksheet;
using sheet::Worksheets;

LPDISPATCH CAutomationApplication::GetWorkbooks() {
    return Invoke<Application>([](Application& a) -> LPDISPATCH { return a.GetWorkbooks(); });
}
void CAutomationApplication::SetVisible(bool newValue) {
    Invoke<Application>([&](Application& a) { a.SetVisible(newValue); });
}
void CAutomationApplication::Quit() {
    Invoke<Application>([](Application& a) { a.Quit(); });
}

LPDISPATCH CAutomationWorkbook::GetWorksheets() {
    return Invoke<Workbook>([](Workbook& w) -> LPDISPATCH { return w.GetWorksheets(); });
}
void CAutomationWorkbook::Close(const VARIANT& SaveChanges, const VARIANT& Filename,
                                const VARIANT& RouteWorkbook) {
    Invoke<Workbook>([&](Workbook& w) { w.Close(SaveChanges, Filename, RouteWorkbook); });
}
void CAutomationWorkbook::SaveAs(const VARIANT& Filename, const VARIANT& FileFormat, const VARIANT&,
                                 const VARIANT&, const VARIANT&, const VARIANT&, long, const VARIANT&,
                                 const VARIANT&, const VARIANT&, const VARIANT&) {
    Invoke<Workbook>([&](Workbook& w) { w.SaveAs(Filename, FileFormat); });
}
void CAutomationWorkbook::Save() {
    Invoke<Workbook>([](Workbook& w) { w.Save(); });
}

long CAutomationWorksheets::GetCount() {
    return Invoke<Worksheets>([](Worksheets& w) { return w.Count(); });
}
LPDISPATCH CAutomationWorksheets::GetItem(const VARIANT& Index) {
    return Invoke<Worksheets>([&](Worksheets& w) -> LPDISPATCH { return w.Item(Index); });
}

std::string CAutomationWorksheet::GetName() {
    return Invoke<Worksheet>([](Worksheet& w) { return w.Name(); });
}
LPDISPATCH CAutomationWorksheet::GetRange(const VARIANT& Cell1, const VARIANT& Cell2) {
    return Invoke<Worksheet>([&](Worksheet& w) -> LPDISPATCH { return w.GetRange(Cell1, Cell2); });
}
LPDISPATCH CAutomationWorksheet::GetUsedRange() {
    return Invoke<Worksheet>([](Worksheet& w) -> LPDISPATCH { return w.UsedRange(); });
}
LPDISPATCH CAutomationWorksheet::GetCells() {
    return Invoke<Worksheet>([](Worksheet& w) -> LPDISPATCH { return w.Cells(); });
}
bool CAutomationWorksheet::GetNextValueCell(long& row, long& column) {
    return Invoke<Worksheet>([&](Worksheet& w) { return w.NextValueCell(row, column); });
}
void CAutomationWorksheet::Activate() {
    Invoke<Worksheet>([](Worksheet& w) { w.Activate(); });
}

long CAutomationRange::GetCount() {
    return Invoke<Range>([](Range& r) { return r.Count(); });
}
VARIANT CAutomationRange::GetValue2() {
    return Invoke<Range>([](Range& r) { return r.Value2(); });
}
LPDISPATCH CAutomationRange::GetFont() {
    return Invoke<Range>([](Range& r) -> LPDISPATCH { return r.GetFont(); });
}
LPDISPATCH CAutomationRange::GetEntireColumn() {
    return Invoke<Range>([](Range& r) -> LPDISPATCH { return r.EntireColumn(); });
}
LPDISPATCH CAutomationRange::GetColumns() {
    return Invoke<Range>([](Range& r) -> LPDISPATCH { return r.Columns(); });
}
LPDISPATCH CAutomationRange::GetRows() {
    return Invoke<Range>([](Range& r) -> LPDISPATCH { return r.Rows(); });
}
VARIANT CAutomationRange::GetItem(const VARIANT& RowIndex, const VARIANT& ColumnIndex) {
    return Invoke<Range>([&](Range& r) { return r.Item(RowIndex, ColumnIndex); });
}
void CAutomationRange::SetItem(const VARIANT& RowIndex, const VARIANT& ColumnIndex, const VARIANT& newValue) {
    Invoke<Range>([&](Range& r) { r.SetItem(RowIndex, ColumnIndex, newValue); });
}
long CAutomationRange::GetColumn() {
    return Invoke<Range>([](Range& r) { return r.Column(); });
}
long CAutomationRange::GetRow() {
    return Invoke<Range>([](Range& r) { return r.Row(); });
}

void CAutomationFont::SetBold(const VARIANT& newValue) {
    Invoke<Font>([&](Font& f) { f.SetBold(newValue); });
}
