#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <set>
#include <stdexcept>
#include <string>

#include "exchange/spreadsheet_error_text.h"
#include "foundation/language.h"
#include "foundation/translation.h"
#include "platform/codepage.h"
#include "platform/mbcs.h"
#include "spreadsheet/document/workbook_save.h"

namespace {

using sheet::SpreadsheetError;
using sheet::SpreadsheetErrorKind;

void UseLanguage(const char* langId) {
    setenv("VELDRIS_LANGID", langId, 1);
    ResetLanguageModeForTesting();
    RebuildTranslationTableForTesting();
}

// Whether a code page text holds a single-byte Latin letter (the second byte of a Chinese character does
// not count).
bool HoldsAsciiLetter(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = platform::CharLengthAt(text, at);
        const char c = text[at];
        if (length == 1 && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return true;
        at += length;
    }
    return false;
}

// Every kind of engine failure has its own text in both code pages, and the English detail never shows.
TEST(SpreadsheetErrorText, EveryKindHasItsOwnChineseTextInBothCodePages) {
    const SpreadsheetErrorKind kinds[] = {
        SpreadsheetErrorKind::Failed,
        SpreadsheetErrorKind::CannotOpen,
        SpreadsheetErrorKind::NotAWorkbook,
        SpreadsheetErrorKind::OlderFormat,
        SpreadsheetErrorKind::PasswordProtected,
        SpreadsheetErrorKind::TooLarge,
        SpreadsheetErrorKind::OutOfMemory,
        SpreadsheetErrorKind::Damaged,
        SpreadsheetErrorKind::CannotSave,
        SpreadsheetErrorKind::UnknownEncoding,
    };
    for (const char* langId : {"0804", "0404"}) {
        UseLanguage(langId);
        std::set<std::string> texts;
        for (const SpreadsheetErrorKind kind : kinds) {
            const std::string key = SpreadsheetErrorKey(kind);
            const std::string text = SpreadsheetErrorText(SpreadsheetError("English detail", kind));
            EXPECT_NE(text, key) << langId;
            EXPECT_FALSE(HoldsAsciiLetter(text)) << langId << " " << key;
            texts.insert(text);
        }
        EXPECT_EQ(texts.size(), std::size(kinds)) << langId << ": two kinds share a text";
    }
    UseLanguage("0804");
}

TEST(SpreadsheetErrorText, OtherErrorsAreSaidWithoutTheirDetail) {
    EXPECT_EQ(SpreadsheetErrorText(std::bad_alloc()),
              TranslateText(SpreadsheetErrorKey(SpreadsheetErrorKind::OutOfMemory)));
    EXPECT_EQ(SpreadsheetErrorText(std::runtime_error("English detail")),
              TranslateText(SpreadsheetErrorKey(SpreadsheetErrorKind::Failed)));
}

// A formula that cannot be computed is named with its sheet and cell, in the user's code page; a long
// formula is cut at a character, and a "%s" in a name is shown as it stands.
TEST(SpreadsheetErrorText, AFormulaThatCannotBeComputedIsNamed) {
    // Byte 200 falls inside 语 (bytes 199 to 201).
    const std::string longFormula = "CONCATENATE(\"" + std::string(186, 'A') + "语文成绩\")";
    const struct {
        const char* langId;
        int codePage;
        sheet::FormulaCellInfo where;
        std::string expected;
    } cases[] = {
        {"0804",
         platform::kCodePageGbk,
         {"第%s表", "AB12", "FOO(1)"},
         "工作表“第%s表”的单元格AB12中的公式无法计算:\r\n=FOO(1)\r\n"
         "请先用电子表格程序(如WPS Office、LibreOffice或Excel)打开这份名单并保存,然后再读取."},
        {"0404",
         platform::kCodePageBig5,
         {"成績", "C3", "'班級 信息'!A1+X"},
         "工作表「成績」的儲存格C3中的公式無法計算:\r\n='班級 信息'!A1+X\r\n"
         "請先用試算表程式(如WPS Office、LibreOffice或Excel)開啟這份名單並儲存,然後再讀取."},
        {"0804",
         platform::kCodePageGbk,
         {"S", "A1", longFormula},
         "工作表“S”的单元格A1中的公式无法计算:\r\n=" + longFormula.substr(0, 199) +
             "...\r\n请先用电子表格程序(如WPS Office、LibreOffice或Excel)打开这份名单并保存,然后再读取."},
        // Refused for what it costs once the list's formulas together cost more than the program computes.
        {"0804",
         platform::kCodePageGbk,
         {"名单", "E9", "SUMPRODUCT(($D$2:$D$30001>D9)*1)+1", true},
         "工作表“名单”的单元格E9中的公式没有计算:\r\n=SUMPRODUCT(($D$2:$D$30001>D9)*1)+1\r\n"
         "这份名单的公式合起来的计算量超过了本程序一次能计算的量,这个公式本身的计算量又很大."
         "请把这一列的公式换成不必每行都读整份名单的写法(如用RANK排名),或者先用电子表格程序打开这份名单,"
         "计算后保存,然后再读取."},
        {"0404",
         platform::kCodePageBig5,
         {"名單", "E9", "D9*2", true},
         "工作表「名單」的儲存格E9中的公式沒有計算:\r\n=D9*2\r\n"
         "這份名單的公式合起來的計算量超過了本程式一次能計算的量,這個公式本身的計算量又很大."
         "請把這一欄的公式換成不必每列都讀整份名單的寫法(如用RANK排名),或者先用試算表程式開啟這份名單,"
         "計算後儲存,然後再讀取."},
    };
    for (const auto& c : cases) {
        UseLanguage(c.langId);
        platform::SetSystemCodePage(c.codePage);
        const std::string text = SpreadsheetErrorText(SpreadsheetError("English detail", c.where));
        platform::SetSystemCodePage(platform::kCodePageGbk);
        EXPECT_EQ(text, platform::Utf8ToCodePage(c.expected, c.codePage)) << c.langId;
    }
    UseLanguage("0804");
}

// A failure that names a cell is said with its sheet and cell, each kind in its own words, in the user's
// code page and without the English detail (which names the part and the cause for the log); a damaged
// sheet that names no cell is said with its sheet.
TEST(SpreadsheetErrorText, ACellAFailureNamesIsSaid) {
    const struct {
        const char* langId;
        int codePage;
        SpreadsheetErrorKind kind;
        const char* cell;
        std::string expected;
    } cases[] = {
        {"0804", platform::kCodePageGbk, SpreadsheetErrorKind::Damaged, "C3",
         "工作簿已损坏:工作表“甲班”的单元格C3中的值无法读取."},
        {"0404", platform::kCodePageBig5, SpreadsheetErrorKind::Damaged, "C3",
         "活頁簿已損毀:工作表「甲班」的儲存格C3中的值無法讀取."},
        {"0804", platform::kCodePageGbk, SpreadsheetErrorKind::Damaged, "",
         "工作簿已损坏:工作表“甲班”无法读取."},
        {"0404", platform::kCodePageBig5, SpreadsheetErrorKind::Damaged, "",
         "活頁簿已損毀:工作表「甲班」無法讀取."},
        {"0804", platform::kCodePageGbk, SpreadsheetErrorKind::TextTooLong, "C3",
         "工作表“甲班”的单元格C3中的文字超过32767个字符,超出了电子表格单元格能容纳的长度,无法读取."},
    };
    for (const auto& c : cases) {
        UseLanguage(c.langId);
        platform::SetSystemCodePage(c.codePage);
        const std::string text = SpreadsheetErrorText(
            SpreadsheetError("the workbook package holds a damaged part (xl/worksheets/sheet1.xml: ...)",
                             c.kind, sheet::FormulaCellInfo{"甲班", c.cell, {}}));
        platform::SetSystemCodePage(platform::kCodePageGbk);
        EXPECT_EQ(text, platform::Utf8ToCodePage(c.expected, c.codePage)) << c.langId;
    }
    UseLanguage("0804");
}

// A part that the engine could not read is named in a line after the message, in the user's code page: the
// part and the line where its XML is not well-formed (after the sheet's message when it is a sheet's part),
// or the part and the encoding it is written in.
TEST(SpreadsheetErrorText, APartTheEngineCouldNotReadIsNamed) {
    const sheet::FormulaCellInfo sheetOnly{"名单", {}, {}};
    const struct {
        const char* langId;
        int codePage;
        SpreadsheetError error;
        std::string expected;
    } cases[] = {
        {"0804", platform::kCodePageGbk,
         SpreadsheetError("English detail", SpreadsheetErrorKind::UnknownEncoding,
                          sheet::XmlPartPlace{"xl/sharedStrings.xml", 1, "x-mac-chinesesimp"}),
         "工作簿中有一部分的编码本程序不认识,无法读取.\r\n(xl/sharedStrings.xml,编码:x-mac-chinesesimp)"},
        {"0404", platform::kCodePageBig5,
         SpreadsheetError("English detail", SpreadsheetErrorKind::UnknownEncoding,
                          sheet::XmlPartPlace{"xl/工作表.xml", 1, "x-big5"}),
         "活頁簿中有一部分的編碼本程式不認識,無法讀取.\r\n(xl/工作表.xml,編碼:x-big5)"},
        {"0804", platform::kCodePageGbk,
         SpreadsheetError("English detail", SpreadsheetErrorKind::Damaged,
                          sheet::XmlPartPlace{"xl/sharedStrings.xml", 4, {}}),
         "工作簿已损坏,无法读取.\r\n(xl/sharedStrings.xml,第4行)"},
        {"0404", platform::kCodePageBig5,
         SpreadsheetError("English detail", SpreadsheetErrorKind::Damaged,
                          sheet::XmlPartPlace{"xl/workbook.xml", 12, {}}),
         "活頁簿已損毀,無法讀取.\r\n(xl/workbook.xml,第12行)"},
        {"0804", platform::kCodePageGbk,
         SpreadsheetError("English detail", SpreadsheetErrorKind::Damaged,
                          sheet::XmlPartPlace{"xl/worksheets/sheet1.xml", 3, {}})
             .Retold("English detail in sheet 名单", &sheetOnly),
         "工作簿已损坏:工作表“名单”无法读取.\r\n(xl/worksheets/sheet1.xml,第3行)"},
    };
    for (const auto& c : cases) {
        UseLanguage(c.langId);
        platform::SetSystemCodePage(c.codePage);
        const std::string text = SpreadsheetErrorText(c.error);
        platform::SetSystemCodePage(platform::kCodePageGbk);
        EXPECT_EQ(text, platform::Utf8ToCodePage(c.expected, c.codePage)) << c.langId;
    }
    UseLanguage("0804");
}

// The engine's save error carries the cause of the failed write to the message, however the engine wraps
// it.
TEST(SpreadsheetErrorText, AWorkbookSaveIsToldByTheCauseOfItsWrite) {
    UseLanguage("0804");
    const sheet::FileSaveError error(platform::FileWriteError{platform::FileWriteError::Step::Write, ENOSPC});
    EXPECT_EQ(SpreadsheetErrorText(error), platform::Utf8ToCodePage("磁盘空间不足(或已用完磁盘配额)."));
}

} // namespace
