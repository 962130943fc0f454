// The one reading of delimited text (TAB or ","), shared by the text table and the text list reader.
//
// A field that starts with a double quote is quoted: "" inside stands for one quote, a single quote ends
// it, and whatever follows the closing quote up to the next delimiter or line break is dropped; a quote
// anywhere else is an ordinary byte. CR, LF and CR LF each end a record. One line end at the very end of
// the text ends the last record and is dropped; any line break before it still ends a record, so the
// text always holds one record more than it has line breaks outside quoted fields. An unterminated quoted
// field takes the rest of the text. The empty text is one record with one empty field.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The scanner and the delimited-text writer find the quote, the delimiter (TAB or ","), CR and LF by
// comparing single bytes, without decoding characters. That is safe because all of them are below 0x40:
// a GBK or Big5 character is a lead byte of 0x81-0xFE and a trail byte of 0x40-0xFE (0x40-0x7E among
// them, so a trail byte may well be an ASCII letter or sign), and every byte of a UTF-8 character beyond
// ASCII is 0x80 or more. A byte below 0x40 is therefore never part of a multibyte character.
constexpr bool AllBytesBelowTrailBytes(std::string_view bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x40)
            return false;
    return true;
}

class CDelimitedScanner {
public:
    // Scans text in place: the unquoted bytes of each field are written over the text itself (a field is
    // never longer than the bytes it was read from), so every field stays a valid view into text, also
    // after later records were read, as long as text is not changed otherwise.
    CDelimitedScanner(std::string& text, char delimiter);

    // The next record's fields; false when every record has been read.
    bool NextRecord(std::vector<std::string_view>& fields);
    // Passes over the next record without changing the text; its field count in fieldCount.
    bool SkipRecord(std::size_t& fieldCount);

    // The same field by field, so that a record of millions of fields needs no list of them: StartRecord
    // begins the next record (false when every record has been read), and NextField gives its fields one
    // after the other (false once the record has no more). A record has at least one field. Fields of a
    // record that is left before its end are passed over by the next StartRecord.
    bool StartRecord();
    bool NextField(std::string_view& field);

    // The line end of the first line break met so far ("\r\n", "\n" or "\r"), empty when none was.
    std::string_view FirstLineEnd() const { return m_firstLineEnd; }
    // The line end dropped from the end of the text, empty when the text did not end with one.
    std::string_view FinalLineEnd() const { return m_finalLineEnd; }
    // How many bytes of the text have been read.
    std::size_t BytesRead() const { return m_read; }
    // True once a quoted field has run to the end of the text without its closing quote and taken in a
    // line end with more text after it: lines that would have been records of their own. A field left
    // open on the last line takes no line (the final line end is not part of it).
    bool OpenQuoteTookLines() const { return m_openQuoteTookLines; }

private:
    enum class FieldEnd { Delimiter, LineEnd, TextEnd };
    // Reads one field from m_read on; with kWrite its unquoted bytes are written at m_write and given in
    // field.
    template <bool kWrite> FieldEnd ScanField(std::string_view* field);

    char* m_data;
    std::size_t m_size;
    char m_delimiter;
    std::size_t m_read = 0;
    std::size_t m_write = 0;
    bool m_done = false;
    bool m_inRecord = false;
    bool m_openQuoteTookLines = false;
    std::string_view m_firstLineEnd;
    std::string_view m_finalLineEnd;
};

// Record count, field count of all records together, largest field count of one record and the bytes of
// the first record (its line end included) of a delimited text, as CDelimitedScanner reads it; and the
// record (from 1) whose quoted field runs to the end of the text without its closing quote after taking in
// a line end and more text (OpenQuoteTookLines), 0 when there is none.
struct DelimitedShape {
    std::size_t records = 0;
    std::size_t fields = 0;
    std::size_t maxFields = 0;
    std::size_t firstRecordBytes = 0;
    std::size_t openQuoteRecord = 0;
};
DelimitedShape MeasureDelimitedText(const std::string& text, char delimiter);
