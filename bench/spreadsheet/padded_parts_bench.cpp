// An .xlsx of 15 worksheets, each a 200-row student list padded with blanks between its cells, opened as
// the workbook readers open a list: every sheet's used range, then every cell of the first sheet. Each
// read runs in a child process of its own, so that its peak memory (VmHWM, started anew before the read)
// belongs to that read alone. Counters:
//   file_MB   size of the workbook file
//   xml_MB    inflated XML of its worksheets, blanks included
//   read_MB   peak memory added by the read
//   held_MB   memory still held when the workbook is open
//   opened    1 when the workbook opened, 0 when it was refused as too large (the time is then the time
//             to the refusal)
// state.range(0) is the XML of each sheet in MB: 16 (240 MB in all) fits the workbook's budget of 256 MB,
// 32 (480 MB) does not.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "child_figures.h"
#include "spreadsheet/document/a1_reference.h"
#include "spreadsheet/document/document_opener.h"
#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet_test_support.h"
#include "student_list.h"

namespace {

constexpr int kSheets = 15;
constexpr int kRows = 200;

// One worksheet: the list, each cell followed by as many blanks as bring the part to sheetBytes.
std::string PaddedSheet(std::size_t sheetBytes) {
    std::string cells;
    int count = 0;
    const auto cell = [&](int row, int column, const std::string& inner, const char* type) {
        cells += "<c r=\"" + sheet::FormatCellRef(row, column) + "\"" + type + ">" + inner + "</c>\x01";
        ++count;
    };
    for (int row = 1; row <= kRows + 1; ++row) {
        cells += "<row r=\"" + std::to_string(row) + "\">";
        for (int column = 1; column <= bench_list::kColumns; ++column) {
            if (row == 1)
                cell(row, column, "<is><t>k" + std::to_string(column) + "</t></is>", " t=\"inlineStr\"");
            else if (column == 1)
                cell(row, column, "<is><t>学生" + std::to_string(row) + "</t></is>", " t=\"inlineStr\"");
            else if (column == 2)
                cell(row, column, row % 2 ? "<is><t>男</t></is>" : "<is><t>女</t></is>", " t=\"inlineStr\"");
            else
                cell(row, column, "<v>" + std::to_string((row * 7 + column * 13) % 100) + "</v>", "");
        }
        cells += "</row>";
    }
    const std::string head = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                             "<sheetData>";
    const std::string tail = "</sheetData></worksheet>";
    const std::size_t plain = head.size() + tail.size() + cells.size() - static_cast<std::size_t>(count);
    const std::size_t each = sheetBytes > plain ? (sheetBytes - plain) / static_cast<std::size_t>(count) : 0;
    std::string xml = head;
    xml.reserve(sheetBytes + 64);
    const std::string padding = "\n" + std::string(each > 0 ? each - 1 : 0, ' ');
    for (const char c : cells) {
        if (c == '\x01')
            xml += padding;
        else
            xml += c;
    }
    return xml + tail;
}

// Writes the workbook; returns the inflated XML of its sheets.
std::size_t WriteWorkbook(const std::string& path, std::size_t sheetBytes) {
    const std::string sheetXml = PaddedSheet(sheetBytes);
    sheet_test::WriteSheetsPackage(path, kSheets, [&](int) -> const std::string& { return sheetXml; });
    return sheetXml.size() * kSheets;
}

struct ChildFigures {
    double seconds = 0;
    long long peak = 0;
    long long held = 0;
    int opened = 0;
};

// Opens the workbook as a reader does, in a child process; false when the child failed.
bool ReadInChild(const std::string& path, ChildFigures& figures) {
    return bench_child::RunInChild(figures, [&](ChildFigures& f) {
        const long long base = bench_child::StartMeasuring();
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<sheet::WorkbookDocument> doc;
        try {
            doc = sheet::OpenWorkbookFile(path);
            for (int s = 0; s < doc->SheetCount(); ++s)
                benchmark::DoNotOptimize(doc->UsedArea(s));
            const sheet::CellArea area = doc->UsedArea(0);
            for (int row = 1; row < area.firstRow + area.rowCount; ++row)
                for (int column = 1; column < area.firstColumn + area.columnCount; ++column)
                    benchmark::DoNotOptimize(doc->Cell(0, row, column));
            f.opened = 1;
        } catch (const sheet::SpreadsheetError& error) {
            if (error.Kind() != sheet::SpreadsheetErrorKind::TooLarge)
                return false;
        }
        f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        f.peak = bench_child::StatusBytes("VmHWM:") - base;
        f.held = bench_child::StatusBytes("VmRSS:") - base;
        return true;
    });
}

void BM_ReadPaddedParts(benchmark::State& state) {
    bench_list::ScratchFile file{"/tmp/veldris_bench_padded_" + std::to_string(getpid()) + ".xlsx"};
    const std::size_t xml = WriteWorkbook(file.path, static_cast<std::size_t>(state.range(0)) << 20);
    ChildFigures f;
    for (auto _ : state) {
        if (!ReadInChild(file.path, f)) {
            state.SkipWithError("the workbook was neither read nor refused as too large");
            return;
        }
        state.SetIterationTime(f.seconds);
    }
    std::ifstream in(file.path, std::ios::binary | std::ios::ate);
    state.counters["file_MB"] = static_cast<double>(in.tellg()) / (1 << 20);
    state.counters["xml_MB"] = static_cast<double>(xml) / (1 << 20);
    state.counters["read_MB"] = static_cast<double>(f.peak) / (1 << 20);
    state.counters["held_MB"] = static_cast<double>(f.held) / (1 << 20);
    state.counters["opened"] = f.opened;
}
BENCHMARK(BM_ReadPaddedParts)
    ->Arg(16)
    ->Arg(32)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
