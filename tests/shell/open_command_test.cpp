/*
 * Tests the Open command's helpers. One set builds the file dialog's filter text from the entries
 * that the found spreadsheet programs allow, with the last used type moved first. Another converts
 * that text to Qt name filters. Further helpers pick a reader and a load type from a path's
 * ending, and the folder to remember.
 */
#include "platform/ui/qt_file_dialog.h"
#include "shell/open_command.h"

#include <gtest/gtest.h>

#include "foundation/translation.h"

namespace {

std::string Entry(const char* key) {
    const std::string e = TranslateText(key);
    // The translated entry ends in "||"; dropping one character leaves a single "|", so entries
    // join directly and the expected text adds the final "|".
    return e.substr(0, e.size() - 1);
}

TEST(OpenCommand, FilterOrderFollowsTheProgramsFoundAndTheLastType) {
    const std::string wps = Entry("Excel_Huo_WPS_WenJian__(*.xlsx;*.xls;*.et)|*.xlsx;*.xls;*.et||");
    const std::string excel = Entry("Excel_WenJian__(*.xlsx;*.xls)|*.xlsx;*.xls||");
    const std::string text = Entry("WenBen_WenJian_(_Zhi_Biao_Fu_FenGe_)|*.txt||");
    const std::string csv = Entry("CSV(_Dou_Hao_FenGe_)|*.csv||");
    struct Case {
        bool excel, et;
        const char* last;
        std::string expected;
    };
    // For example, excel and et with "txt" put the text entry before the workbook entry, while
    // "xls" with no spreadsheet program leaves the order unchanged.
    const Case cases[] = {
        {true, true, "xls", wps + text + csv + "|"},
        {true, true, "txt", text + wps + csv + "|"},
        {true, false, "csv", csv + excel + text + "|"},
        {false, true, "csv", csv + wps + text + "|"}, // WPS alone also offers the workbook entry
        {false, false, "csv", csv + text + "|"},
        {false, false, "txt", text + csv + "|"}, // with two entries only "csv" moves
        {false, false, "xls", text + csv + "|"},
        {true, false, "anything", excel + text + csv + "|"},
    };
    for (const auto& c : cases) {
        const auto entries = OpenFilterEntries(c.excel, c.et);
        const std::string filter =
            BuildOpenFilterText(entries, FirstOpenFilter(static_cast<int>(entries.size()), c.last));
        EXPECT_EQ(filter, c.expected) << c.excel << c.et << " " << c.last;
        // Every result ends with the "||" terminator.
        EXPECT_EQ(filter.substr(filter.size() - 2), "||");
    }
}

TEST(OpenCommand, QtFiltersKeepDescriptionAndPatterns) {
    // Each description/pattern pair becomes one Qt filter, with ";" between patterns turned into
    // spaces and the patterns appended to a description that lacks them.
    const QStringList filters = platform::ToQtNameFilters("Book (*.xlsx;*.xls)|*.xlsx;*.xls|CSV(comma)|*.csv||");
    EXPECT_EQ(filters, (QStringList{"Book (*.xlsx *.xls)", "CSV(comma) (*.csv)"}));
}

TEST(OpenCommand, DispatchByEnding) {
    struct Case {
        const char* path;
        bool excel;
        ListReaderKind reader;
        const char* loadType;
    };
    // Endings match case-insensitively; ".xls" goes to Et when excel is false, ".et" goes to Et
    // even when it is true, and a bare ".csv" with no name is unsupported.
    const Case cases[] = {
        {"/d/list.xlsx", true, ListReaderKind::Excel, "xls"},
        {"/d/LIST.XLSX", true, ListReaderKind::Excel, "xls"},
        {"/d/list.xls", false, ListReaderKind::Et, "xls"},
        {"/d/list.et", true, ListReaderKind::Et, "xls"},
        {"/d/list.txt", true, ListReaderKind::Text, "txt"},
        {"/d/list.CSV", false, ListReaderKind::Text, "csv"},
        {"/d/list.doc", true, ListReaderKind::Unsupported, ""},
        {"/d/list", true, ListReaderKind::Unsupported, ""},
        {".csv", true, ListReaderKind::Unsupported, ""},
    };
    for (const auto& c : cases) {
        const OpenDispatch d = DispatchByEnding(c.path, c.excel);
        EXPECT_EQ(d.reader, c.reader) << c.path;
        EXPECT_EQ(d.loadType, c.loadType) << c.path;
    }
}

TEST(OpenCommand, FolderToRemember) {
    // The folder is everything before the last "/"; a file at the root or with no "/" gives an
    // empty folder.
    EXPECT_EQ(FolderToRemember("/home/office/lists/a.csv"), "/home/office/lists");
    EXPECT_EQ(FolderToRemember("/a.csv"), "");
    EXPECT_EQ(FolderToRemember("a.csv"), "");
}

} // namespace
