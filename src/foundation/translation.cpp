#include "foundation/translation.h"

#include "foundation/language.h"
#include "foundation/ui_text_table.h"
#include "platform/codepage.h"

namespace {

TranslationMap BuildTable() {
    TranslationMap map;
    FillTranslationTable(map);
    return map;
}

// Built completely by the first caller (the initialisation of a function-local static is thread-safe);
// read-only afterwards.
TranslationMap& ProcessTable() {
    static TranslationMap table = BuildTable();
    return table;
}

} // namespace

std::string TranslateText(const std::string& key) {
    const TranslationMap& table = ProcessTable();
    const auto found = table.find(key);
    return found == table.end() ? key : found->second;
}

void SetTranslation(TranslationMap& map, const std::string& key, const std::string& text) {
    map.insert_or_assign(key, text);
}

void FillTranslationTable(TranslationMap& map) {
    const bool traditional = GetLanguageMode() == kLanguageTraditional;
    const int codePage = traditional ? platform::kCodePageBig5 : platform::kCodePageGbk;
    const std::vector<UiTextPair>& pairs = UiTextTable();
    map.reserve(map.size() + pairs.size());
    for (const UiTextPair& pair : pairs)
        SetTranslation(map, pair.key,
                       platform::Utf8ToCodePage(traditional ? pair.traditional : pair.simplified, codePage));
}

void RebuildTranslationTableForTesting() {
    ProcessTable() = BuildTable();
}
