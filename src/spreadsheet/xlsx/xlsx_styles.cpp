#include "spreadsheet/xlsx/xlsx_styles.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "spreadsheet/document/default_palette.h"
#include "spreadsheet/xml/xlsx_xml.h"

namespace sheet::xlsx {

namespace {

int ToInt(const char* text, int fallback) {
    int value = 0;
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, value);
    return (ec == std::errc() && ptr == end) ? value : fallback;
}

std::string Serialized(const pugi::xml_node& node) {
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

bool IsOn(const pugi::xml_node& flag) {
    if (!flag) {
        return false;
    }
    const pugi::xml_attribute val = flag.attribute("val");
    return !val || std::strcmp(val.value(), "1") == 0 || std::strcmp(val.value(), "true") == 0;
}

} // namespace

const char* Styles::EmptyPart() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family "
           "val=\"2\"/></font></fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
           "borderId=\"0\"/></cellStyleXfs>"
           "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
           "xfId=\"0\"/></cellXfs>"
           "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
           "</styleSheet>";
}

Styles::Styles(pugi::xml_document& doc, const std::string& partName) : root_(doc.document_element()) {
    if (!Is(root_, "styleSheet")) {
        throw SpreadsheetError("the workbook package holds a damaged part (" + partName +
                                   ": the styles part is not a style sheet)",
                               sheet::SpreadsheetErrorKind::Damaged);
    }
}

pugi::xml_node Styles::FormatNode(int xf) const {
    int i = 0;
    for (pugi::xml_node node = Child(Child(root_, "cellXfs"), "xf"); node;
         node = NextSibling(node, "xf"), ++i) {
        if (i == xf) {
            return node;
        }
    }
    return {};
}

pugi::xml_node Styles::FontNode(int font) const {
    int i = 0;
    for (pugi::xml_node node = Child(Child(root_, "fonts"), "font"); node;
         node = NextSibling(node, "font"), ++i) {
        if (i == font) {
            return node;
        }
    }
    return {};
}

FontInfo Styles::FontOfFormat(int xf) const {
    FontInfo info;
    const pugi::xml_node format = FormatNode(xf);
    const pugi::xml_node font = FontNode(format ? ToInt(format.attribute("fontId").value(), 0) : 0);
    if (!font) {
        return info;
    }
    info.bold = IsOn(Child(font, "b"));
    const pugi::xml_node color = Child(font, "color");
    if (const pugi::xml_attribute rgb = color.attribute("rgb")) {
        const std::string text = rgb.value();
        std::uint32_t value = 0;
        const char* begin = text.c_str() + (text.size() == 8 ? 2 : 0);
        std::from_chars(begin, text.c_str() + text.size(), value, 16);
        info.color = RgbToBgr(value & 0xFFFFFF);
    } else if (const pugi::xml_attribute indexed = color.attribute("indexed")) {
        const int index = ToInt(indexed.value(), 64);
        if (index >= 0 && index < 64) {
            info.color = RgbToBgr(DefaultPaletteRgb(index));
        }
    }
    return info;
}

pugi::xml_node Styles::EnsureList(const char* local, const char* const* before) {
    if (pugi::xml_node list = Child(root_, local)) {
        return list;
    }
    for (const char* const* name = before; *name != nullptr; ++name) {
        if (pugi::xml_node next = Child(root_, *name)) {
            pugi::xml_node list = NewChildBefore(root_, local, next);
            list.append_attribute("count").set_value(0);
            return list;
        }
    }
    pugi::xml_node list = NewChild(root_, local);
    list.append_attribute("count").set_value(0);
    return list;
}

int Styles::FormatWithFont(int xf, const FontChange& change, bool& changed) {
    static const char* const kAfterFonts[] = {"fills", "borders",     "cellStyleXfs", "cellXfs", "cellStyles",
                                              "dxfs",  "tableStyles", "colors",       "extLst",  nullptr};
    static const char* const kAfterXfs[] = {"cellStyles", "dxfs", "tableStyles", "colors", "extLst", nullptr};
    pugi::xml_node format = FormatNode(xf);
    if (!format) {
        xf = 0;
        format = FormatNode(0);
    }
    const std::uint64_t changeKey =
        (change.bold ? (*change.bold ? 3ull : 2ull) : 0ull) |
        (change.color ? ((static_cast<std::uint64_t>(*change.color) << 8) | 0x80) : 0);
    const auto key = std::make_tuple(xf, 0, changeKey);
    if (const auto found = derived_.find(key); found != derived_.end()) {
        return found->second;
    }

    // The new font: a copy of the format's font with the change applied.
    pugi::xml_node fonts = EnsureList("fonts", kAfterFonts);
    const int oldFont = format ? ToInt(format.attribute("fontId").value(), 0) : 0;
    pugi::xml_document scratch;
    pugi::xml_node font;
    if (pugi::xml_node source = FontNode(oldFont)) {
        font = scratch.append_copy(source);
    } else {
        font = scratch.append_child(
            (std::string(fonts.name()).substr(0, std::strlen(fonts.name()) - 5) + "font").c_str());
    }
    if (change.bold) {
        while (pugi::xml_node b = Child(font, "b")) {
            font.remove_child(b);
        }
        if (*change.bold) {
            NewFirstChild(font, "b");
        }
    }
    if (change.color) {
        pugi::xml_node color = Child(font, "color");
        if (!color) {
            pugi::xml_node sz = Child(font, "sz");
            color = sz ? NewChildAfter(font, "color", sz) : NewChild(font, "color");
        }
        while (color.first_attribute()) {
            color.remove_attribute(color.first_attribute());
        }
        char rgb[16];
        std::snprintf(rgb, sizeof rgb, "FF%06X", static_cast<unsigned>(RgbToBgr(*change.color & 0xFFFFFF)));
        color.append_attribute("rgb").set_value(rgb);
    }
    const std::string wantedFont = Serialized(font);
    int fontIndex = -1;
    int count = 0;
    for (pugi::xml_node node = Child(fonts, "font"); node; node = NextSibling(node, "font"), ++count) {
        if (fontIndex < 0 && Serialized(node) == wantedFont) {
            fontIndex = count;
        }
    }
    if (fontIndex < 0) {
        fonts.append_copy(font);
        fontIndex = count++;
        SetAttr(fonts, "count", std::to_string(count));
        changed = true;
    }
    if (fontIndex == oldFont && format) {
        derived_[key] = xf;
        return xf;
    }

    // The new format: a copy of xf pointing at the new font.
    pugi::xml_node xfs = EnsureList("cellXfs", kAfterXfs);
    pugi::xml_document scratchXf;
    pugi::xml_node newFormat;
    if (format) {
        newFormat = scratchXf.append_copy(format);
    } else {
        newFormat = scratchXf.append_child(
            (std::string(xfs.name()).substr(0, std::strlen(xfs.name()) - 7) + "xf").c_str());
        newFormat.append_attribute("numFmtId").set_value(0);
        newFormat.append_attribute("fillId").set_value(0);
        newFormat.append_attribute("borderId").set_value(0);
        newFormat.append_attribute("xfId").set_value(0);
    }
    SetAttr(newFormat, "fontId", std::to_string(fontIndex));
    SetAttr(newFormat, "applyFont", "1");
    const std::string wantedFormat = Serialized(newFormat);
    int formatIndex = -1;
    count = 0;
    for (pugi::xml_node node = Child(xfs, "xf"); node; node = NextSibling(node, "xf"), ++count) {
        if (formatIndex < 0 && Serialized(node) == wantedFormat) {
            formatIndex = count;
        }
    }
    if (formatIndex < 0) {
        xfs.append_copy(newFormat);
        formatIndex = count++;
        SetAttr(xfs, "count", std::to_string(count));
        changed = true;
    }
    derived_[key] = formatIndex;
    return formatIndex;
}

} // namespace sheet::xlsx
