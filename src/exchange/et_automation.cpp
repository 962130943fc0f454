#include "exchange/et_automation.h"

#include "spreadsheet/automation/automation_args.h"
#include "spreadsheet/automation/sheet_font.h"
#include "spreadsheet/automation/sheet_range.h"
#include "spreadsheet/automation/sheet_workbook.h"

using sheet::Font;
using sheet::Range;
using sheet::Workbooks;

LPDISPATCH CEtWorkbooks::Open(const VARIANT& Filename, const VARIANT&, const VARIANT&, const VARIANT&,
                              const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&,
                              const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&) {
    return Invoke<Workbooks>(
        [&](Workbooks& w) -> LPDISPATCH { return w.Open(sheet::ArgText(Filename, "Filename")); });
}

void CEtRange::AutoFit() {
    Invoke<Range>([](Range& r) { r.AutoFit(); });
}

void CEtFont::SetColor(long newValue) {
    Invoke<Font>([&](Font& f) { f.SetColor(VariantI4(static_cast<std::int32_t>(newValue))); });
}
