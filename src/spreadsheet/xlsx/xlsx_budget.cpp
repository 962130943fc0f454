#include "spreadsheet/xlsx/xlsx_budget.h"

#include "spreadsheet/document/workbook_document.h"

namespace sheet::xlsx {

namespace {

[[noreturn]] void TooLarge(const std::string& partName, const std::string& what) {
    throw SpreadsheetError("the workbook package holds a part that is too large (" + partName +
                               ": more than " + what + " in the parts of the workbook)",
                           SpreadsheetErrorKind::TooLarge);
}

} // namespace

void WorkbookBudget::ChargeBytes(Share& share, std::uint64_t bytes, const std::string& partName) {
    bytes_ += bytes;
    share.bytes += bytes;
    if (bytes_ > maxBytes_)
        TooLarge(partName, std::to_string(maxBytes_) + " bytes of XML");
}

void WorkbookBudget::ChargeNodes(Share& share, std::uint64_t nodes, const std::string& partName) {
    nodes_ += nodes;
    share.nodes += nodes;
    if (nodes_ > maxNodes_)
        TooLarge(partName, std::to_string(maxNodes_) + " elements, attributes and texts");
}

void WorkbookBudget::Release(const Share& share) {
    bytes_ -= share.bytes;
    nodes_ -= share.nodes;
}

} // namespace sheet::xlsx
