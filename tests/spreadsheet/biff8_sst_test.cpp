// The shared-string table: strings split over CONTINUE records (with the 8-bit / 16-bit switch at the
// split), rich-text runs and phonetic blocks, and writing a table that needs several records.
#include <gtest/gtest.h>

#include "spreadsheet/xls/biff8_sst.h"

namespace sheet::biff {
namespace {

Bytes Utf16Bytes(const std::u16string& s) {
    Bytes b;
    for (char16_t c : s)
        bin::Add16(b, c);
    return b;
}

void Append(Bytes& to, const Bytes& more) {
    to.insert(to.end(), more.begin(), more.end());
}

SharedStringTable ParseRecords(const std::vector<Record>& records) {
    std::vector<const Bytes*> segments;
    for (const Record& r : records)
        if (r.type == rt::kSst || r.type == rt::kContinue)
            segments.push_back(&r.data);
    return SharedStringTable::Parse(segments);
}

TEST(SharedStringTable, ReadsStringsSplitOverContinueRecords) {
    // SST: "a" of the 8-bit string "a中" with one run and a phonetic block; the CONTINUE switches to
    // 16-bit characters for "中", then carries the run and half of the phonetic block; the next CONTINUE
    // the rest of it and a 16-bit string and an empty one.
    Bytes sst, first, second;
    bin::Add32(sst, 3);
    bin::Add32(sst, 3);
    bin::Add16(sst, 2);
    bin::Add8(sst, 0x0C); // 8-bit, rich, phonetic
    bin::Add16(sst, 1);
    bin::Add32(sst, 6);
    bin::Add8(sst, 'a');
    bin::Add8(first, 0x01); // the rest is 16-bit
    Append(first, Utf16Bytes(u"中"));
    Append(first, {1, 0, 5, 0});       // run: from character 1, font 5
    Append(first, {0xAA, 0xBB, 0xCC}); // phonetic, first half
    Append(second, {0xDD, 0xEE, 0xFF});
    bin::Add16(second, 2);
    bin::Add8(second, 0x01);
    Append(second, Utf16Bytes(u"文字"));
    bin::Add16(second, 0);
    bin::Add8(second, 0x00);

    const SharedStringTable table = SharedStringTable::Parse({&sst, &first, &second});
    ASSERT_EQ(table.Count(), 3u);
    EXPECT_EQ(table.At(0).text, u"a中");
    EXPECT_EQ(table.At(0).runs, (Bytes{1, 0, 5, 0}));
    EXPECT_EQ(table.At(0).phonetic, (Bytes{0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));
    EXPECT_EQ(table.At(1).text, u"文字");
    EXPECT_EQ(table.At(2).text, u"");
    EXPECT_THROW(table.At(3), SpreadsheetError);

    // Written back, the runs and the phonetic block stay with their string.
    const SharedStringTable again = ParseRecords(table.Serialize(0));
    ASSERT_EQ(again.Count(), 3u);
    EXPECT_EQ(again.At(0).runs, table.At(0).runs);
    EXPECT_EQ(again.At(0).phonetic, table.At(0).phonetic);
    EXPECT_EQ(again.At(1).text, u"文字");
}

TEST(SharedStringTable, DamagedTablesThrow) {
    const std::vector<Bytes> cases = {
        {3, 0, 0, 0, 9, 0, 0, 0},                                          // counts nine strings, holds none
        {1, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 'a', 'b'},                       // five characters, two present
        {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0x04, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}, // huge phonetic block
        {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},                              // a count no table can hold
    };
    for (const Bytes& sst : cases)
        EXPECT_THROW(SharedStringTable::Parse({&sst}), SpreadsheetError);
}

TEST(SharedStringTable, WritesLargeTablesInRecordsWithinTheLimitAndIndexesThem) {
    SharedStringTable table;
    std::u16string wide(9000, u'字'); // longer than a record: split with the option byte repeated
    std::vector<std::u16string> texts;
    for (int i = 0; i < 2000; ++i) {
        std::u16string number;
        for (char c : std::to_string(i))
            number.push_back(static_cast<char16_t>(c));
        texts.push_back(u"名字" + number + std::u16string(i % 37, u'x'));
    }
    texts.push_back(wide);
    texts.push_back(std::u16string(9000, u'a'));
    for (const auto& t : texts)
        table.Add(t);
    EXPECT_EQ(table.Add(u"名字0"), 0u); // an existing text is not added twice

    const std::size_t position = 1000;
    const std::vector<Record> records = table.Serialize(position);
    ASSERT_GT(records.size(), 3u);
    EXPECT_EQ(records.front().type, rt::kSst);
    EXPECT_EQ(records.back().type, rt::kExtSst);
    for (const Record& r : records)
        EXPECT_LE(r.data.size(), kMaxRecordData);

    const SharedStringTable again = ParseRecords(records);
    ASSERT_EQ(again.Count(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(again.At(i).text, texts[i]) << i;

    // The index: at most 128 buckets; each points at the start of its first string in the stream.
    const Bytes& ext = records.back().data;
    const std::size_t perBucket = bin::U16(ext, 0);
    const std::size_t buckets = (ext.size() - 2) / 8;
    EXPECT_LE(buckets, 128u);
    EXPECT_EQ(buckets, (texts.size() + perBucket - 1) / perBucket);
    Bytes stream(position, 0);
    for (const Record& r : records)
        AppendRecord(stream, r);
    for (std::size_t b = 0; b < buckets; ++b) {
        const std::size_t at = bin::U32(ext, 2 + 8 * b);
        const std::u16string& text = texts[b * perBucket];
        ASSERT_EQ(bin::U16(stream, at), text.size()) << "bucket " << b;
    }
}

} // namespace
} // namespace sheet::biff
