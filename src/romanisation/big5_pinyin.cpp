#include "romanisation/big5_pinyin.h"

#include "foundation/file_utils.h"
#include "foundation/language.h"
#include "foundation/program_info.h"
#include "foundation/text_store/romanisation.h"
#include "foundation/translation.h"
#include "romanisation/embedded_tables.h"
#include "romanisation/table_loading.h"

namespace {

constexpr std::size_t kBig5PinyinMapBuckets = 15583;

} // namespace

void FillBig5PinyinTablePart1(CByteBuffer& buffer) {
    romanisation::FillBufferWithTable(buffer, romanisation::Big5PinyinTableText(1));
}

void FillBig5PinyinTablePart2(CByteBuffer& buffer) {
    romanisation::FillBufferWithTable(buffer, romanisation::Big5PinyinTableText(2));
}

void LoadBig5PinyinTable(CTextMap& map) {
    CByteBuffer buffer;
    FillBig5PinyinTablePart1(buffer);
    romanisation::AddCodeReadingLines(buffer, map);
    FillBig5PinyinTablePart2(buffer);
    romanisation::AddCodeReadingLines(buffer, map);
}

CustomPinyinFileTexts TranslatedCustomPinyinFileTexts() {
    CustomPinyinFileTexts texts;
    texts.fileName = TranslateText(textstore::kBig5CustomPinyinFileNameKey);
    texts.keysSection = TranslateText(textstore::kBig5CustomPinyinSectionKey);
    texts.valuesSection = TranslateText(textstore::kBig5CustomPinyinSectionKey);
    texts.defaultContent =
        TranslateText(textstore::kBig5CustomPinyinHeaderKey) + textstore::kBig5CustomPinyinLineBreak +
        TranslateText(textstore::kBig5CustomPinyinNoteKey) + textstore::kBig5CustomPinyinLineBreak +
        TranslateText(textstore::kBig5CustomPinyinDefaultEntryKey);
    return texts;
}

CBig5PinyinConverter::CBig5PinyinConverter(std::string programDir, int languageMode,
                                           const CustomPinyinFileTexts& texts)
    : CPinyinConverter(std::move(programDir), texts.fileName, kBig5PinyinMapBuckets) {
    LoadBig5PinyinTable(m_map);
    if (languageMode == kLanguageTraditional) {
        // A missing file is written and then read back like an existing one.
        if (!FileExists(m_customFilePath))
            WriteTextFile(m_customFilePath, texts.defaultContent, true);
        m_customWords.ReadFile(m_customFilePath, texts.keysSection, texts.valuesSection);
    }
    m_customWords.SortWords();
}

const CBig5PinyinConverter& ProcessBig5PinyinConverter() {
    static const CBig5PinyinConverter converter(GetProgramDir(), GetLanguageMode(),
                                                GetLanguageMode() == kLanguageTraditional
                                                    ? TranslatedCustomPinyinFileTexts()
                                                    : CustomPinyinFileTexts{});
    return converter;
}

std::string Big5ToPinyin(std::string text) {
    return ProcessBig5PinyinConverter().Convert(std::move(text));
}
