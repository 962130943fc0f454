/*
 * Converts GBK to Big5 by loading the embedded four-byte records into a map of two-byte strings.
 * Text then passes through ReplaceUnits with that map. The map is built once, on the first
 * GbkToBig5 call.
 */
#include "romanisation/gbk_big5.h"

#include "romanisation/embedded_tables.h"
#include "romanisation/table_loading.h"

namespace {

constexpr std::size_t kGbkBig5MapBuckets = 18367;
constexpr int kRecordSize = 4;

} // namespace

void FillGbkBig5Table(CByteBuffer& buffer) {
    romanisation::FillBufferWithTable(buffer, romanisation::GbkBig5Records());
}

void LoadGbkBig5Table(CTextMap& map) {
    CByteBuffer buffer;
    FillGbkBig5Table(buffer);
    if (buffer.m_pData == nullptr)
        return;
    const char* bytes = reinterpret_cast<const char*>(buffer.m_pData);
    // Each record gives a key from its first two bytes and a value from its last two. A later
    // record with the same GBK code overwrites the earlier one.
    for (int i = 0; i + kRecordSize <= buffer.GetLength(); i += kRecordSize)
        map[std::string(bytes + i, 2)] = std::string(bytes + i + 2, 2);
}

std::string GbkToBig5(std::string text) {
    static const CTextMap map = [] {
        CTextMap table;
        PrepareTextMap(table, kGbkBig5MapBuckets);
        LoadGbkBig5Table(table);
        return table;
    }();
    return romanisation::ReplaceUnits(text, map);
}
