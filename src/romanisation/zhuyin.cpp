#include "romanisation/zhuyin.h"

#include "foundation/byte_buffer.h"
#include "platform/codepage.h"
#include "romanisation/embedded_tables.h"
#include "romanisation/table_loading.h"

#include <cstring>

namespace {

constexpr std::size_t kZhuyinMapBuckets = 499;

} // namespace

void FillZhuyinMap(CTextMap& map) {
    romanisation::ForEachPairLine(romanisation::ZhuyinPairsText(),
                                  [&map](const std::string& syllable, const std::string& zhuyin) {
                                      map[syllable] = platform::Utf8ToCodePage(zhuyin);
                                  });
}

std::string LookupZhuyin(const std::string& syllable) {
    static const CTextMap map = [] {
        CTextMap table;
        PrepareTextMap(table, kZhuyinMapBuckets);
        FillZhuyinMap(table);
        return table;
    }();
    const auto hit = map.find(syllable);
    return hit != map.end() ? hit->second : std::string();
}

std::string Big5ToZhuyin(const CBig5PinyinConverter& pinyin, const std::string& text) {
    CByteBuffer work;
    if (work.SetLength(static_cast<int>(text.size())) < 0)
        return text;
    std::memcpy(work.m_pData, text.data(), text.size());

    std::string result;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char byte = work.m_pData[i];
        if (byte < 0x80 || i + 1 == n) {
            result += static_cast<char>(byte);
            ++i;
            continue;
        }
        const std::string character(reinterpret_cast<const char*>(work.m_pData + i), 2);
        const std::string reading = pinyin.Convert(character);
        const std::string zhuyin = reading.empty() ? std::string() : LookupZhuyin(reading);
        result += zhuyin.empty() ? character : zhuyin;
        i += 2;
    }
    return result;
}

std::string Big5ToZhuyin(std::string text) {
    return Big5ToZhuyin(ProcessBig5PinyinConverter(), text);
}

std::string PinyinToZhuyin(std::string text) {
    // Pieces begin at every capital letter A to Z that is a character of its own. The walk goes by
    // characters like the converters: a byte of 0x80 or above takes the next byte with it, so the
    // second byte of a two-byte character (often a letter in Big5) never starts a piece.
    std::string result;
    std::size_t begin = 0;
    const auto flush = [&](std::size_t end) {
        if (end == begin)
            return;
        const std::string piece = text.substr(begin, end - begin);
        const std::string zhuyin = LookupZhuyin(piece);
        result += zhuyin.empty() ? piece : zhuyin;
        begin = end;
    };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            i += 2;
            continue;
        }
        if (byte >= 'A' && byte <= 'Z')
            flush(i);
        ++i;
    }
    flush(text.size());
    return result;
}
