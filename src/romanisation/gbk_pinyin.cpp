/*
 * Builds the GBK pinyin converter. The four embedded table parts fill the reading map of the base
 * class. In Simplified mode the custom file beside the program adds words that are replaced before
 * the table is applied. GbkToPinyin keeps one converter, built on its first call. Text-store
 * strings are converted from UTF-8 to GBK before use, because they are compared with GBK text and
 * written into a GBK file.
 */
#include "romanisation/gbk_pinyin.h"

#include "foundation/file_utils.h"
#include "foundation/language.h"
#include "foundation/program_info.h"
#include "foundation/text_store/romanisation.h"
#include "platform/codepage.h"
#include "romanisation/embedded_tables.h"
#include "romanisation/table_loading.h"

namespace {

constexpr std::size_t kPinyinMapBuckets = 25073;
constexpr int kPinyinTableParts = 4;

// Converts a UTF-8 literal into the GBK code page.
std::string Gbk(const char* utf8) {
    return platform::Utf8ToCodePage(utf8, platform::kCodePageGbk);
}

} // namespace

void FillPinyinTablePart(int part, CByteBuffer& buffer) {
    romanisation::FillBufferWithTable(buffer, romanisation::GbkPinyinTableText(part));
}

void LoadPinyinTable(CTextMap& map) {
    CByteBuffer buffer;
    // One buffer is refilled for each part. A code that appears in a later part overwrites the
    // reading from an earlier part.
    for (int part = 1; part <= kPinyinTableParts; ++part) {
        FillPinyinTablePart(part, buffer);
        romanisation::AddCodeReadingLines(buffer, map);
    }
}

CGbkPinyinConverter::CGbkPinyinConverter(std::string programDir, int languageMode)
    : CPinyinConverter(std::move(programDir), Gbk(textstore::kGbkCustomPinyinFileName), kPinyinMapBuckets) {
    LoadPinyinTable(m_map);

    // In any other mode no custom word is added, so only the table applies.
    if (languageMode == kLanguageSimplified) {
        if (FileExists(m_customFilePath)) {
            const std::string section = Gbk(textstore::kGbkCustomPinyinSection);
            // The same section name serves both to list the words and to read their values.
            m_customWords.ReadFile(m_customFilePath, section, section);
        } else {
            // The file just written is read from the next run on; this run uses its entry directly.
            WriteTextFile(m_customFilePath, Gbk(textstore::kGbkCustomPinyinDefaultContent), true);
            m_customWords.Add(Gbk(textstore::kGbkCustomPinyinBuiltInWord),
                              textstore::kGbkCustomPinyinBuiltInReading);
        }
    }
    // This runs in every mode, after the last Add, which Apply needs.
    m_customWords.SortWords();
}

std::string GbkToPinyin(std::string text) {
    static const CGbkPinyinConverter converter(GetProgramDir(), GetLanguageMode());
    return converter.Convert(std::move(text));
}
