// Lists in another encoding than the one they are read in: a list is read as its byte-order mark or first
// line says, in the system's code page otherwise, and where its column names are not found, or lines of it
// are not of that encoding while they are all of one other, the user is told which encoding it seems to be
// in and what to do. A list that reads, or is refused for a cause of its own, stays as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/list_encoding.h"
#include "exchange/list_readers.h"
#include "exchange_test_env.h"
#include "language_scope.h"
#include "placement/placement_model.h"
#include "platform/codepage.h"
#include "shell/model/result_list.h"

namespace {

using exchange_test::ExchangeTest;
using exchange_test::WriteBytes;

constexpr int kGbk = platform::kCodePageGbk;
constexpr int kBig5 = platform::kCodePageBig5;
constexpr char kSimplified[] = "0804";
constexpr char kTraditional[] = "0404";

std::string In(int codePage, const std::string& utf8) {
    return platform::Utf8ToCodePage(utf8, codePage);
}

// UTF-16 without a byte-order mark.
std::string Utf16(const std::string& utf8, bool bigEndian) {
    return Utf8ToListText(bigEndian ? ListTextForm::Utf16Be : ListTextForm::Utf16Le, utf8).substr(2);
}

// UTF-32 with its byte-order mark.
std::string Utf32(const std::string& utf8, bool bigEndian) {
    std::string out;
    const auto append = [&](char32_t code) {
        for (int k = 0; k < 4; ++k)
            out += static_cast<char>(code >> 8 * (bigEndian ? 3 - k : k) & 0xFF);
    };
    append(0xFEFF);
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? c : c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        append(code);
        i += length;
    }
    return out;
}

// Twenty students, one a line, in UTF-8.
std::string TwentyStudents() {
    std::string rows;
    for (int n = 1; n <= 20; ++n)
        rows += "学生" + std::to_string(n) + (n % 2 ? ",男," : ",女,") + std::to_string(60 + n) + "\r\n";
    return rows;
}

class ListToldEncoding : public ExchangeTest {
protected:
    struct Read {
        int result = -1;
        std::vector<std::string> messages; // UTF-8
        int students = 0;
        int skipped = 0;
    };

    // Reads a good list first (its students stay when the list is refused), then the list of bytes, both in
    // the language given.
    Read ReadAfterAGoodList(const char* langId, const std::string& name, const std::string& bytes) {
        LanguageScope scope(langId);
        const int codePage = platform::GetSystemCodePage();
        const std::string sex = codePage == kBig5 ? "性別" : "性别";
        WriteBytes(Path("good.csv"), "姓名," + sex + "\r\n王一,男\r\n王二,女\r\n");
        EXPECT_EQ(ReadTextList(Path("good.csv")), 0);
        EXPECT_EQ(thePlacementModel.m_nStudentCount, 2);
        ui = {};
        messages->Clear();
        WriteBytes(Path(name), bytes);
        Read read;
        read.result = ReadTextList(Path(name));
        for (const std::string& text : MessageTexts())
            read.messages.push_back(platform::CodePageToUtf8(text, codePage));
        read.students = thePlacementModel.m_nStudentCount;
        read.skipped = ui.skippedRows.GetSize();
        messages->Clear();
        return read;
    }
};

TEST_F(ListToldEncoding, AListInAnotherEncodingIsToldByItAndThePreviousListStays) {
    const std::string simplified = "姓名,性别,总分\r\n" + TwentyStudents();
    const std::string traditional = "姓名,性別,總分\r\n張三,男,80\r\n李四,女,90\r\n";
    // The advice that follows the encoding found in a list whose column names were not found.
    const auto header = [](const std::string& found, const std::string& readIn, bool big5) {
        return big5 ? "似乎是" + found + "編碼的,本程式按" + readIn +
                          "編碼讀取它,所以找不到「姓名」、「性別」欄.請用能選擇編碼的程式(如記事本、WPS表格、"
                          "LibreOffice)以" +
                          found + "編碼開啟它,另存為UTF-8編碼的檔案,再讀取."
                    : "似乎是" + found + "编码的,本程序按" + readIn +
                          "编码读取它,所以找不到“姓名”、“性别”列.请用能选择编码的程序(如记事本、WPS表格、"
                          "LibreOffice)以" +
                          found + "编码打开它,另存为UTF-8编码的文件,再读取.";
    };
    const struct {
        const char* what;
        const char* langId;
        const char* name;
        std::string bytes;
        std::string told; // after the path
    } cases[] = {
        {"a GBK list on a Traditional system", kTraditional, "gbk.csv", In(kGbk, simplified),
         header("GBK", "Big5", true)},
        {"a Big5 list on a Simplified system", kSimplified, "big5.csv", In(kBig5, traditional),
         header("Big5", "GBK", false)},
        {"a Big5 list on a system in another language", "0409", "big5_other.csv", In(kBig5, traditional),
         header("Big5", "GBK", false)},
        {"UTF-16 without a byte-order mark", kSimplified, "unicode.txt",
         Utf16("姓名\t性别\t总分\r\n张三\t男\t80\r\n", false), header("UTF-16LE", "GBK", false)},
        {"big-endian UTF-16 without a byte-order mark", kSimplified, "unicode_be.txt",
         Utf16("姓名\t性别\r\n张三\t男\r\n", true), header("UTF-16BE", "GBK", false)},
        // Its mark begins with UTF-16's: read as UTF-16, every character would come with a zero one.
        {"UTF-32 with its mark", kSimplified, "utf32.txt", Utf32("姓名\t性别\r\n张三\t男\r\n", false),
         "是UTF-32LE编码的,本程序不读这种编码.请用能选择编码的程序(如记事本、WPS表格、LibreOffice)打开它,"
         "另存为UTF-8编码的文件,再读取."},
        {"big-endian UTF-32 with its mark", kTraditional, "utf32_be.csv",
         Utf32("姓名,性別\r\n張三,男\r\n", true),
         "是UTF-32BE編碼的,本程式不讀這種編碼.請用能選擇編碼的程式(如記事本、WPS表格、LibreOffice)開啟它,"
         "另存為UTF-8編碼的檔案,再讀取."},
        {"a UTF-8 header over GBK rows", kSimplified, "mixed.csv",
         "姓名,性别,总分\r\n" + In(kGbk, TwentyStudents()),
         "的第1行是UTF-8编码的,第2,3,4,5,6...行却似乎是GBK编码的:一个名单只能用一种编码,"
         "否则这些行的学生无法读"
         "取.请把整个名单重新另存为同一种编码(如UTF-8)的文件,再读取."},
        {"a GBK list with UTF-8 rows", kSimplified, "mixed_gbk.csv",
         In(kGbk, "姓名,性别\r\n张三,男\r\n") + "李四,女\r\n" + In(kGbk, "王五,男\r\n") + "赵六,女\r\n",
         "的第1行是GBK编码的,第3,5行却似乎是UTF-8编码的:一个名单只能用一种编码,否则这些行的学生无法读取."
         "请把整"
         "个名单重新另存为同一种编码(如UTF-8)的文件,再读取."},
        // Rows of either code page are mostly made of the other's bytes as well: the encoding named is the
        // one they seem to be in, whichever the system's is.
        {"a UTF-8 header over Big5 rows on a Simplified system", kSimplified, "utf8_big5.csv",
         "姓名,性别\r\n" + In(kBig5, "張三,男\r\n李四,女\r\n"),
         "的第1行是UTF-8编码的,第2,3行却似乎是Big5编码的:一个名单只能用一种编码,否则这些行的学生无法读取."
         "请把整个名"
         "单重新另存为同一种编码(如UTF-8)的文件,再读取."},
        {"a UTF-8 header over GBK rows on a Traditional system", kTraditional, "utf8_gbk.csv",
         "姓名,性別\r\n" + In(kGbk, "张三,男\r\n李四,女\r\n"),
         "的第1行是UTF-8編碼的,第2,3行卻似乎是GBK編碼的:一個名單只能用一種編碼,否則這些行的學生無法讀取."
         "請把整個名單"
         "重新另存為同一種編碼(如UTF-8)的檔案,再讀取."},
        {"a UTF-8 list with a mark over Big5 rows", kTraditional, "mixed_big5.txt",
         "\xEF\xBB\xBF姓名\t性別\r\n" + In(kBig5, "張三\t男\r\n李四\t女\r\n"),
         "的第1行是UTF-8編碼的,第2,3行卻似乎是Big5編碼的:一個名單只能用一種編碼,否則這些行的學生無法讀取."
         "請把整個"
         "名單重新另存為同一種編碼(如UTF-8)的檔案,再讀取."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Read read = ReadAfterAGoodList(c.langId, c.name, c.bytes);
        EXPECT_EQ(read.result, -1);
        const std::string file = c.langId == kTraditional ? "檔案" : "文件";
        EXPECT_EQ(read.messages, std::vector<std::string>{file + Path(c.name) + c.told});
        EXPECT_EQ(read.students, 2);
        EXPECT_EQ(read.skipped, 0);
    }
}

// No guessing changes a read: a list that reads, or is refused for a cause of its own, reads as before.
TEST_F(ListToldEncoding, ListsThatReadOrAreRefusedForTheirOwnCauseStayAsTheyWere) {
    const struct {
        const char* what;
        const char* langId;
        const char* name;
        std::string bytes;
        int result;
        std::string message;
        int students;
        int skipped;
    } cases[] = {
        {"a list of plain ASCII", kSimplified, "ascii.csv", "Name,Sex\r\nTom,M\r\n", -1,
         "读取的文件中必须包含\"姓名\",\"性别\"列", 2, 0},
        {"a Simplified UTF-8 list on a Traditional system", kTraditional, "simplified.csv",
         "姓名,性别\r\n张三,男\r\n", -1, "讀取的檔案中必須包含\"姓名\",\"性別\"列", 2, 0},
        // A byte no code page has in a remark: the row reads, as every byte of a list in the code page does.
        {"a GBK list with a stray byte", kSimplified, "stray.csv",
         In(kGbk, "姓名,性别,备注\r\n张三,男,好\r\n") + "\xFF" + In(kGbk, "李四,女,\xFF\r\n"), 0, "", 2, 0},
        // The line in GBK and the line of Latin-1 are of no one encoding: both are told as unreadable rows.
        {"a UTF-8 list with a GBK line and a line of bad bytes", kSimplified, "bad.csv",
         "姓名,性别,备注\r\n" + In(kGbk, "张三,男,好\r\n") + "李四,女,\xE9t\xE9\r\n王五,男,好\r\n", 0, "", 1,
         2},
        {"a Big5 list on a Traditional system", kTraditional, "big5.csv",
         In(kBig5, "姓名,性別\r\n張三,男\r\n李四,女\r\n"), 0, "", 2, 0},
        {"a UTF-8 list on a Traditional system", kTraditional, "utf8.csv", "姓名,性別\r\n張三,男\r\n", 0, "",
         1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Read read = ReadAfterAGoodList(c.langId, c.name, c.bytes);
        EXPECT_EQ(read.result, c.result);
        EXPECT_EQ(read.messages,
                  c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        EXPECT_EQ(read.students, c.students);
        EXPECT_EQ(read.skipped, c.skipped);
    }
}

} // namespace
