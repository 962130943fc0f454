// A school list read as the open dialog reads it (ReadExcelList) in a child process of its own, and what
// the read computed of its formula columns: a cell counts as computed when the list shows a value, not
// the formula's own text (an empty cell holds no formula: no formula of these lists gives an empty text).
// A read refused with a message writes the message to the standard error. With VELDRIS_BENCH_KEEP_DIR set,
// the workbook is copied there as <name>.xlsx and the read's temporary copy, which holds the results the read
// computed, as <name>.ours.xlsx (to time another program's calculation of the same file and compare its
// results).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "child_figures.h"
#include "exchange/exchange_ui.h"
#include "exchange/list_readers.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/foundation.h"
#include "list_bench_support.h"
#include "placement/placement_model.h"
#include "platform/codepage.h"
#include "platform/message_recorder.h"

namespace school_read {

// Where the benchmarks keep their workbooks for another program; empty when they keep none.
inline std::string KeepFolder() {
    const char* keep = std::getenv("VELDRIS_BENCH_KEEP_DIR");
    return keep != nullptr ? keep : "";
}

inline void Keep(const std::string& from, const std::string& name) {
    if (!KeepFolder().empty() && !from.empty())
        std::filesystem::copy_file(from, KeepFolder() + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
}

// The sheet the read takes when the workbook holds more than one (its name in UTF-8; the reader names
// sheets in the system's code page).
inline void ChooseSheet(const std::string& sheet) {
    GetExchangeUi().chooseSheet = [sheet](const CTextList& names) {
        for (int i = 0; i < names.GetSize(); ++i)
            if (platform::CodePageToUtf8(names.GetAt(i)) == sheet)
                return i;
        return -1;
    };
}

struct Computed {
    int rows = 0;         // the list's rows
    int rowsComputed = 0; // rows whose every formula cell shows a value
    int formulas = 0;     // formula cells of the list
    int computed = 0;     // of them, those that show a value
};

// What the loaded list shows of its formula columns (sheet columns from 1).
inline Computed CountComputed(const std::vector<int>& formulaColumns) {
    Computed c;
    const PlacementModel& m = thePlacementModel;
    c.rows = m.GetListRowCount();
    for (int row = 0; row < c.rows; ++row) {
        bool whole = true;
        for (const int column : formulaColumns) {
            // List column d + 2 holds data column d, after the row number and the exclusion mark.
            const std::string text = m.GetListCellText(row, column - 1 + 2);
            if (text.empty())
                continue;
            const bool value = text[0] != '=';
            ++c.formulas;
            c.computed += value ? 1 : 0;
            whole = whole && value;
        }
        c.rowsComputed += whole ? 1 : 0;
    }
    return c;
}

struct Figures {
    double seconds = 0;
    long long peak = 0;
    int refused = 0;
    Computed computed;
};

// The counters every list reports: rows, rows_computed, computed_share (formula cells computed over formula
// cells), refused (1 when the read stopped with a message), and those of list_bench::SetReadCounters:
// file_MB, xml_MB (its sheets and shared strings), read_MB (the read's peak above what the process held
// before) and xml_ratio.
inline void SetCounters(benchmark::State& state, const std::string& path, std::size_t xmlBytes,
                        const Figures& f) {
    list_bench::SetReadCounters(state, path, static_cast<double>(xmlBytes), f.peak);
    state.counters["rows"] = f.computed.rows;
    state.counters["rows_computed"] = f.computed.rowsComputed;
    state.counters["computed_share"] =
        f.computed.formulas > 0 ? static_cast<double>(f.computed.computed) / f.computed.formulas : 0;
    state.counters["refused"] = f.refused;
}

// Reads the workbook at path (sheet: the list's sheet) in a child process; false when it was neither read
// nor refused with a message.
inline bool ReadInChild(const std::string& path, const std::string& sheet,
                        const std::vector<int>& formulaColumns, const std::string& name, Figures& f) {
    // A refused read keeps no results: none of an earlier run may stand for them.
    if (!KeepFolder().empty())
        std::filesystem::remove(KeepFolder() + "/" + name + ".ours.xlsx");
    return bench_child::RunInChild(f, [&](Figures& figures) {
        platform::ScopedMessageRecorder messages;
        ChooseSheet(sheet);
        const list_bench::TimedRead timed = list_bench::ReadListTimed(path);
        figures.seconds = timed.seconds;
        figures.peak = timed.peak;
        figures.refused = timed.result != 0 && messages.Count() > 0 ? 1 : 0;
        if (timed.result != 0) {
            if (figures.refused == 1)
                std::fprintf(stderr, "%s: %s\n", name.c_str(),
                             platform::CodePageToUtf8(messages.LastText()).c_str());
            return figures.refused == 1;
        }
        figures.computed = CountComputed(formulaColumns);
        Keep(RuntimeValue(textstore::kRuntimeExcelCopy, "", false), name + ".ours.xlsx");
        return true;
    });
}

} // namespace school_read
