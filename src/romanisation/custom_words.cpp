/*
 * Keeps custom words and their readings in two parallel lists, filled through ReadFile or Add.
 * SortWords records an ascending index order in m_order, and Apply walks that order from its end.
 * Apply sees only m_order, so SortWords has to run after the last word is added.
 */
#include "romanisation/custom_words.h"

#include "foundation/ini_utils.h"
#include "platform/mbcs.h"

void CCustomWordList::ReadFile(const std::string& path, const std::string& keysSection,
                               const std::string& valuesSection) {
    CTextList keys;
    GetIniSectionKeys(path, keysSection, keys);
    for (const std::string& word : keys) {
        const std::string reading = ReadIniString(path, valuesSection, word, "");
        // A word whose value reads as empty is left out of the list.
        if (!reading.empty())
            Add(word, reading);
    }
}

void CCustomWordList::Add(const std::string& word, const std::string& reading) {
    m_words.Add(word);
    m_readings.Add(reading);
}

void CCustomWordList::SortWords() {
    m_words.SortIndices(m_order);
}

std::string CCustomWordList::Apply(std::string text) const {
    // Walking the ascending order backwards handles "ab" before "a", so a longer word is replaced
    // before any word that is a prefix of it.
    for (int n = m_order.GetSize() - 1; n >= 0; --n) {
        const int index = static_cast<int>(m_order.GetAt(n));
        platform::MbcsReplaceAll(text, m_words.GetAt(index), m_readings.GetAt(index));
    }
    return text;
}
