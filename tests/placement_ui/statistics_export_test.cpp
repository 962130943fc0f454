// The statistics export: the escaped page, its structure, the backup of an existing target, the
// failure paths that put the old file back, and the page in a real browser when one is installed.
#include <QPushButton>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "exchange/exchange_ui.h"
#include "foundation/runtime_store.h"
#include "foundation/translation.h"
#include "placement_ui/statistics_export.h"
#include "placement_ui_test_env.h"
#include "shell/cell_list_ctrl.h"

using namespace placement_ui_test;

namespace {

TEST(HtmlEscape, MakesEveryCellSafeBetweenTags) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "&nbsp;"},
        {"a&b", "a&amp;b"},
        {"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
        {"\"q\"", "&quot;q&quot;"},
        {"&lt;", "&amp;lt;"}, // an entity in the data stays text
        {"\xD5\xC5\xC8\xFD", "\xD5\xC5\xC8\xFD"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(HtmlEscape(input), expected) << input;
}

TableTexts Table(std::vector<std::string> headings, std::vector<std::vector<std::string>> rows) {
    return TableTexts{std::move(headings), std::move(rows)};
}

TEST(StatisticsHtml, HoldsBothTablesWithCrLfLines) {
    const std::string page =
        BuildStatisticsHtml(Table({"h0", "h1"}, {{"a", "</td><b>"}}), Table({"n0", "n1"}, {{"1", "x"}}));
    EXPECT_EQ(page.rfind("<html>\r\n\r\n<head>\r\n", 0), 0u);
    EXPECT_EQ(page.substr(page.size() - 18), "</body>\r\n</html>\r\n");
    EXPECT_EQ(page.find("\n\n"), std::string::npos) << "every line ends with CR LF";
    EXPECT_NE(page.find("colspan=\"2\""), std::string::npos);
    EXPECT_NE(page.find("> &lt;/td&gt;&lt;b&gt;</td>"), std::string::npos);
    EXPECT_EQ(page.find("<b>\r\n"), std::string::npos);
    EXPECT_NE(page.find("<p> </p>"), std::string::npos);
    EXPECT_NE(page.find("    <td nowrap=\"nowrap\" align=\"right\">1</td>"), std::string::npos);
}

TEST(StatisticsHtml, WithoutSameNameRowsEndsAfterTheStatistics) {
    const std::string page = BuildStatisticsHtml(Table({}, {{}, {}}), Table({}, {}));
    EXPECT_NE(page.find("colspan=\"0\""), std::string::npos);
    EXPECT_NE(page.find("  <tr>\r\n  </tr>\r\n  <tr>\r\n  </tr>\r\n  </table>\r\n</body>"),
              std::string::npos);
    EXPECT_EQ(page.find("<p> </p>"), std::string::npos);
}

class StatisticsExportTest : public PlacementUiTest {
protected:
    void SetUp() override {
        PlacementUiTest::SetUp();
        RuntimeValue("ExcelName", "list.csv", true);
        table.SetColumnSpec("a,60,0;b,60,2;");
        table.InsertRow(0, "row");
        table.SetCellText(0, 1, "1.500");
    }
    CCellListCtrl table;
};

TEST_F(StatisticsExportTest, PageReplacesAnExistingFileAndDropsTheBackup) {
    RuntimeValue("ExcelInstalled", "N", true);
    RuntimeValue("ETInstalled", "N", true);
    const std::string target = Path("stats.HTM");
    WriteBytes(target, "old");
    saveAnswer = Path("stats.HTM");
    messages->AddAnswer(6); // Yes, replace
    ASSERT_EQ(ExportStatisticsTable(nullptr, table), 0);
    EXPECT_NE(ReadBytes(target).find("1.500"), std::string::npos) << "an ending typed in capitals stays";
    EXPECT_FALSE(std::filesystem::exists(target + ".bak"));
}

TEST_F(StatisticsExportTest, AnswerNoKeepsTheFileAndRemembersTheFolder) {
    RuntimeValue("ExcelInstalled", "N", true);
    const std::string folder = Path("chosen");
    std::filesystem::create_directory(folder);
    const std::string target = folder + "/stats.html";
    WriteBytes(target, "old");
    std::vector<std::string> startFolders;
    std::string answer = folder + "/stats";
    GetExchangeUi().saveFileDialog = [&](void*, const std::string&, const std::string&,
                                         const std::string& start) {
        startFolders.push_back(start);
        return answer;
    };
    messages->AddAnswer(7); // No
    EXPECT_EQ(ExportStatisticsTable(nullptr, table), -1);
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_FALSE(std::filesystem::exists(target + ".bak"));
    // The next export's dialog starts in the folder chosen before; cancelled there.
    answer.clear();
    EXPECT_EQ(ExportStatisticsTable(nullptr, table), -1);
    ASSERT_EQ(startFolders.size(), 2u);
    EXPECT_NE(startFolders[0], folder);
    EXPECT_EQ(startFolders[1], folder);
}

using test_files::FileSizeLimit;

TEST_F(StatisticsExportTest, PageThatCannotBeWrittenIsAFailure) {
    RuntimeValue("ExcelInstalled", "N", true);
    saveAnswer = Path("missing_folder/stats.html");
    EXPECT_EQ(ExportStatisticsTable(nullptr, table), -1);
    ASSERT_EQ(messages->Count(), 1u);
    EXPECT_EQ(messages->Messages()[0].style & 0x40000u, 0u) << "no completion message";
}

TEST_F(StatisticsExportTest, PageThatCannotBeRewrittenPutsTheOldPageBack) {
    RuntimeValue("ExcelInstalled", "N", true);
    for (int row = 1; row < 40; ++row) {
        table.InsertRow(row, "row");
        table.SetCellText(row, 1, "2.500");
    }
    const std::string target = Path("stats.html");
    WriteBytes(target, "old page");
    saveAnswer = target;
    messages->AddAnswer(6); // Yes, replace
    int result = 0;
    {
        // The settings file stays below the limit; the page of 40 rows does not.
        FileSizeLimit limit(2048);
        result = ExportStatisticsTable(nullptr, table);
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(ReadBytes(target), "old page");
    EXPECT_FALSE(std::filesystem::exists(target + ".bak"));
    ASSERT_EQ(messages->Count(), 2u) << "the question, then the failure";
    const platform::MessageBoxRequest failure = messages->Messages()[1];
    EXPECT_EQ(failure.style & 0x40000u, 0u) << "no completion message";
    EXPECT_NE(failure.text.find(TranslateText("Yuan_WenJian_Yi_HuiFu")), std::string::npos) << failure.text;
}

TEST_F(StatisticsExportTest, FailedWorkbookPutsTheOldFileBack) {
    RuntimeValue("ExcelInstalled", "Y", true);
    const std::string target = Path("stats.xls");
    WriteBytes(target, "old workbook");
    saveAnswer = target;
    messages->AddAnswer(6);
    setenv("VELDRIS_NO_AUTOMATION", "Excel.Application", 1);
    const int result = ExportStatisticsTable(nullptr, table);
    unsetenv("VELDRIS_NO_AUTOMATION");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(ReadBytes(target), "old workbook");
    EXPECT_FALSE(std::filesystem::exists(target + ".bak"));
    EXPECT_EQ(messages->Count(), 2u) << "the question, then the failure that names the restored file";
}

TEST_F(StatisticsExportTest, LeftOverBackupStopsTheExportBeforeAnythingIsWritten) {
    RuntimeValue("ExcelInstalled", "N", true);
    const std::string target = Path("stats.html");
    WriteBytes(target, "old");
    WriteBytes(target + ".bak", "older");
    saveAnswer = target;
    messages->AddAnswer(6);
    EXPECT_EQ(ExportStatisticsTable(nullptr, table), -1);
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(ReadBytes(target + ".bak"), "older");
}

// A folder chosen as the target is refused with a message; it is never moved aside, in every format.
TEST_F(StatisticsExportTest, FolderAsTargetIsRefused) {
    const struct {
        const char* excel;
        const char* wps;
        const char* name;
    } cases[] = {{"N", "N", "stats.html"}, {"Y", "N", "stats.xls"}, {"N", "Y", "stats.xls"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeValue("ExcelInstalled", c.excel, true);
        RuntimeValue("ETInstalled", c.wps, true);
        const std::string folder = Path(c.name);
        std::filesystem::create_directory(folder);
        WriteBytes(folder + "/inside.txt", "kept");
        saveAnswer = folder;
        messages->Clear();
        messages->AddAnswer(6); // Yes to any question
        EXPECT_EQ(ExportStatisticsTable(nullptr, table), -1);
        EXPECT_EQ(ReadBytes(folder + "/inside.txt"), "kept");
        EXPECT_FALSE(std::filesystem::exists(folder + ".bak"));
        ASSERT_EQ(messages->Count(), 1u);
        EXPECT_EQ(messages->LastText(), Cp("这是一个文件夹,请选择一个文件名:") + "\r\n" + folder);
    }
}

// A page that does not fit (the file size limit stands in for a full disk) leaves no cut-off file and no
// temporary file behind.
TEST_F(StatisticsExportTest, PageCutShortByAFullDiskLeavesNoFile) {
    RuntimeValue("ExcelInstalled", "N", true);
    RuntimeValue("ETInstalled", "N", true);
    const std::string target = Path("full.html");
    saveAnswer = target;
    int result = 0;
    {
        FileSizeLimit limit(64);
        result = ExportStatisticsTable(nullptr, table);
    }
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(std::filesystem::exists(target));
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        EXPECT_EQ(entry.path().filename().string().rfind("full.html", 0), std::string::npos) << entry.path();
    EXPECT_EQ(messages->Messages().back().style & 0x40000u, 0u) << "no completion message";
}

// Every name in the folder that holds "stats." but is not the target, with its content.
std::vector<std::pair<std::string, std::string>> OtherStatsFiles(const std::string& folder,
                                                                 const std::string& target) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& name : test_files::FolderEntries(folder))
        if (name.find("stats.") != std::string::npos && folder + "/" + name != target)
            files.emplace_back(name, ReadBytes(folder + "/" + name));
    return files;
}

// A program killed while it exports over a file (here by the file-size limit, whose signal a program that
// does not ignore it dies of) leaves that file under its own name with its old content and no part of the
// new one, as a page and as a workbook: the workbook is filled elsewhere and only the finished one takes
// the name (the empty workbook it starts from fits under the limit, the filled one does not).
TEST_F(StatisticsExportTest, AProgramKilledWhileExportingLeavesTheFileInPlace) {
    for (int row = 1; row < 3000; ++row) {
        table.InsertRow(row, "row");
        table.SetCellText(row, 1, "2.500");
    }
    const struct {
        const char* name;
        const char* excel;
    } cases[] = {{"stats.html", "N"}, {"stats.xls", "Y"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeValue("ExcelInstalled", c.excel, true);
        RuntimeValue("ETInstalled", "N", true);
        const std::string target = Path(c.name);
        for (const auto& [name, content] : OtherStatsFiles(m_folder, target))
            std::filesystem::remove(Path(name));
        WriteBytes(target, "old");
        saveAnswer = target;
        messages->Clear();
        messages->AddAnswer(6); // Yes, replace

        EXPECT_EQ(test_files::RunWithFileSizeLimit(16 * 1024, [&] { ExportStatisticsTable(nullptr, table); }),
                  SIGXFSZ);

        EXPECT_EQ(ReadBytes(target), "old");
        for (const auto& [name, content] : OtherStatsFiles(m_folder, target)) {
            EXPECT_EQ(name, std::string(c.name) + ".bak") << "no part of the new file";
            EXPECT_EQ(content, "old");
        }
    }
}

// An export onto a link writes the file the link leads to, in every format, and the link stays a link;
// links in a circle are a failure told with its cause.
TEST_F(StatisticsExportTest, ALinkIsSavedThroughInEveryFormat) {
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        const char* excel;
        const char* target;
        const char* lands;  // null: links in a circle
        const char* starts; // what the written file starts with
    } cases[] = {
        {"page into another folder", "N", "stats.html", "other/real.html", "<html>"},
        {"workbook into another folder", "Y", "stats.xls", "other/real.xls", "\xD0\xCF\x11\xE0"},
        {"links in a circle", "N", "stats.html", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeValue("ExcelInstalled", c.excel, true);
        RuntimeValue("ETInstalled", "N", true);
        fs::remove_all(Path("other"));
        fs::remove(Path(c.target));
        fs::remove(Path("loop"));
        const std::string link = Path(c.target);
        if (c.lands) {
            fs::create_directory(Path("other"));
            WriteBytes(Path(c.lands), "old");
            fs::create_symlink(Path(c.lands), link);
        } else {
            fs::create_symlink("loop", link);
            fs::create_symlink(c.target, Path("loop"));
        }
        saveAnswer = link;
        messages->Clear();
        messages->AddAnswer(6); // Yes, replace

        const int result = ExportStatisticsTable(nullptr, table);

        EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
        if (c.lands) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(ReadBytes(Path(c.lands)).rfind(c.starts, 0), 0u);
            EXPECT_EQ(ReadBytes(link), ReadBytes(Path(c.lands)));
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(messages->LastText(), TranslateText("TongJi_ShuJu_BaoCun_ShiBai_:") + " " + link +
                                                "\r\n" + Cp("文件的链接形成了循环,找不到真正的文件."));
        }
        for (const std::string& name : test_files::FolderEntries(m_folder))
            EXPECT_EQ(name.find(".bak"), std::string::npos) << name;
    }
}

TEST_F(StatisticsExportTest, WithoutALoadedListNothingIsAsked) {
    RuntimeValue("ExcelName", "", true);
    saveAnswer = Path("never.html");
    EXPECT_EQ(ExportStatisticsTable(nullptr, table), -1);
    EXPECT_FALSE(std::filesystem::exists(Path("never.html")));
}

// The page in a real browser: both tables render (headless Chromium, when installed).
TEST_F(StatisticsExportTest, PageRendersInAHeadlessBrowser) {
    std::string browser;
    for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
        if (std::filesystem::exists(candidate))
            browser = candidate;
    if (browser.empty())
        GTEST_SKIP() << "no Chromium installed";
    // GBK texts: the page's own charset declaration must make the browser read them right.
    const std::string page = BuildStatisticsHtml(Table({Cp("项目"), "h1"}, {{Cp("班人数"), "1.5"}}),
                                                 Table({"n0", "n1"}, {{Cp("张三"), "x"}}));
    const std::string path = Path("page.html");
    WriteBytes(path, page);
    const std::string command =
        browser +
        " --headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking"
        " --disable-component-update --disable-sync --user-data-dir='" +
        Path("browser") + "' --dump-dom 'file://" + path + "' 2>/dev/null";
    const std::string dom = test_files::RunCommand(command);
    // The browser gives the document as UTF-8.
    EXPECT_NE(dom.find("班人数"), std::string::npos) << dom;
    EXPECT_NE(dom.find("张三"), std::string::npos) << dom;
    std::size_t tables = 0;
    for (std::size_t at = dom.find("<table"); at != std::string::npos; at = dom.find("<table", at + 1))
        ++tables;
    EXPECT_EQ(tables, 2u);
}

} // namespace
