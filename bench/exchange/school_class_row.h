// A student's row of a class list: 学号 姓名 性别 原班 in columns A to D, the first three scores (语文 数学
// 英语) in E to G and 总分 =SUM(E:G) in H.
#pragma once

#include <string>

#include "school_students.h"
#include "school_workbook.h"

namespace school_class_row {

// Starts row r of sheet with student s's columns A to H; the caller adds its own columns and ends the row.
inline void StartClassRow(school_workbook::Sheet& sheet, int r, const school_students::Student& s) {
    const std::string row = std::to_string(r);
    sheet.StartRow(r);
    sheet.Number(1, std::stod(s.number));
    sheet.Text(2, s.name);
    sheet.Text(3, s.sex);
    sheet.Text(4, s.oldClass);
    for (int k = 0; k < 3; ++k)
        sheet.Number(5 + k, s.scores[k]);
    sheet.Formula(8, "SUM(E" + row + ":G" + row + ")");
}

} // namespace school_class_row
