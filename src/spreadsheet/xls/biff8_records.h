// BIFF8 record framing and the value encodings shared by the workbook and sheet records: record
// types, record splitting, Unicode strings (also when split over CONTINUE records), RK numbers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "spreadsheet/xls/xls_bytes.h"

namespace sheet::biff {

using bin::Bytes;

namespace rt {
inline constexpr std::uint16_t kFormula = 0x0006;
inline constexpr std::uint16_t kEof = 0x000A;
inline constexpr std::uint16_t kExternSheet = 0x0017;
inline constexpr std::uint16_t kName = 0x0018;
inline constexpr std::uint16_t kExternName = 0x0023;
inline constexpr std::uint16_t kFilePass = 0x002F;
inline constexpr std::uint16_t kFont = 0x0031;
inline constexpr std::uint16_t kContinue = 0x003C;
inline constexpr std::uint16_t kWindow1 = 0x003D;
inline constexpr std::uint16_t kCodePage = 0x0042;
inline constexpr std::uint16_t kDefColWidth = 0x0055;
inline constexpr std::uint16_t kColInfo = 0x007D;
inline constexpr std::uint16_t kBoundSheet = 0x0085;
inline constexpr std::uint16_t kPalette = 0x0092;
inline constexpr std::uint16_t kStandardWidth = 0x0099;
inline constexpr std::uint16_t kMulRk = 0x00BD;
inline constexpr std::uint16_t kMulBlank = 0x00BE;
inline constexpr std::uint16_t kRString = 0x00D6;
inline constexpr std::uint16_t kDbCell = 0x00D7;
inline constexpr std::uint16_t kXf = 0x00E0;
inline constexpr std::uint16_t kSst = 0x00FC;
inline constexpr std::uint16_t kLabelSst = 0x00FD;
inline constexpr std::uint16_t kExtSst = 0x00FF;
inline constexpr std::uint16_t kSupBook = 0x01AE;
inline constexpr std::uint16_t kRecalcId = 0x01C1;
inline constexpr std::uint16_t kDimensions = 0x0200;
inline constexpr std::uint16_t kBlank = 0x0201;
inline constexpr std::uint16_t kNumber = 0x0203;
inline constexpr std::uint16_t kLabel = 0x0204;
inline constexpr std::uint16_t kBoolErr = 0x0205;
inline constexpr std::uint16_t kString = 0x0207;
inline constexpr std::uint16_t kRow = 0x0208;
inline constexpr std::uint16_t kIndex = 0x020B;
inline constexpr std::uint16_t kArray = 0x0221;
inline constexpr std::uint16_t kDefaultRowHeight = 0x0225;
inline constexpr std::uint16_t kTable = 0x0236;
inline constexpr std::uint16_t kWindow2 = 0x023E;
inline constexpr std::uint16_t kRk = 0x027E;
inline constexpr std::uint16_t kShrFmla = 0x04BC;
inline constexpr std::uint16_t kBof = 0x0809;
} // namespace rt

// The largest record body a BIFF8 writer may emit; longer data goes on in CONTINUE records.
inline constexpr std::size_t kMaxRecordData = 8224;

struct Record {
    std::uint16_t type = 0;
    Bytes data;
};

// Appends the record with its four-byte header.
void AppendRecord(Bytes& out, const Record& record);
inline std::size_t RecordSize(const Record& record) {
    return 4 + record.data.size();
}

// Reads the record at offset and moves offset past it. Throws when the record runs past the end.
Record ReadRecord(std::span<const std::uint8_t> stream, std::size_t& offset);

// Reads consecutive byte runs as one sequence (a record and its CONTINUE records). Unicode characters
// that run into the next segment are preceded there by a fresh option byte, as BIFF8 stores them.
class SegmentReader {
public:
    explicit SegmentReader(std::vector<std::span<const std::uint8_t>> segments)
        : segments_(std::move(segments)) {}

    std::uint8_t Byte();
    std::uint16_t U16();
    std::uint32_t U32();
    Bytes Take(std::size_t n);
    std::u16string Chars(std::size_t count, bool wide);
    bool AtEnd();

private:
    bool Advance(); // moves to the next non-empty segment; false at the end
    std::vector<std::span<const std::uint8_t>> segments_;
    std::size_t segment_ = 0;
    std::size_t offset_ = 0;
};

// A string with two-byte length (XLUnicodeString) at offset in data; returns the characters and
// advances offset past it.
std::u16string ReadUnicodeString(std::span<const std::uint8_t> data, std::size_t& offset);
// A string with one-byte length (ShortXLUnicodeString).
std::u16string ReadShortUnicodeString(std::span<const std::uint8_t> data, std::size_t& offset);
// Writes an XLUnicodeString (two-byte length), 8-bit when every character fits.
void AppendUnicodeString(Bytes& out, const std::u16string& text);

double DecodeRk(std::uint32_t rk);

std::string Utf16ToUtf8(const std::u16string& text);
std::u16string Utf8ToUtf16(const std::string& text);

} // namespace sheet::biff
