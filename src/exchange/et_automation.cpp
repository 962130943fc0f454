#include "exchange/et_automation.h"

#include "platform/spreadsheet/automation_args.h"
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

LPDISPATCH CEtApplication::GetWorkbooks() {
    return Invoke<Application>([](Application& a) -> LPDISPATCH { return a.GetWorkbooks(); });
}
void CEtApplication::SetVisible(bool newValue) {
    Invoke<Application>([&](Application& a) { a.SetVisible(newValue); });
}
void CEtApplication::Quit() {
    Invoke<Application>([](Application& a) { a.Quit(); });
}

LPDISPATCH CEtWorkbooks::Open(const VARIANT& Filename, const VARIANT&, const VARIANT&, const VARIANT&,
                              const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&,
                              const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&) {
    return Invoke<Workbooks>(
        [&](Workbooks& w) -> LPDISPATCH { return w.Open(sheet::ArgText(Filename, "Filename")); });
}

LPDISPATCH CEtWorkbook::GetWorksheets() {
    return Invoke<Workbook>([](Workbook& w) -> LPDISPATCH { return w.GetWorksheets(); });
}
void CEtWorkbook::Close(const VARIANT& SaveChanges, const VARIANT& Filename, const VARIANT& RouteWorkbook) {
    Invoke<Workbook>([&](Workbook& w) { w.Close(SaveChanges, Filename, RouteWorkbook); });
}
void CEtWorkbook::SaveAs(const VARIANT& Filename, const VARIANT& FileFormat, const VARIANT&, const VARIANT&,
                         const VARIANT&, const VARIANT&, long, const VARIANT&, const VARIANT&, const VARIANT&,
                         const VARIANT&) {
    Invoke<Workbook>([&](Workbook& w) { w.SaveAs(Filename, FileFormat); });
}
void CEtWorkbook::Save() {
    Invoke<Workbook>([](Workbook& w) { w.Save(); });
}

long CEtWorksheets::GetCount() {
    return Invoke<Worksheets>([](Worksheets& w) { return w.Count(); });
}
LPDISPATCH CEtWorksheets::GetItem(const VARIANT& Index) {
    return Invoke<Worksheets>([&](Worksheets& w) -> LPDISPATCH { return w.Item(Index); });
}

std::string CEtWorksheet::GetName() {
    return Invoke<Worksheet>([](Worksheet& w) { return w.Name(); });
}
LPDISPATCH CEtWorksheet::GetRange(const VARIANT& Cell1, const VARIANT& Cell2) {
    return Invoke<Worksheet>([&](Worksheet& w) -> LPDISPATCH { return w.GetRange(Cell1, Cell2); });
}
LPDISPATCH CEtWorksheet::GetUsedRange() {
    return Invoke<Worksheet>([](Worksheet& w) -> LPDISPATCH { return w.UsedRange(); });
}
LPDISPATCH CEtWorksheet::GetCells() {
    return Invoke<Worksheet>([](Worksheet& w) -> LPDISPATCH { return w.Cells(); });
}
void CEtWorksheet::Activate() {
    Invoke<Worksheet>([](Worksheet& w) { w.Activate(); });
}

long CEtRange::GetCount() {
    return Invoke<Range>([](Range& r) { return r.Count(); });
}
VARIANT CEtRange::GetValue2() {
    return Invoke<Range>([](Range& r) { return r.Value2(); });
}
LPDISPATCH CEtRange::GetFont() {
    return Invoke<Range>([](Range& r) -> LPDISPATCH { return r.GetFont(); });
}
LPDISPATCH CEtRange::GetEntireColumn() {
    return Invoke<Range>([](Range& r) -> LPDISPATCH { return r.EntireColumn(); });
}
LPDISPATCH CEtRange::GetColumns() {
    return Invoke<Range>([](Range& r) -> LPDISPATCH { return r.Columns(); });
}
LPDISPATCH CEtRange::GetRows() {
    return Invoke<Range>([](Range& r) -> LPDISPATCH { return r.Rows(); });
}
VARIANT CEtRange::GetItem(const VARIANT& RowIndex, const VARIANT& ColumnIndex) {
    return Invoke<Range>([&](Range& r) { return r.Item(RowIndex, ColumnIndex); });
}
void CEtRange::SetItem(const VARIANT& RowIndex, const VARIANT& ColumnIndex, const VARIANT& newValue) {
    Invoke<Range>([&](Range& r) { r.SetItem(RowIndex, ColumnIndex, newValue); });
}
long CEtRange::GetColumn() {
    return Invoke<Range>([](Range& r) { return r.Column(); });
}
long CEtRange::GetRow() {
    return Invoke<Range>([](Range& r) { return r.Row(); });
}
void CEtRange::AutoFit() {
    Invoke<Range>([](Range& r) { r.AutoFit(); });
}

void CEtFont::SetBold(const VARIANT& newValue) {
    Invoke<Font>([&](Font& f) { f.SetBold(newValue); });
}
void CEtFont::SetColor(long newValue) {
    Invoke<Font>([&](Font& f) { f.SetColor(VariantI4(static_cast<std::int32_t>(newValue))); });
}
