// The user's custom word list: words of a custom pinyin file and the readings that replace them.
#pragma once

#include "foundation/number_list.h"
#include "foundation/text_list.h"

#include <string>

class CCustomWordList {
public:
    // Appends, in file order, every word of the file's section whose value is not empty. The words
    // are listed from keysSection and their values read from valuesSection (a word with an empty
    // value gets the empty value written back). A missing or unreadable file adds nothing.
    void ReadFile(const std::string& path, const std::string& keysSection, const std::string& valuesSection);
    void Add(const std::string& word, const std::string& reading);
    // Orders the words ascending (stable); call once all words are in.
    void SortWords();

    // Replaces every occurrence of each word by its reading, the greatest word first, so that a word
    // comes before every word that is a prefix of it and, of equal words, the later one wins.
    // Matches start only on character boundaries and never overlap.
    std::string Apply(std::string text) const;

    int GetCount() const { return m_words.GetSize(); }
    std::string GetWord(int i) const { return m_words.GetAt(i); }
    std::string GetReading(int i) const { return m_readings.GetAt(i); }

private:
    CTextList m_words;
    CTextList m_readings;
    CItemList m_order;
};
