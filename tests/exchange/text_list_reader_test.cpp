#include <gtest/gtest.h>

#include <unistd.h>

#include <new>

#include "exchange/list_file.h"
#include "exchange/list_readers.h"
#include "exchange/result_export.h"
#include "exchange_test_env.h"
#include "foundation/file_utils.h"
#include "foundation/language.h"
#include "foundation/runtime_store.h"
#include "foundation/translation.h"
#include "placement/placement_model.h"
#include "platform/codepage.h"
#include "shell/model/result_list.h"

namespace {

using exchange_test::Cp;
using exchange_test::ExchangeTest;
using exchange_test::Fixture;
using exchange_test::ReadBytes;
using exchange_test::WriteBytes;

class TextListReader : public ExchangeTest {
protected:
    // Checks the layout and list of the students fixture (same content in every encoding).
    void ExpectStudentsLoaded(const char* name0, const char* male) {
        const PlacementModel& m = thePlacementModel;
        EXPECT_EQ(m.m_nProgramState, 2);
        EXPECT_EQ(m.m_nRowsRead, 6);
        EXPECT_EQ(m.m_nStudentCount, 3);
        EXPECT_EQ(m.m_nMaleCount, 1);
        EXPECT_EQ(m.m_nFemaleCount, 2);
        EXPECT_EQ(m.m_nNameColumn, 0);
        EXPECT_EQ(m.m_nSexColumn, 1);
        EXPECT_EQ(m.m_nTotalColumn, 2);
        EXPECT_EQ(m.m_nAvoidColumn, 3);
        EXPECT_EQ(m.m_nClassColumn, -1);
        EXPECT_EQ(m.m_columnNames.GetSize(), 6);
        EXPECT_EQ(m.m_nonNumericMarkers.GetAt(0), 1); // names are texts from the first included row
        EXPECT_EQ(m.m_nonNumericMarkers.GetAt(2), 0);

        const CResultTable& list = GetResultList();
        ASSERT_EQ(list.GetItemCount(), 6);
        EXPECT_EQ(list.GetColumnCount(), 8);
        EXPECT_EQ(list.GetItemText(0, 0), "1");
        EXPECT_EQ(list.GetItemText(0, 1), "");
        EXPECT_EQ(list.GetItemText(0, 2), Cp(name0));
        EXPECT_EQ(list.GetItemText(0, 3), Cp(male));
        EXPECT_EQ(list.GetItemText(2, 1), "Y"); // takes no part
        EXPECT_EQ(list.GetItemText(3, 1), "Y"); // skipped
        EXPECT_EQ(list.GetItemText(5, 5), "1");

        EXPECT_EQ(ui.skippedRows.GetSize(), 2);
        EXPECT_EQ(ui.skippedRows.GetAt(0), 5);
        EXPECT_EQ(ui.skippedRows.GetAt(1), 6);
        EXPECT_EQ(ui.settingFlows, 1);
        EXPECT_EQ(ui.progressTotal, 7);
        EXPECT_TRUE(ui.progressOfTextList);
        EXPECT_EQ(ui.progressEnds, 1);
        EXPECT_FALSE(ui.reading);
        EXPECT_EQ(RuntimeValue("ExcelSheet", "", false), "");
        EXPECT_EQ(RuntimeValue("ExcelCol", "", false), "-1");
    }
};

TEST_F(TextListReader, ReadsEachKindOfSimplifiedList) {
    for (const char* name : {"students_gbk.csv", "students_gbk.txt", "students_utf8.csv", "students_utf8.txt",
                             "students_utf16.txt"}) {
        SCOPED_TRACE(name);
        ui = {};
        const std::string path = CopyFixture(name);
        ASSERT_EQ(ReadTextList(path), 0);
        ExpectStudentsLoaded("张三", "男");
        EXPECT_EQ(ui.skippedTexts.GetAt(0), Cp("第5行:没有姓名;性别不正确"));
        EXPECT_EQ(RuntimeValue("ExcelName", "", false), name);
        // The copy holds the source's own bytes.
        EXPECT_EQ(ReadBytes(RuntimeValue("ExcelCopy", "", false)), ReadBytes(path));
    }
    EXPECT_EQ(messages->Count(), 0u);
}

TEST_F(TextListReader, ReadsABig5ListInTraditionalMode) {
    setenv("VELDRIS_LANGID", "0404", 1);
    ResetLanguageModeForTesting();
    platform::SetSystemCodePage(platform::kCodePageBig5);
    RebuildTranslationTableForTesting();
    const std::string path = CopyFixture("students_big5.txt");
    const int result = ReadTextList(path);
    const std::string name = GetResultList().GetItemText(0, 2);
    const std::string report = ui.skippedTexts.GetAt(0);
    setenv("VELDRIS_LANGID", "0804", 1);
    ResetLanguageModeForTesting();
    platform::SetSystemCodePage(platform::kCodePageGbk);
    RebuildTranslationTableForTesting();

    ASSERT_EQ(result, 0);
    EXPECT_EQ(thePlacementModel.m_nStudentCount, 3);
    EXPECT_EQ(name, platform::Utf8ToCodePage("張三", platform::kCodePageBig5));
    EXPECT_EQ(report, platform::Utf8ToCodePage("第5行:沒有姓名;性別不正確", platform::kCodePageBig5));
}

TEST_F(TextListReader, BadInputKeepsThePreviousList) {
    ASSERT_EQ(ReadTextList(CopyFixture("students_gbk.csv")), 0);
    const std::string copy = RuntimeValue("ExcelCopy", "", false);
    messages->Clear();

    WriteBytes(Path("empty.csv"), "");
    WriteBytes(Path("no_sex.txt"), Cp("姓名\t总分\r\n张三\t90\r\n"));
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {Path("empty.csv"), Cp("文件") + Path("empty.csv") + Cp("中没有内容")},
        {Path("missing.csv"), Cp("文件") + Path("missing.csv") + Cp("中没有内容")},
        {Path("no_sex.txt"), Cp("读取的文件中必须包含\"姓名\",\"性别\"列")},
        {CopyFixture("junk.csv"), Cp("读取的文件中必须包含\"姓名\",\"性别\"列")},
        {Path("list.doc"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        messages->Clear();
        EXPECT_EQ(ReadTextList(c.path), -1);
        EXPECT_EQ(messages->LastText(), c.message);
        EXPECT_EQ(thePlacementModel.m_nStudentCount, 3);
        EXPECT_EQ(GetResultList().GetItemCount(), 6);
        EXPECT_EQ(RuntimeValue("ExcelCopy", "", false), copy);
        EXPECT_TRUE(FileExists(copy));
    }
    EXPECT_EQ(ui.settingFlows, 1);
}

TEST_F(TextListReader, ListsWithLfLineEndsHaveNoExtraRecord) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"lf.csv", "姓名,性别,总分\n张三,男,90\n"},
        {"lf_last_line_open.csv", "姓名,性别,总分\n张三,男,90"},
        {"crlf.csv", "姓名,性别,总分\r\n张三,男,90\r\n"},
        {"cr.txt", "姓名\t性别\t总分\r张三\t男\t90\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui = {};
        WriteBytes(Path(c.name), Cp(c.text.c_str()));
        ASSERT_EQ(ReadTextList(Path(c.name)), 0);
        EXPECT_EQ(ui.skippedRows.GetSize(), 0);
        EXPECT_EQ(thePlacementModel.m_nRowsRead, 1);
        EXPECT_EQ(thePlacementModel.m_nStudentCount, 1);
        ASSERT_EQ(GetResultList().GetItemCount(), 1);
        EXPECT_EQ(GetResultList().GetItemText(0, 4), "90");
        EXPECT_EQ(ui.progressTotal, 2);
    }
}

TEST_F(TextListReader, AWideListReadsEveryCell) {
    // 2,000 columns: the name and sex keys far to the right, a row shorter and a row longer than the header.
    const int columns = 2000;
    std::string header;
    for (int c = 0; c < columns; ++c)
        header += (c ? "," : "") + (c == 1500   ? Cp("姓名")
                                    : c == 1999 ? Cp("性别")
                                                : "k" + std::to_string(c));
    std::string text = header + "\n";
    for (int r = 1; r <= 30; ++r) {
        const int width = r == 3 ? 1600 : r == 4 ? columns + 2 : columns;
        for (int c = 0; c < width; ++c)
            text += (c ? "," : "") + (c == 1999 ? Cp(r % 2 ? "男" : "女") : std::to_string(r * 10000 + c));
        text += "\n";
    }
    WriteBytes(Path("wide.csv"), text);
    ASSERT_EQ(ReadTextList(Path("wide.csv")), 0);
    EXPECT_EQ(thePlacementModel.m_nNameColumn, 1500);
    EXPECT_EQ(thePlacementModel.m_nSexColumn, 1999);
    EXPECT_EQ(thePlacementModel.m_nStudentCount, 29);
    ASSERT_EQ(ui.skippedRows.GetSize(), 1);
    EXPECT_EQ(ui.skippedRows.GetAt(0), 4); // row 3 has no sex field
    const CResultTable& list = GetResultList();
    ASSERT_EQ(list.GetItemCount(), 30);
    ASSERT_EQ(list.GetColumnCount(), columns + 4);
    EXPECT_EQ(list.GetItemText(0, 2), "10000");
    EXPECT_EQ(list.GetItemText(4, 1501 + 2), "51501");
    EXPECT_EQ(list.GetItemText(2, 1599 + 2), "31599");
    EXPECT_EQ(list.GetItemText(2, 1600 + 2), "");
    EXPECT_EQ(list.GetItemText(3, columns + 1 + 2), "42001");
    EXPECT_EQ(list.GetItemText(29, 1999 + 2), Cp("女"));
}

TEST_F(TextListReader, ListsBeyondTheLimitAreRefusedAndFailuresKeepThePreviousList) {
    ASSERT_EQ(ReadTextList(CopyFixture("students_gbk.csv")), 0);
    const std::string copy = RuntimeValue("ExcelCopy", "", false);
    messages->Clear();

    // A file beyond the size limit is refused before it is read (a sparse file costs no disk). A list
    // beyond the cell limit is refused on its shape (TextListShapesBeyondTheCellLimit).
    const std::string huge = Path("huge.csv");
    WriteBytes(huge, Cp("姓名,性别\r\n"));
    ASSERT_EQ(truncate(huge.c_str(), (1ll << 30) + 1), 0);
    messages->Clear();
    EXPECT_EQ(ReadTextList(huge), -1);
    EXPECT_EQ(messages->LastText(),
              Cp("文件") + huge + Cp("太大,无法读取:文本名单不能超过1024 MB,也不能超过2亿个单元格."));

    // Memory that runs out half way through the rows leaves the previous list loaded.
    GetExchangeUi().rowProgress = [](int row) {
        if (row == 5)
            throw std::bad_alloc();
    };
    WriteBytes(Path("other.csv"), Cp("姓名,性别\n甲,男\n乙,女\n丙,男\n丁,女\n戊,男\n"));
    EXPECT_THROW(ReadTextList(Path("other.csv")), std::bad_alloc);
    EXPECT_EQ(thePlacementModel.m_nStudentCount, 3);
    EXPECT_EQ(GetResultList().GetItemCount(), 6);
    EXPECT_EQ(GetResultList().GetItemText(0, 2), Cp("张三"));
    EXPECT_EQ(RuntimeValue("ExcelCopy", "", false), copy);
    EXPECT_FALSE(ui.reading);
    EXPECT_EQ(ui.settingFlows, 1);
}

// The limit counts what the main result list keeps: every field of the file and a row's number and
// marker, not the rows times the widest row.
TEST(TextListLimit, TextListShapesBeyondTheCellLimit) {
    const struct {
        const char* what;
        DelimitedShape shape;
        bool tooLarge;
    } cases[] = {
        {"one line at the limit", {1, 199'999'998, 199'999'998, 0}, false},
        {"one line of 200 million fields", {1, 200'000'000, 200'000'000, 0}, true},
        {"a wide header over short rows", {10'001, 30'002, 20'002, 0}, false},
        {"a million rows of the widest width", {1'000'000, 200'000'000, 200, 0}, true},
        {"empty lines, each a row", {66'666'667, 66'666'667, 1, 0}, true},
        {"empty lines up to the limit", {66'666'666, 66'666'666, 1, 0}, false},
        {"more rows than an int counts", {1ull << 31, 1ull << 31, 1, 0}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextListTooLarge(c.shape), c.tooLarge) << c.what;
}

TEST_F(TextListReader, ShortRowsOfAWideListKeepNoEmptyCells) {
    // A header of 20,002 fields over 9,999 empty lines: all of it fits, and no row is padded to the header.
    WriteBytes(Path("cells.csv"), Cp("姓名,性别") + std::string(20000, ',') + std::string(10000, '\n'));
    ASSERT_EQ(ReadTextList(Path("cells.csv")), 0);
    const CResultTable& list = GetResultList();
    ASSERT_EQ(list.GetColumnCount(), 20004);
    ASSERT_EQ(list.GetItemCount(), 9999);
    EXPECT_EQ(ui.skippedRows.GetSize(), 9999);
    EXPECT_EQ(list.GetItemText(9998, 0), "9999");
    EXPECT_EQ(list.GetItemText(9998, 1), "Y");
    EXPECT_EQ(list.GetItemText(9998, 20003), "");
    // The rows differ in their numbers alone: they fold into a run that keeps a row or two.
    EXPECT_LT(list.GetKeptCellCount(), 10u);
    EXPECT_EQ(list.GetItemText(4999, 0), "5000");
    EXPECT_EQ(thePlacementModel.m_columnNames.GetSize(), 20002);
}

TEST_F(TextListReader, HeaderOnlyListLoadsEmptyAndASecondReadReplacesTheCopy) {
    ASSERT_EQ(ReadTextList(CopyFixture("students_gbk.csv")), 0);
    const std::string firstCopy = RuntimeValue("ExcelCopy", "", false);
    thePlacementModel.m_nProgramState = 3;
    thePlacementModel.m_nHasResult = 1;

    WriteBytes(Path("header.csv"), Cp("姓名,性别\r\n"));
    ASSERT_EQ(ReadTextList(Path("header.csv")), 0);
    EXPECT_EQ(thePlacementModel.m_nProgramState, 2);
    EXPECT_EQ(thePlacementModel.m_nHasResult, 0);
    EXPECT_EQ(thePlacementModel.m_nRowsRead, 0);
    EXPECT_EQ(GetResultList().GetItemCount(), 0);
    EXPECT_EQ(ui.progressEnds, 2);
    const std::string secondCopy = RuntimeValue("ExcelCopy", "", false);
    EXPECT_TRUE(FileExists(secondCopy));
    if (secondCopy != firstCopy) {
        EXPECT_FALSE(FileExists(firstCopy));
    }
}

TEST_F(TextListReader, FieldRulesOfTheTextReader) {
    // Line 2: "男 " is not a valid sex here; line 3: a name of spaces counts as a name; line 4: 5.0 tests
    // as 5; line 5: the empty last line is skipped.
    WriteBytes(Path("rules.TXT"), Cp("姓名\t性别\t不去的班级\r\n甲\t男 \t\r\n  \t女\t\r\n乙\t女\t5.0\n\n"));
    ASSERT_EQ(ReadTextList(Path("rules.TXT")), 0);
    ASSERT_EQ(ui.skippedRows.GetSize(), 2);
    EXPECT_EQ(ui.skippedRows.GetAt(0), 2);
    EXPECT_EQ(ui.skippedTexts.GetAt(0), Cp("第2行:性别不正确"));
    EXPECT_EQ(ui.skippedRows.GetAt(1), 5);
    EXPECT_EQ(thePlacementModel.m_nStudentCount, 2);
    EXPECT_EQ(thePlacementModel.m_nAvoidColumn, 2);
}

TEST_F(TextListReader, AFailedTemporaryCopyIsReportedAndNeverExportedAsAColumnAlone) {
    // A file named "Temp" stands where the copies' folder belongs, so no copy can be made.
    WriteBytes(Path("Temp"), "not a folder");
    ASSERT_EQ(ReadTextList(CopyFixture("students_gbk.csv")), 0);
    EXPECT_EQ(RuntimeValue("ExcelCopy", "", false), "");
    EXPECT_EQ(RuntimeValue("ExcelName", "", false), "students_gbk.csv");
    ASSERT_EQ(messages->Count(), 1u);
    EXPECT_EQ(messages->LastText().rfind(Cp("无法在Temp文件夹中保存名单的副本"), 0), 0u);

    EXPECT_EQ(ReadTextList(CopyFixture("students_gbk.csv")), 0);
    thePlacementModel.m_nStudentCount = 1;
    thePlacementModel.m_studentRows.Add(0);
    thePlacementModel.m_classOf = {0};
    thePlacementModel.m_classNumbers.Add(1);
    EXPECT_EQ(DispatchResultExport(nullptr, Path("out.csv")), -1);
    EXPECT_FALSE(FileExists(Path("out.csv")));
}

} // namespace
