/*
 * Converts Big5 text to Cantonese readings through tables built once, on first use. An index maps
 * each two-byte code to its ordinal in the embedded code list, and that ordinal selects a 24-byte
 * reading record. A separate map holds alternative-scheme syllables and is built on the first
 * alternative lookup. Tables() builds the index and the records together, and Big5ToCantonese
 * walks the text character by character, taking the first slot of each found record. The work
 * buffer belongs to the shared tables, so it keeps its size from one call to the next.
 */
#include "romanisation/cantonese.h"

#include "romanisation/embedded_tables.h"
#include "romanisation/table_loading.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int kIndexEntries = 65536;
constexpr std::size_t kAltMapBuckets = 757;

struct CantoneseTables {
    CByteBuffer index;
    CByteBuffer readings;
    CByteBuffer work;
    bool usable = false;
};

CantoneseTables& Tables() {
    static CantoneseTables tables = [] {
        CantoneseTables built;
        BuildBig5OrdinalTable(built.index);
        FillCantoneseTable(built.readings);
        // The index counts as usable only when it reached its full 65,536 × 4 = 262,144 bytes.
        // Otherwise Big5ToCantonese treats every non-ASCII character as unlisted and copies it
        // unchanged.
        built.usable = built.index.GetLength() == kIndexEntries * 4;
        return built;
    }();
    return tables;
}

std::int32_t Ordinal(const CByteBuffer& index, unsigned lead, unsigned trail) {
    std::int32_t ordinal;
    // The entry's byte offset is (lead + 256 × trail) × 4; for lead 0xA4 and trail 0x40 that is
    // (164 + 16,384) × 4 = 66,192. memcpy reads the int32 without needing alignment.
    std::memcpy(&ordinal, index.m_pData + (lead + 256 * trail) * 4, sizeof ordinal);
    return ordinal;
}

} // namespace

void BuildBig5OrdinalTable(CByteBuffer& index) {
    CByteBuffer codes;
    romanisation::FillBufferWithTable(codes, romanisation::CantoneseCodeList());
    if (index.SetLength(kIndexEntries * 4) < 0)
        return;
    // Every entry starts as -1, so any code absent from the list reads as having no reading.
    const std::int32_t none = -1;
    for (int entry = 0; entry < kIndexEntries; ++entry)
        std::memcpy(index.m_pData + entry * 4, &none, sizeof none);
    // The list ends with two zero bytes (and the fill pads to four); no code holds a zero byte.
    const int count = (static_cast<int>(romanisation::CantoneseCodeList().size) - 2) / 2;
    // k is both the loop counter and the ordinal stored. The loop stops early when the code buffer
    // could not be filled or is shorter than the count expects.
    for (std::int32_t k = 0; k < count && codes.m_pData != nullptr && 2 * k + 1 < codes.GetLength(); ++k) {
        const unsigned lead = codes.m_pData[2 * k];
        const unsigned trail = codes.m_pData[2 * k + 1];
        // When the same code appears twice in the list, the later ordinal overwrites the earlier
        // one.
        std::memcpy(index.m_pData + (lead + 256 * trail) * 4, &k, sizeof k);
    }
}

void FillCantoneseTable(CByteBuffer& buffer) {
    romanisation::FillBufferWithTable(buffer, romanisation::CantoneseReadingRecords());
}

void FillCantoneseAltMap(CTextMap& map) {
    romanisation::ForEachPairLine(
        romanisation::CantoneseAltPairsText(),
        [&map](const std::string& main, const std::string& alt) { map[main] = alt; });
}

std::string LookupCantoneseAlt(const std::string& syllable) {
    // Built on the first call with 757 buckets, then kept for the process.
    static const CTextMap map = [] {
        CTextMap table;
        PrepareTextMap(table, kAltMapBuckets);
        FillCantoneseAltMap(table);
        return table;
    }();
    const auto hit = map.find(syllable);
    // A syllable without an alternative form is returned as it came in.
    return hit != map.end() ? hit->second : syllable;
}

std::string Big5ToCantonese(std::string text, bool alternative) {
    CantoneseTables& tables = Tables();
    const int n = static_cast<int>(text.size());
    // The work buffer keeps the largest size a call has needed.
    if (tables.work.GetLength() < n + 1 && tables.work.SetLength(n + 1) < 0)
        return text;
    // The copy takes n + 1 bytes, so the string's terminating zero is included.
    std::memcpy(tables.work.m_pData, text.c_str(), static_cast<std::size_t>(n) + 1);
    const unsigned char* bytes = tables.work.m_pData;
    // Records are 24 bytes each, so an ordinal at or beyond this count has no record and its
    // character is copied unchanged.
    const int records = tables.readings.GetLength() / kCantoneseRecordSize;

    std::string result;
    for (int i = 0; i < n;) {
        if (bytes[i] < 0x80) {
            result += static_cast<char>(bytes[i]);
            ++i;
            continue;
        }
        // A lead byte at the end meets the terminating zero, which no listed code has as trail byte.
        const std::int32_t ordinal = tables.usable ? Ordinal(tables.index, bytes[i], bytes[i + 1]) : -1;
        if (ordinal < 0 || ordinal >= records) {
            // An unlisted character is copied as two bytes, or as one byte when it is the last
            // byte of the text.
            result.append(reinterpret_cast<const char*>(bytes + i), i + 1 < n ? 2 : 1);
        } else {
            const char* slot = reinterpret_cast<const char*>(tables.readings.m_pData) +
                               static_cast<std::size_t>(ordinal) * kCantoneseRecordSize;
            // Only the first of the four slots is used. strnlen stops at six bytes even when the
            // slot has no zero, and an all-zero slot gives an empty reading.
            const std::string reading(slot, strnlen(slot, kCantoneseSlotSize));
            result += alternative ? LookupCantoneseAlt(reading) : reading;
        }
        // Adding 2 at a final lone byte moves i past n, which ends the loop.
        i += 2;
    }
    return result;
}
