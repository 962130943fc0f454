/*
 * Shared base of the two pinyin converters. The constructor fixes the custom file path and
 * prepares an empty map, and the derived constructors then fill both. Convert applies the custom
 * words first and then the table.
 */
#include "romanisation/pinyin_converter.h"

#include "foundation/text_store/romanisation.h"
#include "romanisation/table_loading.h"

CPinyinConverter::CPinyinConverter(std::string programDir, const std::string& fileName,
                                   std::size_t mapBuckets) {
    // The separator is added only when it is missing, so "dir" and "dir" plus separator give the
    // same path. An empty folder gives a path that starts with the separator.
    if (programDir.empty() || programDir.back() != textstore::kRomanisationPathSeparator[0])
        programDir += textstore::kRomanisationPathSeparator;
    m_customFilePath = programDir + fileName;
    PrepareTextMap(m_map, mapBuckets);
}

std::string CPinyinConverter::Convert(std::string text) const {
    return romanisation::ReplaceUnits(m_customWords.Apply(std::move(text)), m_map);
}
