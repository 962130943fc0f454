// The styles part of an .xlsx package: reading a cell format's font and deriving formats with a changed
// font, reusing an equal font or format where the part already has one.
#pragma once

#include <pugixml.hpp>

#include <map>
#include <string>
#include <tuple>

#include "spreadsheet/document/workbook_document.h"

namespace sheet::xlsx {

class Styles {
public:
    // partName: the part's name, which an error names.
    Styles(pugi::xml_document& doc, const std::string& partName);

    FontInfo FontOfFormat(int xf) const;
    // The index of a cell format equal to xf but with the font changed; adds a font and a format to the
    // part when no equal ones exist. Sets changed when the part was modified.
    int FormatWithFont(int xf, const FontChange& change, bool& changed);

    // The minimal styles part for a package that has none.
    static const char* EmptyPart();

private:
    pugi::xml_node FormatNode(int xf) const;
    pugi::xml_node FontNode(int font) const;
    pugi::xml_node EnsureList(const char* local, const char* const* before);

    pugi::xml_node root_;
    std::map<std::tuple<int, int, std::uint64_t>, int> derived_;
};

} // namespace sheet::xlsx
