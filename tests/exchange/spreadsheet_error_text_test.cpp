#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <set>
#include <stdexcept>
#include <string>

#include "exchange/spreadsheet_error_text.h"
#include "foundation/language.h"
#include "foundation/translation.h"
#include "platform/mbcs.h"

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

} // namespace
