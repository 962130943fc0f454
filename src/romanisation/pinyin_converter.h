// What the GBK and the Big5 pinyin converters share: a table of readings, the custom words of a custom file
// beside the program, and the conversion through both.
#pragma once

#include <cstddef>
#include <string>

#include "romanisation/custom_words.h"
#include "romanisation/text_map.h"

class CPinyinConverter {
public:
    // Custom words replaced first, then every character of the table by its reading; other bytes and
    // characters are copied.
    std::string Convert(std::string text) const;
    const CCustomWordList& GetCustomWords() const { return m_customWords; }
    // Path of the custom file, whether or not it is used.
    const std::string& GetCustomFilePath() const { return m_customFilePath; }

protected:
    // An empty map of the given buckets, and the custom file fileName in the folder programDir.
    CPinyinConverter(std::string programDir, const std::string& fileName, std::size_t mapBuckets);

    CTextMap m_map;
    CCustomWordList m_customWords;
    std::string m_customFilePath;
};
