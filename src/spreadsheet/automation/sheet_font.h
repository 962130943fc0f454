// Font: the font of a range's cells; setting a property changes it in every cell of the range.
#pragma once

#include <memory>

#include "spreadsheet/automation/dispatch.h"
#include "spreadsheet/automation/variant.h"
#include "spreadsheet/automation/workbook_state.h"

namespace sheet {

class Font final : public IDispatch {
public:
    Font(std::shared_ptr<WorkbookState> state, int sheet, CellBlock block);

    void SetBold(const VARIANT& bold);
    // A colour in blue-green-red byte order (255 is red).
    void SetColor(const VARIANT& color);

private:
    void Apply(const FontChange& change);

    std::shared_ptr<WorkbookState> state_;
    int sheet_;
    CellBlock block_;
};

} // namespace sheet
