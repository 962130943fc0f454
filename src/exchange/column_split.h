// The column-splitting tool's work on a workbook: it opens a copy through the Excel wrappers, lists the
// usable sheets with their row-1 names, counts the distinct values of a column, and splits that column
// into one column per value (headed "name_value", marked in each data row of that value), saved under a
// new name. The copy on disk and the chosen workbook are never written.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/number_list.h"
#include "foundation/text_list.h"

struct ColumnSplitSheet {
    int number = 0; // 1-based sheet number in the workbook
    std::string name;
    CTextList columnNames;
};

class CColumnSplitter {
public:
    CColumnSplitter();
    ~CColumnSplitter();
    CColumnSplitter(const CColumnSplitter&) = delete;
    CColumnSplitter& operator=(const CColumnSplitter&) = delete;

    // Opens the workbook at copyPath and lists its usable sheets (more than one used row and column).
    // -1 when the spreadsheet program cannot be started or cannot open or read the workbook (after a
    // message). Header cells of a type that
    // is not text, number or empty are reported, and count as empty.
    int LoadWorkbook(const std::string& copyPath);
    bool IsOpen() const { return m_open; }
    const std::vector<ColumnSplitSheet>& Sheets() const { return m_sheets; }

    // The distinct values of column c (0-based) of usable sheet s, in order of first appearance, with
    // their counts; blank cells last under the blank label. Letter case does not separate values.
    // Counted once per column and kept until the workbook is closed.
    void CountDistinctValues(int s, int c, CTextList& values, CNumberList& counts);

    enum class SplitResult { Saved, NotFound, TooManyColumns, Failed };
    // Writes one column per value (the blank value gets none) and saves the workbook as target.
    // NotFound: a cell whose value was not counted (nothing saved); TooManyColumns: the format's column
    // limit is reached (the workbook is closed, nothing saved); Failed: the spreadsheet program could not
    // read or save (the workbook is closed, FailureText says why).
    SplitResult Split(int s, int c, const std::string& sourcePath, const std::string& target);
    const std::string& FailureText() const { return m_failure; }

    // Closes the workbook unsaved, quits the program and ends the processes it started.
    void CloseSpreadsheet();

private:
    void ListSheets();
    SplitResult WriteSplit(int s, int c, const std::string& sourcePath, const std::string& target);

    struct Automation;
    std::unique_ptr<Automation> m_automation;
    std::vector<ColumnSplitSheet> m_sheets;
    std::map<std::pair<int, int>, std::pair<CTextList, CNumberList>> m_counted;
    std::map<std::pair<int, int>, bool> m_hasBlank;
    std::string m_copyPath;
    std::string m_failure;
    bool m_open = false;
};
