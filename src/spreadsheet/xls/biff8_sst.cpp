// Shared-string table reading and writing.
#include "spreadsheet/xls/biff8_sst.h"

#include <algorithm>
#include <string>

namespace sheet::biff {

// Reads the segments as one byte sequence: the total reference count, the count of unique strings,
// and then for each string a character count, a flag byte, a run count when flag 0x08 is set, a
// phonetic byte count when flag 0x04 is set, the characters (two bytes each when flag 0x01 is
// set), and finally the runs and phonetic bytes, which are kept unread.
SharedStringTable SharedStringTable::Parse(const std::vector<const Bytes*>& segments) {
    std::vector<std::span<const std::uint8_t>> spans;
    for (const Bytes* s : segments)
        spans.emplace_back(*s);
    SegmentReader in(std::move(spans));
    SharedStringTable table;
    table.totalReferences_ = in.U32();
    const std::uint32_t unique = in.U32();
    // Each string takes at least three bytes; a count beyond the data is damage, not a reason to reserve.
    std::size_t available = 0;
    for (const Bytes* s : segments)
        available += s->size();
    // Example: segments with 30 bytes in all can hold at most 10 strings, so a count of 11 is
    // refused before reserve would allocate room for it.
    if (unique > available / 3)
        bin::Damaged("the shared-string table counts " + std::to_string(unique) + " strings, more than its " +
                     std::to_string(available) + " bytes hold");
    table.strings_.reserve(unique);
    for (std::uint32_t i = 0; i < unique; ++i) {
        SharedString s;
        const std::uint16_t count = in.U16();
        const std::uint8_t flags = in.Byte();
        const std::uint16_t runs = (flags & 0x08) ? in.U16() : 0;
        const std::uint32_t phonetic = (flags & 0x04) ? in.U32() : 0;
        // The phonetic size is a 32-bit field, so it is checked against the table's byte count
        // before Take is asked for that much. The run bytes need no such check, because at most
        // 65535 runs of 4 bytes fit in a size_t.
        if (phonetic > available)
            bin::Damaged("shared string " + std::to_string(i) + " is longer than the table");
        s.text = in.Chars(count, (flags & 0x01) != 0);
        s.runs = in.Take(static_cast<std::size_t>(runs) * 4);
        s.phonetic = in.Take(phonetic);
        table.strings_.push_back(std::move(s));
    }
    return table;
}

const SharedString& SharedStringTable::At(std::size_t index) const {
    if (index >= strings_.size())
        bin::Damaged("a cell refers to shared string " + std::to_string(index) + ", but the table holds " +
                     std::to_string(strings_.size()));
    return strings_[index];
}

std::uint32_t SharedStringTable::Add(const std::u16string& text) {
    // The index is built on the first call, from strings that have no runs and no phonetic data. A
    // plain text is therefore never matched to a rich-text entry, and for duplicate texts emplace
    // keeps the first index.
    if (lookup_.empty())
        for (std::size_t i = 0; i < strings_.size(); ++i)
            if (strings_[i].runs.empty() && strings_[i].phonetic.empty())
                lookup_.emplace(strings_[i].text, static_cast<std::uint32_t>(i));
    if (auto it = lookup_.find(text); it != lookup_.end())
        return it->second;
    const auto index = static_cast<std::uint32_t>(strings_.size());
    strings_.push_back({text, {}, {}});
    lookup_.emplace(text, index);
    return index;
}

// The table is rebuilt from strings_, and CONTINUE records are opened whenever the current record
// is full. Stream positions of bucket starts are collected into EXTSST along the way, so
// `position` must be where the SST record will actually land.
std::vector<Record> SharedStringTable::Serialize(std::size_t position) const {
    std::vector<Record> records(1);
    records[0].type = rt::kSst;
    // A negative running total is written as 0.
    bin::Add32(records[0].data, static_cast<std::uint32_t>(std::max<std::int64_t>(totalReferences_, 0)));
    bin::Add32(records[0].data, static_cast<std::uint32_t>(strings_.size()));

    // Each EXTSST bucket holds at least 8 strings, and more when that keeps the count near 128
    // buckets. For example, 2000 strings give (2000+127)/128 = 16 per bucket, while 500 strings
    // give 8.
    const std::size_t perBucket = std::max<std::size_t>(8, (strings_.size() + 127) / 128);
    Record ext{rt::kExtSst, {}};
    bin::Add16(ext.data, static_cast<std::uint16_t>(perBucket));

    std::size_t recordStart = position; // stream position of the current record's header
    auto room = [&] { return kMaxRecordData - records.back().data.size(); };
    // Moves recordStart past the record just filled, by its written size, so it stays the absolute
    // position of the new CONTINUE.
    auto next = [&] {
        recordStart += RecordSize(records.back());
        records.push_back({rt::kContinue, {}});
    };
    for (std::size_t i = 0; i < strings_.size(); ++i) {
        const SharedString& s = strings_[i];
        // A string is written with two-byte characters only when one of its characters is above
        // 0xFF. Otherwise one byte per character is used, whatever form the string had when it was
        // read.
        const bool wide = std::any_of(s.text.begin(), s.text.end(), [](char16_t c) { return c > 0xFF; });
        const std::size_t header = 3 + (s.runs.empty() ? 0 : 2) + (s.phonetic.empty() ? 0 : 4);
        // A string's header and its first character must share a record, so a string never begins
        // in a record that cannot hold both.
        if (room() < header + (wide ? 2 : 1))
            next();
        // Each bucket's first string gets its absolute position and its offset from the start of
        // the record header (4 bytes plus the data already written), followed by a zero. Example:
        // a string starting 10 data bytes in gives 14.
        if (i % perBucket == 0) {
            const std::size_t inRecord = 4 + records.back().data.size();
            bin::Add32(ext.data, static_cast<std::uint32_t>(recordStart + inRecord));
            bin::Add16(ext.data, static_cast<std::uint16_t>(inRecord));
            bin::Add16(ext.data, 0);
        }
        Bytes& d = records.back().data;
        bin::Add16(d, static_cast<std::uint16_t>(s.text.size()));
        bin::Add8(d, static_cast<std::uint8_t>((wide ? 0x01 : 0) | (s.runs.empty() ? 0 : 0x08) |
                                               (s.phonetic.empty() ? 0 : 0x04)));
        if (!s.runs.empty())
            bin::Add16(d, static_cast<std::uint16_t>(s.runs.size() / 4));
        if (!s.phonetic.empty())
            bin::Add32(d, static_cast<std::uint32_t>(s.phonetic.size()));
        for (std::size_t c = 0; c < s.text.size();) {
            std::size_t fit = room() / (wide ? 2 : 1);
            // When the record is full, a CONTINUE is opened and it begins with a flag byte that
            // repeats the string's width before the remaining characters.
            if (fit == 0) {
                next();
                bin::Add8(records.back().data, wide ? 1 : 0); // the characters go on here
                continue;
            }
            Bytes& out = records.back().data;
            for (; fit > 0 && c < s.text.size(); --fit, ++c) {
                if (wide)
                    bin::Add16(out, s.text[c]);
                else
                    bin::Add8(out, static_cast<std::uint8_t>(s.text[c]));
            }
        }
        // Runs are moved in whole 4-byte units, so a run never straddles two records.
        for (std::size_t r = 0; r < s.runs.size(); r += 4) {
            if (room() < 4)
                next();
            records.back().data.insert(records.back().data.end(), s.runs.begin() + r,
                                       s.runs.begin() + std::min(r + 4, s.runs.size()));
        }
        // Phonetic bytes may be split at any byte.
        for (std::size_t p = 0; p < s.phonetic.size();) {
            if (room() == 0)
                next();
            const std::size_t take = std::min(room(), s.phonetic.size() - p);
            records.back().data.insert(records.back().data.end(), s.phonetic.begin() + p,
                                       s.phonetic.begin() + p + take);
            p += take;
        }
    }
    // EXTSST goes after the last SST or CONTINUE record.
    records.push_back(std::move(ext));
    return records;
}

} // namespace sheet::biff
