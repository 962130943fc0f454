// An OLE2 compound file held in memory: the directory with every storage and stream, and the bytes of
// every stream. Serialize writes a fresh container (512-byte sectors) that keeps every directory entry
// with its name, class identifier, times and tree links; only where the stream data lies changes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "spreadsheet/xls/xls_bytes.h"

namespace sheet::cfb {

enum class EntryType : std::uint8_t { Empty = 0, Storage = 1, Stream = 2, Root = 5 };

struct DirectoryEntry {
    std::u16string name;
    EntryType type = EntryType::Empty;
    std::uint8_t color = 1; // 0 red, 1 black
    std::uint32_t left = 0xFFFFFFFF;
    std::uint32_t right = 0xFFFFFFFF;
    std::uint32_t child = 0xFFFFFFFF;
    std::uint8_t clsid[16] = {};
    std::uint32_t stateBits = 0;
    std::uint64_t created = 0;
    std::uint64_t modified = 0;
    bin::Bytes data; // the stream's bytes (streams only)
};

class CompoundFile {
public:
    // Reads a whole container. Throws SpreadsheetError when the bytes are not a compound file or are
    // damaged (chains that loop or leave the file, sizes that do not fit, broken directory tree).
    static CompoundFile Parse(std::span<const std::uint8_t> file);
    // True when the bytes start with the compound-file signature.
    static bool HasSignature(std::span<const std::uint8_t> file);

    bin::Bytes Serialize() const;

    // Index of the stream directly below the root whose name matches (case-insensitive, ASCII).
    std::optional<std::size_t> FindRootStream(const std::u16string& name) const;

    const std::vector<DirectoryEntry>& Entries() const { return entries_; }
    const bin::Bytes& StreamData(std::size_t index) const { return entries_.at(index).data; }
    void SetStreamData(std::size_t index, bin::Bytes data) { entries_.at(index).data = std::move(data); }

private:
    std::vector<DirectoryEntry> entries_; // entry 0 is the root
};

} // namespace sheet::cfb
