// Lists whose cells hold characters that the language's code page cannot hold (Big5 lacks 张, 刘 and 冯;
// GBK lacks 䶮, 㑇 and emoji): the list shows "?" for each, one message after the read says how many
// cells and names lost characters and in which rows, the name cells keep the file's characters for the
// same-name groups, and the copy keeps the file's own bytes. Text lists in UTF-8 and UTF-16, .xlsx and .xls
// workbooks alike.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/list_encoding.h"
#include "exchange/list_readers.h"
#include "exchange/result_export.h"
#include "exchange_test_env.h"
#include "foundation/runtime_store.h"
#include "language_scope.h"
#include "placement/placement_model.h"
#include "platform/codepage.h"
#include "shell/model/result_list.h"
#include "test_files.h"

namespace {

using exchange_test::ExchangeTest;
using exchange_test::ReadBytes;
using exchange_test::RunPython;
using exchange_test::WriteBytes;

struct Language {
    const char* name;
    const char* langId;
    int codePage;
    const char* sexHeader;
    // Three names the code page cannot hold whole, and one it can.
    const char* lostNames[3];
    const char* keptName;
    const char* message; // UTF-8
};

// Modes 1 and 3 (a system in another language) both use GBK and the simplified texts.
const char kSimplifiedMessage[] =
    "名单中有4个单元格含有本系统的语言无法显示的字符,这些字符显示为“?”,所在的行:2,3,4,5\r\n"
    "其中3个是姓名:找同名学生时,这些姓名按文件中原来的字比较,不按“?”比较.\r\n"
    "保存编班结果时,名单中的这些字符保持原样.";

const Language kLanguages[] = {
    {"traditional",
     "0404",
     platform::kCodePageBig5,
     "性別",
     {"张伟", "刘强", "冯军"},
     "李四",
     "名單中有4個儲存格含有本系統的語言無法顯示的字元,這些字元顯示為「?」,所在的行:2,3,4,5\r\n"
     "其中3個是姓名:找同名學生時,這些姓名按檔案中原來的字比較,不按「?」比較.\r\n"
     "儲存編班結果時,名單中的這些字元保持原樣."},
    {"simplified",
     "0804",
     platform::kCodePageGbk,
     "性别",
     {"王䶮", "王㑇", "陈\xF0\x9F\x98\x80"},
     "王?",
     kSimplifiedMessage},
    {"other",
     "0409",
     platform::kCodePageGbk,
     "性别",
     {"王䶮", "王㑇", "陈\xF0\x9F\x98\x80"},
     "王?",
     kSimplifiedMessage},
};

// Rows 2..4 hold the three names, row 5 a name the code page holds (a real "?" in GBK) and an emoji in
// the remark, row 6 nothing lost.
std::string ListText(const Language& language, char delimiter) {
    const std::string d(1, delimiter);
    std::string text = "姓名" + d + language.sexHeader + d + "附注\r\n";
    for (const char* name : language.lostNames)
        text += std::string(name) + d + "男" + d + "\r\n";
    text += std::string(language.keptName) + d + "女" + d + "\xF0\x9F\x98\x80\r\n";
    text += "王六" + d + "女" + d + "?\r\n";
    return text;
}

class LostCharacters : public ExchangeTest {
protected:
    // What a read leaves for the checks, taken before the language is switched back.
    struct Read {
        int result = -1;
        std::vector<std::string> messages;
        std::vector<std::string> names;
        std::vector<std::optional<std::string>> lostNames;
        std::string remark;
    };

    template <class Reader> Read ReadList(const Language& language, const std::string& path, Reader reader) {
        LanguageScope scoped(language.langId);
        Read read;
        read.result = reader(path);
        read.messages = MessageTexts();
        const CResultTable& list = GetResultList();
        for (int r = 0; r < list.GetItemCount(); ++r) {
            read.names.push_back(platform::CodePageToUtf8(list.GetItemText(r, 2), language.codePage));
            const std::optional<std::string_view> lost = thePlacementModel.m_lostNames.Find(r);
            read.lostNames.push_back(lost ? std::optional<std::string>(*lost) : std::nullopt);
        }
        read.remark = list.GetItemText(3, 4);
        messages->Clear();
        return read;
    }

    void ExpectTold(const Language& language, const Read& read) {
        ASSERT_EQ(read.result, 0);
        EXPECT_EQ(read.messages,
                  std::vector<std::string>{platform::Utf8ToCodePage(language.message, language.codePage)});
        ASSERT_EQ(read.names.size(), 5u);
        // The list shows "?" for each lost character, as every text of the program does.
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(read.names[r], platform::CodePageToUtf8(
                                         platform::Utf8ToCodePage(language.lostNames[r], language.codePage),
                                         language.codePage));
        EXPECT_EQ(read.names[3], language.keptName);
        EXPECT_EQ(read.remark, "?");
        // The three names keep texts of their own, by which they are compared; the others keep none.
        std::set<std::string> kept;
        for (int r = 0; r < 3; ++r) {
            ASSERT_TRUE(read.lostNames[r]) << r;
            EXPECT_EQ(platform::FourByteFormsAsQuestionMarks(*read.lostNames[r]),
                      platform::Utf8ToCodePage(language.lostNames[r], language.codePage));
            kept.insert(*read.lostNames[r]);
        }
        EXPECT_EQ(kept.size(), 3u);
        EXPECT_FALSE(read.lostNames[3]);
        EXPECT_FALSE(read.lostNames[4]);
    }
};

TEST_F(LostCharacters, TextListsInEveryUnicodeFormAreToldOnceAndKeepTheFileInTheCopy) {
    const struct {
        const char* name;
        ListTextForm form;
        char delimiter;
    } forms[] = {
        {"list.csv", ListTextForm::Utf8, ','},
        {"list.txt", ListTextForm::Utf8WithMark, '\t'},
        {"unicode.txt", ListTextForm::Utf16Le, '\t'},
        {"unicode_be.txt", ListTextForm::Utf16Be, '\t'},
    };
    for (const Language& language : kLanguages) {
        for (const auto& form : forms) {
            SCOPED_TRACE(std::string(language.name) + " " + form.name);
            ui = {};
            const std::string path = Path(form.name);
            const std::string bytes = Utf8ToListText(form.form, ListText(language, form.delimiter));
            WriteBytes(path, bytes);
            const Read read = ReadList(language, path, ReadTextList);
            ExpectTold(language, read);
            EXPECT_EQ(ui.settingFlows, 1);
            EXPECT_EQ(thePlacementModel.m_nStudentCount, 5);
            EXPECT_EQ(ReadBytes(RuntimeValue("ExcelCopy", "", false)), bytes);
        }
    }
}

// A list in the code page of the simplified modes may hold what GB18030 reads beyond GBK: four-byte
// characters (𠀀: 95 32 82 36) and double-byte codes that GBK leaves out (䶮: FE 9F; €: A2 E3). They read
// as a UTF-8 list with the same names reads them (€ is a character of the code page there): the cells
// that lose characters are told, the names keep the same texts for the same-name groups, and the copy
// with the classes keeps the file's bytes.
TEST_F(LostCharacters, GbkListsTellWhatGb18030ReadsBeyondGbkAsUtf8ListsDo) {
    const std::string gbk = test_files::Cp("姓名,性别,附注\r\n") + "\xFE\x9F" +
                            test_files::Cp("明,男,\r\n张") + "\x95\x32\x82\x36" + test_files::Cp(",男,\r\n") +
                            "\xA2\xE3" + test_files::Cp("李,女,\r\n王六,女,?\r\n");
    const std::string utf8 = "姓名,性别,附注\r\n䶮明,男,\r\n张𠀀,男,\r\n€李,女,\r\n王六,女,?\r\n";
    for (const Language& language : {kLanguages[1], kLanguages[2]}) {
        SCOPED_TRACE(language.name);
        WriteBytes(Path("utf8.csv"), utf8);
        const Read fromUtf8 = ReadList(language, Path("utf8.csv"), ReadTextList);
        WriteBytes(Path("gbk.csv"), gbk);
        const Read read = ReadList(language, Path("gbk.csv"), ReadTextList);
        ASSERT_EQ(read.result, 0);
        EXPECT_EQ(read.messages,
                  std::vector<std::string>{test_files::Cp(
                      "名单中有2个单元格含有本系统的语言无法显示的字符,这些字符显示为“?”,所在的行:2,3\r\n"
                      "其中2个是姓名:找同名学生时,这些姓名按文件中原来的字比较,不按“?”比较.\r\n"
                      "保存编班结果时,名单中的这些字符保持原样.")});
        EXPECT_EQ(read.messages, fromUtf8.messages);
        EXPECT_EQ(read.names, (std::vector<std::string>{"?明", "张?", "€李", "王六"}));
        EXPECT_EQ(read.lostNames, fromUtf8.lostNames);
        EXPECT_EQ(ReadBytes(RuntimeValue("ExcelCopy", "", false)), gbk);

        // The class column goes into the copy beside every byte of the file.
        thePlacementModel.m_nStudentCount = 4;
        thePlacementModel.m_studentRows.RemoveAll();
        for (int row = 0; row < 4; ++row)
            thePlacementModel.m_studentRows.Add(row);
        thePlacementModel.m_classOf = {0, 0, 0, 0};
        thePlacementModel.m_classNumbers.RemoveAll();
        thePlacementModel.m_classNumbers.Add(7);
        const std::string target = Path(std::string("classes_") + language.langId + ".csv");
        {
            LanguageScope scoped(language.langId);
            ASSERT_EQ(DispatchResultExport(nullptr, target), 0);
        }
        messages->Clear();
        std::string expected;
        const std::string values[] = {test_files::Cp("Veldris.Net_编班结果"), "7", "7", "7", "7"};
        std::size_t start = 0;
        for (const std::string& value : values) {
            const std::size_t end = gbk.find("\r\n", start);
            expected += gbk.substr(start, end - start) + "," + value + "\r\n";
            start = end + 2;
        }
        EXPECT_EQ(ReadBytes(target), expected);
    }
}

TEST_F(LostCharacters, WorkbookCellsAreToldAsTextListsAre) {
    for (const Language& language : kLanguages) {
        for (const char* kind : {"xlsx", "xls"}) {
            SCOPED_TRACE(std::string(language.name) + " " + kind);
            const std::string path = Path(std::string("list_") + language.langId + "." + kind);
            const std::string writer =
                std::string(kind) == "xlsx"
                    ? "import openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\n"
                      "for r, row in enumerate(rows):\n    ws.append(row)\nwb.save(sys.argv[1])\n"
                    : "import xlwt\nwb = xlwt.Workbook(encoding='utf-8')\nws = wb.add_sheet('list')\n"
                      "for r, row in enumerate(rows):\n    for c, v in enumerate(row):\n"
                      "        ws.write(r, c, v)\nwb.save(sys.argv[1])\n";
            ASSERT_EQ(
                RunPython("import sys\nrows = [line.split(',') for line in sys.argv[2].splitlines()]\n" +
                              writer,
                          {path, ListText(language, ',')}),
                "");
            const Read read = ReadList(language, path, ReadExcelList);
            ExpectTold(language, read);
        }
    }
}

// The header counts as row 1 and is no name; the message names the first five rows and marks the rest.
TEST_F(LostCharacters, TheMessageNamesTheFirstRowsAndCountsEveryCell) {
    std::string text = "姓名,性别,备注\xF0\x9F\x98\x80\r\n";
    for (int r = 0; r < 7; ++r)
        text += "张三,男,\xF0\x9F\x98\x80\xF0\x9F\x98\x80\r\n";
    text += "李四,女,\xF0\x9F\x98\x80\r\n";
    const std::string path = Path("remarks.csv");
    WriteBytes(path, text);
    const Read read = ReadList(kLanguages[1], path, ReadTextList);
    ASSERT_EQ(read.result, 0);
    EXPECT_EQ(
        read.messages,
        std::vector<std::string>{platform::Utf8ToCodePage(
            "名单中有9个单元格含有本系统的语言无法显示的字符,这些字符显示为“?”,所在的行:1,2,3,4,5...\r\n"
            "保存编班结果时,名单中的这些字符保持原样.")});
    EXPECT_TRUE(thePlacementModel.m_lostNames.IsEmpty());
    EXPECT_EQ(platform::CodePageToUtf8(thePlacementModel.m_columnNames.GetAt(2)), "备注?");
}

} // namespace
