// A workbook of named sheets as a script writes a school's list: texts in one shared-strings table,
// numbers, and formulas without a result (plain ones and array formulas of one cell), the workbook asking
// to be calculated on load.
#pragma once

#include <cstdio>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sheet_cells.h"
#include "spreadsheet/document/a1_reference.h"
#include "spreadsheet/zip/zip_package.h"

namespace school_workbook {

class Workbook;

// One worksheet's XML, written row by row; columns are numbered from 1.
class Sheet {
public:
    Sheet(Workbook& book, std::string name) : book_(book), name_(std::move(name)) {}

    void StartRow(int row) {
        row_ = row;
        xml_ += "<row r=\"" + std::to_string(row) + "\">";
    }
    void EndRow() { xml_ += "</row>"; }
    void Text(int column, const std::string& text);
    void Number(int column, double value) { Cell(column, "", "<v>" + NumberText(value) + "</v>"); }
    void Formula(int column, const std::string& formula) {
        Cell(column, "", "<f>" + bench_cells::Escaped(formula) + "</f>");
    }
    // An array formula of this one cell, as a formula confirmed as an array is stored.
    void ArrayFormula(int column, const std::string& formula) {
        Cell(column, "",
             "<f t=\"array\" ref=\"" + sheet::FormatCellRef(row_, column) + "\">" +
                 bench_cells::Escaped(formula) + "</f>");
    }
    // A row of texts.
    void Header(int row, const std::vector<std::string>& texts) {
        StartRow(row);
        for (std::size_t c = 0; c < texts.size(); ++c)
            Text(static_cast<int>(c) + 1, texts[c]);
        EndRow();
    }

    const std::string& Name() const { return name_; }
    std::string Xml() const {
        return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
               xml_ + "</sheetData></worksheet>";
    }

private:
    static std::string NumberText(double value) {
        const long long whole = static_cast<long long>(value);
        if (static_cast<double>(whole) == value)
            return std::to_string(whole);
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", value);
        return text;
    }
    void Cell(int column, const char* attributes, const std::string& inner) {
        xml_ += "<c r=\"" + sheet::FormatCellRef(row_, column) + "\"" + attributes + ">" + inner + "</c>";
    }

    Workbook& book_;
    std::string name_;
    std::string xml_;
    int row_ = 1;
};

class Workbook {
public:
    // A new sheet, last in the workbook; it stays where it is while the workbook lives.
    Sheet& AddSheet(const std::string& name) { return sheets_.emplace_back(*this, name); }
    int StringIndex(const std::string& text) {
        const auto [it, added] = index_.emplace(text, static_cast<int>(index_.size()));
        if (added)
            strings_ += "<si><t>" + bench_cells::Escaped(text) + "</t></si>";
        return it->second;
    }

    // Writes the package, fullCalcOnLoad as openpyxl and XlsxWriter ask for it; returns the bytes of XML of
    // its sheets and shared strings.
    std::size_t Write(const std::string& path) const {
        const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
        const std::string type = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
        std::string list, rels, types;
        for (std::size_t i = 0; i < sheets_.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            types += "<Override PartName=\"/xl/worksheets/sheet" + n + ".xml\" ContentType=\"" + type +
                     "worksheet+xml\"/>";
            list += "<sheet name=\"" + bench_cells::Escaped(sheets_[i].Name()) + "\" sheetId=\"" + n +
                    "\" r:id=\"r" + n + "\"/>";
            rels += "<Relationship Id=\"r" + n + "\" Type=\"" + rel +
                    "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        }
        rels += "<Relationship Id=\"s\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        types +=
            "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + type + "sharedStrings+xml\"/>";
        sheet::ZipWriter writer(path);
        writer.Add("[Content_Types].xml",
                   "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                   "<Default Extension=\"rels\" "
                   "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                   "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" +
                       type + "sheet.main+xml\"/>" + types + "</Types>",
                   0);
        writer.Add("_rels/.rels",
                   "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                   "<Relationship Id=\"r1\" Type=\"" +
                       rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>",
                   0);
        writer.Add(
            "xl/workbook.xml",
            "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" + rel +
                "\"><sheets>" + list + "</sheets><calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>",
            0);
        writer.Add("xl/_rels/workbook.xml.rels",
                   "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                       rels + "</Relationships>",
                   0);
        std::size_t xmlBytes = 0;
        for (std::size_t i = 0; i < sheets_.size(); ++i) {
            const std::string xml = sheets_[i].Xml();
            xmlBytes += xml.size();
            writer.Add("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", xml, 0);
        }
        const std::string strings =
            "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "uniqueCount=\"" +
            std::to_string(index_.size()) + "\">" + strings_ + "</sst>";
        writer.Add("xl/sharedStrings.xml", strings, 0);
        writer.Close();
        return xmlBytes + strings.size();
    }

private:
    std::deque<Sheet> sheets_;
    std::unordered_map<std::string, int> index_;
    std::string strings_;
};

inline void Sheet::Text(int column, const std::string& text) {
    Cell(column, " t=\"s\"", "<v>" + std::to_string(book_.StringIndex(text)) + "</v>");
}

} // namespace school_workbook
