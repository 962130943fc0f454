// The cells of a worksheet's XML as the benchmarks write their lists: inline texts and formulas, their
// texts escaped as character data.
#pragma once

#include <string>

#include "spreadsheet/xml/xlsx_xml.h"

namespace bench_cells {

inline std::string Escaped(const std::string& text) {
    std::string out;
    sheet::xlsx::AppendEscaped(text, 0, out);
    return out;
}

inline std::string Text(const std::string& ref, const std::string& text) {
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + Escaped(text) + "</t></is></c>";
}

inline std::string Formula(const std::string& ref, const std::string& formula) {
    return "<c r=\"" + ref + "\"><f>" + Escaped(formula) + "</f></c>";
}

} // namespace bench_cells
