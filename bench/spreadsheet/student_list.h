// The student list that the spreadsheet benchmarks read and write, and the file it is saved in.
#pragma once

#include <cstdio>
#include <string>

#include "spreadsheet/document/workbook_document.h"

namespace bench_list {

constexpr int kColumns = 8;

// Fills sheet `sheet` with a header and `rows` students below it: names, sexes and six scores.
inline void FillStudentList(sheet::WorkbookDocument& doc, int sheet, int rows) {
    const char* headers[kColumns] = {"姓名", "性别", "语文", "数学", "英语", "物理", "化学", "总分"};
    for (int column = 1; column <= kColumns; ++column)
        doc.SetCellText(sheet, 1, column, headers[column - 1]);
    for (int row = 2; row <= rows + 1; ++row) {
        doc.SetCellText(sheet, row, 1, "学生" + std::to_string(row));
        doc.SetCellText(sheet, row, 2, row % 2 ? "男" : "女");
        for (int column = 3; column <= kColumns; ++column)
            doc.SetCellNumber(sheet, row, column, (row * 7 + column * 13) % 100 + 0.5);
    }
}

// A file made for the benchmarks, removed when they end.
struct ScratchFile {
    std::string path;
    ~ScratchFile() { std::remove(path.c_str()); }
};

} // namespace bench_list
