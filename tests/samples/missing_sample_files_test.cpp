#include "samples/missing_sample_files.h"

#include "foundation/runtime_store.h"
#include "platform/codepage.h"
#include "platform/module_path.h"
#include "sample_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

namespace {

enum Ending { Xls, Txt, Csv };
const char* const kEndings[] = {"_1.042.xls", ".txt", ".csv"};

struct RuleCase {
    const char* name;
    const char* langId;
    const char* excel; // run-time value "ExcelInstalled"
    const char* et;    // run-time value "ETInstalled"
    std::vector<Ending> existingFiles;
    std::vector<Ending> existingFolders;
    std::map<Ending, SampleImage> written; // every other sample name stays as it was (or absent)
};

const RuleCase kRules[] = {
    {"SimplifiedNoSpreadsheet",
     "0804",
     "N",
     "N",
     {},
     {},
     {{Txt, SampleImage::TxtGbk}, {Csv, SampleImage::CsvGbk}}},
    {"SimplifiedExcel", "0804", "Y", "N", {}, {}, {{Xls, SampleImage::WorkbookGbk}}},
    {"SimplifiedEtOnly", "0804", "N", "Y", {}, {}, {{Xls, SampleImage::WorkbookGbk}}},
    {"TraditionalEtOnly", "0404", "N", "Y", {}, {}, {{Xls, SampleImage::WorkbookBig5}}},
    {"TraditionalNoSpreadsheet",
     "0404",
     "N",
     "N",
     {},
     {},
     {{Txt, SampleImage::TxtBig5}, {Csv, SampleImage::CsvBig5}}},
    {"OtherLanguageUsesGbk",
     "0409",
     "N",
     "N",
     {},
     {},
     {{Txt, SampleImage::TxtGbk}, {Csv, SampleImage::CsvGbk}}},
    {"SingaporeIsSimplified", "1004", "Y", "Y", {}, {}, {{Xls, SampleImage::WorkbookGbk}}},
    {"OnlyCsvMissing", "0804", "N", "N", {Txt}, {}, {{Csv, SampleImage::CsvGbk}}},
    {"WorkbookPresentIsKept", "0804", "Y", "N", {Xls}, {}, {}},
    {"ValueOtherThanYCountsAsAbsent",
     "0804",
     "y",
     "",
     {},
     {},
     {{Txt, SampleImage::TxtGbk}, {Csv, SampleImage::CsvGbk}}},
    {"FolderOfTheNameCountsAsPresent", "0804", "N", "N", {}, {Txt}, {{Csv, SampleImage::CsvGbk}}},
};

const char kUserContent[] = "user's own list\r\n";

class SampleFileRule : public testing::TestWithParam<RuleCase> {
protected:
    void SetUp() override { ResetRuntimeValuesForTesting(); }
    void TearDown() override {
        platform::SetModulePathForTesting(std::string());
        ResetRuntimeValuesForTesting();
    }
};

TEST_P(SampleFileRule, WritesOnlyTheMissingFilesOfTheRightForm) {
    const RuleCase& c = GetParam();
    LanguageScope language(c.langId);
    const bool traditional = std::string(c.langId) == "0404";
    const std::string base = platform::Utf8ToCodePage(traditional ? "測試樣例" : "测试样例");

    TempFolder temp;
    platform::SetModulePathForTesting(temp.Dir() + "veldris");
    auto pathOf = [&](Ending e) { return temp.Dir() + base + kEndings[e]; };
    auto diskPathOf = [&](Ending e) {
        return temp.Dir() + (traditional ? "測試樣例" : "测试样例") + kEndings[e];
    };
    for (Ending e : c.existingFiles)
        std::ofstream(diskPathOf(e), std::ios::binary) << kUserContent;
    for (Ending e : c.existingFolders)
        std::filesystem::create_directory(diskPathOf(e));
    RuntimeValue("ExcelInstalled", c.excel, true);
    RuntimeValue("ETInstalled", c.et, true);

    WriteMissingSampleFiles();

    for (Ending e : {Xls, Txt, Csv}) {
        SCOPED_TRACE(kEndings[e]);
        const bool wasFile =
            std::find(c.existingFiles.begin(), c.existingFiles.end(), e) != c.existingFiles.end();
        const bool wasFolder =
            std::find(c.existingFolders.begin(), c.existingFolders.end(), e) != c.existingFolders.end();
        auto it = c.written.find(e);
        if (it != c.written.end()) {
            EXPECT_EQ(ReadBytes(pathOf(e)), ImageBytes(it->second));
        } else if (wasFile) {
            EXPECT_EQ(ReadBytes(pathOf(e)), kUserContent);
        } else if (wasFolder) {
            EXPECT_TRUE(std::filesystem::is_directory(diskPathOf(e)));
        } else {
            EXPECT_FALSE(std::filesystem::exists(diskPathOf(e)));
        }
    }
    // Nothing but the sample files appears in the folder.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(temp.Dir()))
        ++entries;
    EXPECT_EQ(entries, c.written.size() + c.existingFiles.size() + c.existingFolders.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, SampleFileRule, testing::ValuesIn(kRules),
                         [](const testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

TEST_F(SampleFileRule, AProgramFolderThatCannotTakeFilesIsPassedOverSilently) {
    TempFolder temp;
    // The program folder is gone: nothing can be created and the rule returns as usual.
    platform::SetModulePathForTesting(temp.Dir() + "gone/veldris");
    RuntimeValue("ExcelInstalled", "N", true);
    RuntimeValue("ETInstalled", "N", true);
    WriteMissingSampleFiles();
    EXPECT_FALSE(std::filesystem::exists(temp.Dir() + "gone"));
}

TEST_F(SampleFileRule, AProgramFolderTooLongForTheWriterGetsNoFileUnderACutName) {
    TempFolder temp;
    // Folder + base name + ".txt" runs past 259 characters; ".csv" as well.
    const std::string folder = temp.Dir() + std::string(249 - temp.Dir().size(), 'p') + "/";
    ASSERT_EQ(folder.size() + 8 + 4, 262u);
    std::filesystem::create_directory(folder);
    platform::SetModulePathForTesting(folder + "veldris");
    RuntimeValue("ExcelInstalled", "N", true);
    RuntimeValue("ETInstalled", "N", true);
    WriteMissingSampleFiles();
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

} // namespace
