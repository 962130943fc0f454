#include "exchange/excel_automation.h"

#include "platform/spreadsheet/sheet_application.h"
#include "platform/spreadsheet/sheet_font.h"
#include "platform/spreadsheet/sheet_range.h"
#include "platform/spreadsheet/sheet_workbook.h"
#include "platform/spreadsheet/sheet_worksheet.h"

using sheet::Application;
using sheet::Font;
using sheet::Range;
using sheet::Workbook;
using sheet::Workbooks;
using sheet::Worksheet;
using sheet::Worksheets;

LPDISPATCH CExcelApplication::GetWorkbooks() {
    return Invoke<Application>([](Application& a) -> LPDISPATCH { return a.GetWorkbooks(); });
}
void CExcelApplication::SetVisible(bool newValue) {
    Invoke<Application>([&](Application& a) { a.SetVisible(newValue); });
}
void CExcelApplication::Quit() {
    Invoke<Application>([](Application& a) { a.Quit(); });
}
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

LPDISPATCH CExcelWorkbook::GetWorksheets() {
    return Invoke<Workbook>([](Workbook& w) -> LPDISPATCH { return w.GetWorksheets(); });
}
void CExcelWorkbook::Close(const VARIANT& SaveChanges, const VARIANT& Filename,
                           const VARIANT& RouteWorkbook) {
    Invoke<Workbook>([&](Workbook& w) { w.Close(SaveChanges, Filename, RouteWorkbook); });
}
void CExcelWorkbook::SaveAs(const VARIANT& Filename, const VARIANT& FileFormat, const VARIANT&,
                            const VARIANT&, const VARIANT&, const VARIANT&, long, const VARIANT&,
                            const VARIANT&, const VARIANT&, const VARIANT&) {
    Invoke<Workbook>([&](Workbook& w) { w.SaveAs(Filename, FileFormat); });
}
void CExcelWorkbook::Save() {
    Invoke<Workbook>([](Workbook& w) { w.Save(); });
}

long CExcelWorksheets::GetCount() {
    return Invoke<Worksheets>([](Worksheets& w) { return w.Count(); });
}
LPDISPATCH CExcelWorksheets::GetItem(const VARIANT& Index) {
    return Invoke<Worksheets>([&](Worksheets& w) -> LPDISPATCH { return w.Item(Index); });
}

std::string CExcelWorksheet::GetName() {
    return Invoke<Worksheet>([](Worksheet& w) { return w.Name(); });
}
LPDISPATCH CExcelWorksheet::GetRange(const VARIANT& Cell1, const VARIANT& Cell2) {
    return Invoke<Worksheet>([&](Worksheet& w) -> LPDISPATCH { return w.GetRange(Cell1, Cell2); });
}
LPDISPATCH CExcelWorksheet::GetUsedRange() {
    return Invoke<Worksheet>([](Worksheet& w) -> LPDISPATCH { return w.UsedRange(); });
}
LPDISPATCH CExcelWorksheet::GetCells() {
    return Invoke<Worksheet>([](Worksheet& w) -> LPDISPATCH { return w.Cells(); });
}
void CExcelWorksheet::Activate() {
    Invoke<Worksheet>([](Worksheet& w) { w.Activate(); });
}

long CExcelRange::GetCount() {
    return Invoke<Range>([](Range& r) { return r.Count(); });
}
VARIANT CExcelRange::GetValue2() {
    return Invoke<Range>([](Range& r) { return r.Value2(); });
}
LPDISPATCH CExcelRange::GetFont() {
    return Invoke<Range>([](Range& r) -> LPDISPATCH { return r.GetFont(); });
}
LPDISPATCH CExcelRange::GetEntireColumn() {
    return Invoke<Range>([](Range& r) -> LPDISPATCH { return r.EntireColumn(); });
}
LPDISPATCH CExcelRange::GetColumns() {
    return Invoke<Range>([](Range& r) -> LPDISPATCH { return r.Columns(); });
}
LPDISPATCH CExcelRange::GetRows() {
    return Invoke<Range>([](Range& r) -> LPDISPATCH { return r.Rows(); });
}
VARIANT CExcelRange::GetItem(const VARIANT& RowIndex, const VARIANT& ColumnIndex) {
    return Invoke<Range>([&](Range& r) { return r.Item(RowIndex, ColumnIndex); });
}
void CExcelRange::SetItem(const VARIANT& RowIndex, const VARIANT& ColumnIndex, const VARIANT& newValue) {
    Invoke<Range>([&](Range& r) { r.SetItem(RowIndex, ColumnIndex, newValue); });
}
long CExcelRange::GetColumn() {
    return Invoke<Range>([](Range& r) { return r.Column(); });
}
long CExcelRange::GetRow() {
    return Invoke<Range>([](Range& r) { return r.Row(); });
}
VARIANT CExcelRange::AutoFit() {
    return Invoke<Range>([](Range& r) { return r.AutoFit(); });
}

void CExcelFont::SetBold(const VARIANT& newValue) {
    Invoke<Font>([&](Font& f) { f.SetBold(newValue); });
}
void CExcelFont::SetColor(const VARIANT& newValue) {
    Invoke<Font>([&](Font& f) { f.SetColor(newValue); });
}
