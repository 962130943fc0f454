// The Save As of a list with its classes written, as the save benchmarks measure it in a child process.
#pragma once

#include <filesystem>
#include <string>

#include "child_figures.h"
#include "exchange/exchange_ui.h"
#include "exchange/list_readers.h"
#include "exchange/save_result_as.h"
#include "placed_students.h"
#include "placement/placement_model.h"

namespace list_bench {

// Reads the list at path (unmeasured), places its students, who must be `students`, in `classes` classes,
// and saves it through SaveResultAs, its dialog answered with target; cost is that of the save alone. False
// when the read, the count or the save fails, or the save leaves no file at target.
inline bool SavePlacedList(bench_child::WorkCost& cost, const std::string& path, int students, int classes,
                           const std::string& target) {
    if (ReadExcelList(path) != 0 || thePlacementModel.m_nStudentCount != students)
        return false;
    test_placement::PlaceEveryStudent(classes);
    GetExchangeUi().saveFileDialog = [&](void*, const std::string&, const std::string&, const std::string&) {
        return target;
    };
    std::filesystem::remove(target);
    return bench_child::MeasureWork(cost, [] { return SaveResultAs(nullptr) == 0; }) &&
           std::filesystem::exists(target);
}

} // namespace list_bench
