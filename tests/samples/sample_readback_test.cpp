// The carried lists and workbooks opened through the program's own student-list readers, as a user
// opens them: every student counted, no row skipped, the columns recognised.
#include "exchange/exchange_ui.h"
#include "exchange/list_readers.h"
#include "foundation/config_store.h"
#include "foundation/runtime_store.h"
#include "placement/placement_model.h"
#include "platform/codepage.h"
#include "platform/message_recorder.h"
#include "platform/module_path.h"
#include "sample_test_support.h"
#include "samples/sample_writers.h"
#include "shell/model/result_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SampleReadback : public testing::Test {
protected:
    void SetUp() override {
        platform::SetModulePathForTesting(folder.Dir() + "veldris");
        ResetConfigStoreForTesting();
        ResetRuntimeValuesForTesting();
        ClearResultList(GetResultList());
        thePlacementModel.ResetModel();
        thePlacementModel.m_nProgramState = 0;
        ExchangeUi& ui = GetExchangeUi();
        ui = ExchangeUi{};
        ui.chooseSheet = [this](const CTextList& names) {
            sheetNames.clear();
            for (int i = 0; i < names.GetSize(); ++i)
                sheetNames.push_back(names.GetAt(i));
            return sheetAnswer;
        };
        ui.showSkippedRows = [this](const CSkippedRows& rows) { skippedRows += rows.GetSize(); };
    }
    void TearDown() override {
        GetExchangeUi() = ExchangeUi{};
        platform::SetModulePathForTesting(std::string());
        ResetConfigStoreForTesting();
        ResetRuntimeValuesForTesting();
    }

    void ExpectAllStudentsLoaded() {
        const PlacementModel& m = thePlacementModel;
        EXPECT_EQ(m.m_nProgramState, 2);
        EXPECT_EQ(m.m_nStudentCount, 916);
        EXPECT_EQ(m.m_nMaleCount, 401);
        EXPECT_EQ(m.m_nFemaleCount, 515);
        EXPECT_EQ(skippedRows, 0);
        EXPECT_EQ(messages.Count(), 0u);
    }

    TempFolder folder;
    platform::ScopedMessageRecorder messages;
    std::vector<std::string> sheetNames;
    int sheetAnswer = 0;
    int skippedRows = 0;
};

struct TextCase {
    const char* name;
    void (*writer)(std::string);
    const char* fileName;
    const char* langId;
    bool hasTotal;
};

const TextCase kTextLists[] = {
    {"TxtGbk", WriteSampleTxtGbk, "list.txt", "0804", false},
    {"CsvGbk", WriteSampleCsvGbk, "list.csv", "0804", false},
    {"TxtGbkOtherLanguage", WriteSampleTxtGbk, "list.txt", "0409", false},
    {"TxtBig5", WriteSampleTxtBig5, "list.txt", "0404", true},
    {"CsvBig5", WriteSampleCsvBig5, "list.csv", "0404", true},
};

class SampleTextReadback : public SampleReadback, public testing::WithParamInterface<TextCase> {};

TEST_P(SampleTextReadback, TheTextListReaderTakesEveryStudent) {
    const TextCase& c = GetParam();
    LanguageScope language(c.langId);
    const std::string path = folder.Dir() + c.fileName;
    c.writer(path);
    ASSERT_EQ(ReadTextList(path), 0);
    ExpectAllStudentsLoaded();

    const PlacementModel& m = thePlacementModel;
    const int shift = c.hasTotal ? 1 : 0;
    EXPECT_EQ(m.m_nTotalColumn, c.hasTotal ? 2 : -1);
    EXPECT_EQ(m.m_nClassColumn, 2 + shift);
    EXPECT_EQ(m.m_nAvoidColumn, 3 + shift);
    ASSERT_EQ(m.m_columnNames.GetSize(), 14 + shift);
    // Region texts from the first row, the first day student in row 11, empty columns never marked.
    EXPECT_EQ(m.m_nonNumericMarkers.GetAt(12 + shift), 1);
    EXPECT_EQ(m.m_nonNumericMarkers.GetAt(13 + shift), 11);
    EXPECT_EQ(m.m_nonNumericMarkers.GetAt(2 + shift), 0);
    EXPECT_EQ(m.m_nonNumericMarkers.GetAt(3 + shift), 0);
    EXPECT_EQ(GetResultList().GetItemCount(), 916);
}

INSTANTIATE_TEST_SUITE_P(Lists, SampleTextReadback, testing::ValuesIn(kTextLists),
                         [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

struct WorkbookCase {
    const char* name;
    void (*writer)(std::string);
    const char* langId;
    const char* sheet1; // UTF-8
    const char* sheet2;
};

const WorkbookCase kWorkbooks[] = {
    {"Simplified", WriteSampleWorkbookGbk, "0804", "有总分(样例中所有姓名是随机产生的)",
     "无总分(样例中所有姓名是随机产生的)"},
    {"Traditional", WriteSampleWorkbookBig5, "0404", "有總分(樣例中所有姓名是隨機產生的)",
     "無總分(樣例中所有姓名是隨機產生的)"},
};

class SampleWorkbookReadback : public SampleReadback, public testing::WithParamInterface<WorkbookCase> {};

TEST_P(SampleWorkbookReadback, TheWorkbookReadersOfferBothSheetsAndTakeEitherWhole) {
    const WorkbookCase& c = GetParam();
    LanguageScope language(c.langId);
    const std::string path = folder.Dir() + "book.xls";
    c.writer(path);
    for (int (*reader)(const std::string&) : {ReadExcelList, ReadEtList}) {
        for (int sheet = 0; sheet < 2; ++sheet) {
            SCOPED_TRACE(sheet);
            SetUp();
            sheetAnswer = sheet;
            ASSERT_EQ(reader(path), 0);
            ASSERT_EQ(sheetNames.size(), 2u);
            EXPECT_EQ(sheetNames[0], platform::Utf8ToCodePage(c.sheet1));
            EXPECT_EQ(sheetNames[1], platform::Utf8ToCodePage(c.sheet2));
            ExpectAllStudentsLoaded();
            EXPECT_EQ(thePlacementModel.m_nTotalColumn, sheet == 0 ? 2 : -1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothForms, SampleWorkbookReadback, testing::ValuesIn(kWorkbooks),
                         [](const testing::TestParamInfo<WorkbookCase>& info) { return info.param.name; });

} // namespace
