// Compound file reading and writing. Reading follows every sector chain with a visited set, so a chain
// that loops or points outside the file ends in SpreadsheetError; writing always produces version 3
// (512-byte sectors) with small streams in the mini stream, as other writers of workbooks do.
#include "spreadsheet/xls/compound_file.h"

#include <algorithm>
#include <cstring>

namespace sheet::cfb {
namespace {

using bin::Bytes;
using bin::Damaged;

// The eight bytes a compound file starts with; HasSignature compares them and Serialize writes
// them first.
constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// Allocation-table values that are not sector numbers: a free sector, the end of a chain, a sector
// holding the table itself, and a sector holding its DIFAT list.
constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
// A directory link to no entry. It has the same value as the DirectoryEntry defaults, so an empty
// entry links nowhere.
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
// Streams of this many bytes or more use regular sectors. Smaller ones use the mini stream, both
// in Parse and in Serialize.
constexpr std::uint32_t kMiniCutoff = 4096;
constexpr std::size_t kMiniSectorSize = 64;
constexpr std::size_t kEntrySize = 128;
// The header lists up to this many FAT sector numbers itself; any more are listed in the DIFAT
// chain.
constexpr std::size_t kHeaderDifatCount = 109;

// Used once per Parse: ReadHeader, then ReadFat, then any number of ReadChain calls. Parse reads
// the header fields directly.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> file) : file_(file) {}

    void ReadHeader() {
        // The signature and a whole 512-byte header must be present before any header offset is
        // read.
        if (!CompoundFile::HasSignature(file_) || file_.size() < 512)
            Damaged("it is not a compound file");
        const std::uint16_t major = bin::U16(file_, 0x1A);
        const std::uint16_t shift = bin::U16(file_, 0x1E);
        // Only two pairs are accepted: version 3 with shift 9 (512-byte sectors) and version 4
        // with shift 12 (4096-byte sectors).
        if (!((major == 3 && shift == 9) || (major == 4 && shift == 12)))
            Damaged("the compound file has an unknown sector size");
        // A mini sector shift of 6 means 64-byte mini sectors, which kMiniSectorSize assumes.
        if (bin::U16(file_, 0x20) != 6)
            Damaged("the compound file has an unknown mini sector size");
        sectorSize_ = std::size_t{1} << shift;
        // The first sector-sized block is the header, and a partial last sector still counts. For
        // example, a 1600-byte file with 512-byte sectors gives (1600 - 512 + 511) / 512 = 3
        // sectors, the last holding 64 bytes.
        sectorCount_ = (file_.size() - std::min(file_.size(), sectorSize_) + sectorSize_ - 1) / sectorSize_;
        fatSectorCount_ = bin::U32(file_, 0x2C);
        firstDirectory_ = bin::U32(file_, 0x30);
        firstMiniFat_ = bin::U32(file_, 0x3C);
        firstDifat_ = bin::U32(file_, 0x44);
        difatCount_ = bin::U32(file_, 0x48);
        // Every FAT or DIFAT sector is a sector of the file, so larger counts cannot be right;
        // this check also bounds the work in ReadFat.
        if (fatSectorCount_ > sectorCount_ || difatCount_ > sectorCount_)
            Damaged("the compound file's allocation table is larger than the file");
    }

    void ReadFat() {
        std::vector<std::uint32_t> fatSectors;
        // The header's own list starts at offset 0x4C and is read only as far as the FAT sector
        // count reaches.
        for (std::size_t i = 0; i < kHeaderDifatCount && fatSectors.size() < fatSectorCount_; ++i)
            fatSectors.push_back(bin::U32(file_, 0x4C + 4 * i));
        std::vector<bool> seen(sectorCount_, false);
        std::uint32_t difat = firstDifat_;
        // The last four bytes of each DIFAT sector link to the next DIFAT sector, so a 512-byte
        // sector lists 127 FAT sectors.
        const std::size_t perDifat = sectorSize_ / 4 - 1;
        for (std::uint32_t n = 0; fatSectors.size() < fatSectorCount_; ++n) {
            // The DIFAT chain ends in damage when it runs past its declared count, leaves the file
            // or revisits a sector, so it cannot loop.
            if (n >= difatCount_ || difat >= sectorCount_ || seen[difat])
                Damaged("the compound file's allocation table list is broken");
            seen[difat] = true;
            const auto s = Sector(difat);
            for (std::size_t i = 0; i < perDifat && fatSectors.size() < fatSectorCount_; ++i)
                fatSectors.push_back(bin::U32(s, 4 * i));
            difat = bin::U32(s, 4 * perDifat);
        }
        // Each FAT sector holds sectorSize_ / 4 entries, for example 128 with 512-byte sectors.
        fat_.reserve(fatSectors.size() * sectorSize_ / 4);
        for (std::uint32_t fs : fatSectors) {
            const auto s = Sector(fs);
            for (std::size_t i = 0; i < sectorSize_ / 4; ++i)
                fat_.push_back(bin::U32(s, 4 * i));
        }
    }

    // The sectors of a chain, in order. `used` marks the sectors of every chain read so far: no sector
    // belongs to two chains, so one that is met again (a loop, or chains that cross) is damage. This also
    // keeps the total work proportional to the file's size.
    static std::vector<std::uint32_t> Chain(std::uint32_t start, const std::vector<std::uint32_t>& table,
                                            std::vector<bool>& used) {
        // The vector only grows, and it is kept between calls. Regular sectors and mini sectors
        // each use their own vector in Parse.
        used.resize(table.size(), false);
        std::vector<std::uint32_t> chain;
        for (std::uint32_t s = start; s != kEndOfChain;) {
            // A number at or past the table's end throws, as does a sector already taken by this
            // chain or an earlier one.
            if (s >= table.size() || used[s])
                Damaged("a sector chain of the compound file is broken");
            used[s] = true;
            chain.push_back(s);
            s = table[s];
        }
        return chain;
    }

    // The bytes of a chain of regular sectors; with a size, exactly that many bytes.
    Bytes ReadChain(std::uint32_t start, std::optional<std::uint64_t> size) {
        const auto chain = Chain(start, fat_, usedSectors_);
        // Capacity of the whole chain. A declared size larger than this means the stream's chain
        // is too short for it.
        const std::uint64_t available = static_cast<std::uint64_t>(chain.size()) * sectorSize_;
        if (size && *size > available)
            Damaged("a stream of the compound file is cut short");
        Bytes out;
        out.reserve(static_cast<std::size_t>(size.value_or(available)));
        for (std::uint32_t s : chain) {
            const auto sec = Sector(s);
            out.insert(out.end(), sec.begin(), sec.end());
            // Zero-filling keeps every sector at full length, so the offsets of later sectors stay
            // right.
            out.resize(out.size() + (sectorSize_ - sec.size()), 0); // a last sector cut off by the file's end
            if (size && out.size() >= *size)
                break;
        }
        // Trims the unused tail of the last sector. Without a size, the directory and mini FAT
        // keep their whole chains.
        if (size)
            out.resize(static_cast<std::size_t>(*size));
        return out;
    }

    std::span<const std::uint8_t> Sector(std::uint32_t s) const {
        if (s >= sectorCount_)
            Damaged("a sector number lies outside the compound file");
        // Sector s starts one sector-sized block after the file's start, because the header takes
        // the first block.
        const std::size_t at = (static_cast<std::size_t>(s) + 1) * sectorSize_;
        // The last sector may be cut off by the end of the file. sectorCount_ ensures at lies
        // before the end.
        const std::size_t len = std::min(sectorSize_, file_.size() - at);
        return file_.subspan(at, len);
    }

    std::span<const std::uint8_t> file_;
    std::size_t sectorSize_ = 512;
    std::size_t sectorCount_ = 0;
    std::uint32_t fatSectorCount_ = 0;
    std::uint32_t firstDirectory_ = 0;
    std::uint32_t firstMiniFat_ = 0;
    std::uint32_t firstDifat_ = 0;
    std::uint32_t difatCount_ = 0;
    std::vector<std::uint32_t> fat_;
    // Shared by every ReadChain call: directory, mini stream, mini FAT and large streams. Two
    // chains that cross are therefore damage.
    std::vector<bool> usedSectors_;
};

// Visits the directory tree below the root; returns the entries reached. A link that loops or points
// past the directory is damage.
std::vector<bool> ReachableEntries(const std::vector<DirectoryEntry>& entries) {
    std::vector<bool> reached(entries.size(), false);
    // The root is marked in advance, so a link back to it inside the tree is damage.
    reached[0] = true;
    std::vector<std::uint32_t> pending{entries[0].child};
    while (!pending.empty()) {
        const std::uint32_t e = pending.back();
        pending.pop_back();
        // Missing links end a branch. Each entry is visited at most once, which bounds the walk by
        // the directory's size.
        if (e == kNoEntry)
            continue;
        if (e >= entries.size() || reached[e])
            Damaged("the compound file's directory is broken");
        reached[e] = true;
        const DirectoryEntry& entry = entries[e];
        // Inside the tree, only storages and streams may appear.
        if (entry.type == EntryType::Empty || entry.type == EntryType::Root)
            Damaged("the compound file's directory is broken");
        pending.push_back(entry.left);
        pending.push_back(entry.right);
        // Only a storage's child link is followed. A stream's child field is ignored.
        if (entry.type == EntryType::Storage)
            pending.push_back(entry.child);
    }
    return reached;
}

DirectoryEntry ParseEntry(std::span<const std::uint8_t> d) {
    DirectoryEntry e;
    // The byte count includes the terminating zero character, and names are at most 32 characters.
    const std::uint16_t nameBytes = bin::U16(d, 64);
    const std::uint8_t type = bin::U8(d, 66);
    // Only the four EntryType values are accepted.
    if (type != 0 && type != 1 && type != 2 && type != 5)
        Damaged("the compound file's directory is broken");
    e.type = static_cast<EntryType>(type);
    // An empty entry keeps every default, including links to no entry and no name.
    if (e.type == EntryType::Empty)
        return e;
    if (nameBytes > 64 || nameBytes % 2 != 0)
        Damaged("the compound file's directory is broken");
    // Stops before the terminator. For example, a count of 10 gives 4 characters.
    for (std::size_t i = 0; i + 2 < nameBytes; i += 2)
        e.name.push_back(static_cast<char16_t>(bin::U16(d, i)));
    e.color = bin::U8(d, 67);
    e.left = bin::U32(d, 68);
    e.right = bin::U32(d, 72);
    e.child = bin::U32(d, 76);
    std::memcpy(e.clsid, d.data() + 80, 16);
    e.stateBits = bin::U32(d, 96);
    e.created = bin::U64(d, 100);
    e.modified = bin::U64(d, 108);
    return e;
}

} // namespace

bool CompoundFile::HasSignature(std::span<const std::uint8_t> file) {
    return file.size() >= sizeof kSignature && std::memcmp(file.data(), kSignature, sizeof kSignature) == 0;
}

CompoundFile CompoundFile::Parse(std::span<const std::uint8_t> file) {
    Reader r(file);
    r.ReadHeader();
    r.ReadFat();
    const Bytes dir = r.ReadChain(r.firstDirectory_, std::nullopt);
    // 128-byte entries, four per 512-byte sector. A trailing partial entry is dropped.
    const std::size_t count = dir.size() / kEntrySize;
    if (count == 0)
        Damaged("the compound file has no directory");
    CompoundFile cf;
    std::vector<std::uint32_t> starts(count);
    std::vector<std::uint64_t> sizes(count);
    const bool version3 = r.sectorSize_ == 512;
    for (std::size_t i = 0; i < count; ++i) {
        const auto d = std::span<const std::uint8_t>(dir).subspan(i * kEntrySize, kEntrySize);
        cf.entries_.push_back(ParseEntry(d));
        starts[i] = bin::U32(d, 116);
        // Version 3 stores only a 32-bit size, and the upper four bytes are ignored.
        sizes[i] = version3 ? bin::U32(d, 120) : bin::U64(d, 120);
    }
    // The root must be entry 0. Its chain and size are those of the mini stream.
    if (cf.entries_[0].type != EntryType::Root)
        Damaged("the compound file has no root entry");
    const std::vector<bool> reached = ReachableEntries(cf.entries_);

    std::optional<Bytes> miniStream;
    std::vector<std::uint32_t> miniFat;
    std::vector<bool> usedMiniSectors;
    // The mini stream and mini FAT are read only when a small stream is met, and then only once. A
    // file without small streams never reads them.
    auto loadMini = [&] {
        if (miniStream)
            return;
        miniStream = r.ReadChain(starts[0], sizes[0]);
        const Bytes table =
            r.firstMiniFat_ == kEndOfChain ? Bytes{} : r.ReadChain(r.firstMiniFat_, std::nullopt);
        for (std::size_t i = 0; i + 4 <= table.size(); i += 4)
            miniFat.push_back(bin::U32(table, i));
    };
    for (std::size_t i = 1; i < count; ++i) {
        DirectoryEntry& e = cf.entries_[i];
        if (!reached[i]) {
            // An entry outside the tree is cleared to an empty entry, and Serialize then writes it
            // as empty.
            e = DirectoryEntry{}; // an entry outside the tree is not part of the file
            continue;
        }
        // Storages and empty streams keep no data, and their start sector is not read.
        if (e.type != EntryType::Stream || sizes[i] == 0)
            continue;
        if (sizes[i] >= kMiniCutoff) {
            e.data = r.ReadChain(starts[i], sizes[i]);
            continue;
        }
        loadMini();
        // Mini sector numbers index miniFat. Their own used set keeps small chains from looping or
        // crossing one another.
        const auto chain = Reader::Chain(starts[i], miniFat, usedMiniSectors);
        if (chain.size() * kMiniSectorSize < sizes[i])
            Damaged("a stream of the compound file is cut short");
        for (std::uint32_t s : chain) {
            const std::size_t at = static_cast<std::size_t>(s) * kMiniSectorSize;
            // Each mini sector must lie wholly inside the mini stream as the root's size cuts it.
            if (at + kMiniSectorSize > miniStream->size())
                Damaged("a mini sector lies outside the mini stream");
            // Only the bytes still missing are taken. For example, a 100-byte stream takes 64
            // bytes from its first mini sector and 36 from its second.
            const std::size_t take = std::min<std::size_t>(kMiniSectorSize, sizes[i] - e.data.size());
            e.data.insert(e.data.end(), miniStream->begin() + at, miniStream->begin() + at + take);
            if (e.data.size() == sizes[i])
                break;
        }
    }
    return cf;
}

std::optional<std::size_t> CompoundFile::FindRootStream(const std::u16string& name) const {
    // Only ASCII letters are folded, so other characters must match exactly.
    auto lower = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    };
    auto same = [&](const std::u16string& a) {
        return a.size() == name.size() &&
               std::equal(a.begin(), a.end(), name.begin(),
                          [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
    };
    // Walk the root's own children (the tree of its child link).
    std::vector<std::uint32_t> pending{entries_[0].child};
    // Guards against sibling links that loop.
    std::vector<bool> seen(entries_.size(), false);
    while (!pending.empty()) {
        const std::uint32_t e = pending.back();
        pending.pop_back();
        // Unlike ReachableEntries, out-of-range links and links to no entry are skipped quietly
        // here.
        if (e >= entries_.size() || seen[e])
            continue;
        seen[e] = true;
        if (entries_[e].type == EntryType::Stream && same(entries_[e].name))
            return e;
        // Only sibling links are followed, so streams inside storages are never matched. The first
        // matching stream found is returned.
        pending.push_back(entries_[e].left);
        pending.push_back(entries_[e].right);
    }
    return std::nullopt;
}

namespace {

constexpr std::size_t kSectorSize = 512;
constexpr std::size_t kPerSector = kSectorSize / 4;

// Ceiling division. Zero bytes need zero units.
std::size_t SectorsFor(std::size_t bytes, std::size_t unit) {
    return (bytes + unit - 1) / unit;
}

// Links count consecutive entries starting at first, the last one ending the chain. A count of 0
// writes nothing.
void Chain(std::vector<std::uint32_t>& table, std::uint32_t first, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        table[first + i] = i + 1 == count ? kEndOfChain : static_cast<std::uint32_t>(first + i + 1);
}

} // namespace

Bytes CompoundFile::Serialize() const {
    // A 512-byte sector holds four 128-byte entries, so the count is rounded up to a multiple of
    // four, with at least four. For example, 5 entries become 8.
    const std::size_t entryCount = std::max<std::size_t>(4, SectorsFor(entries_.size(), 4) * 4);
    std::vector<std::uint32_t> starts(entryCount, 0);
    std::vector<std::uint64_t> sizes(entryCount, 0);

    // Small streams go to the mini stream, one chain of 64-byte mini sectors each.
    Bytes mini;
    std::vector<std::uint32_t> miniFat;
    for (std::size_t i = 1; i < entries_.size(); ++i) {
        const DirectoryEntry& e = entries_[i];
        if (e.type != EntryType::Stream)
            continue;
        sizes[i] = e.data.size();
        // An empty stream keeps the end-of-chain start, and large streams get their start from
        // place below.
        starts[i] = kEndOfChain;
        if (e.data.empty() || e.data.size() >= kMiniCutoff)
            continue;
        // For example, 100 bytes take 2 mini sectors: the chain gets 2 links and the mini stream
        // gets 28 bytes of zero padding.
        const std::size_t n = SectorsFor(e.data.size(), kMiniSectorSize);
        const auto first = static_cast<std::uint32_t>(miniFat.size());
        miniFat.resize(miniFat.size() + n);
        Chain(miniFat, first, n);
        starts[i] = first;
        mini.insert(mini.end(), e.data.begin(), e.data.end());
        mini.resize(mini.size() + (n * kMiniSectorSize - e.data.size()), 0);
    }
    // The mini FAT is filled with free entries up to whole sectors of 128 entries. An empty table
    // stays empty.
    miniFat.resize(SectorsFor(miniFat.size(), kPerSector) * kPerSector, kFree);

    // Regular sectors: large streams, the mini stream, the mini allocation table, the directory.
    std::size_t next = 0;
    std::vector<std::pair<std::uint32_t, std::size_t>> runs; // first sector, count
    // Runs are laid out back to back from sector 0, in the order of the calls. The writing below
    // must keep the same order. Zero bytes give an empty run and an end-of-chain start.
    auto place = [&](std::size_t bytes) {
        const std::size_t n = SectorsFor(bytes, kSectorSize);
        runs.emplace_back(static_cast<std::uint32_t>(next), n);
        next += n;
        return n == 0 ? kEndOfChain : runs.back().first;
    };
    for (std::size_t i = 1; i < entries_.size(); ++i)
        if (entries_[i].type == EntryType::Stream && entries_[i].data.size() >= kMiniCutoff)
            starts[i] = place(entries_[i].data.size());
    // The root's start and size describe the mini stream, as Parse reads them.
    starts[0] = place(mini.size());
    sizes[0] = mini.size();
    const std::size_t miniFatSectors = SectorsFor(miniFat.size() * 4, kSectorSize);
    const std::uint32_t firstMiniFat = place(miniFat.size() * 4);
    const std::uint32_t firstDirectory = place(entryCount * kEntrySize);

    std::size_t fatCount = 0;
    std::size_t difatCount = 0;
    // The FAT must also mark its own sectors and the DIFAT sectors, so the counts are raised until
    // they stop changing. For example, 200 sectors need 2 FAT sectors; 202 still need 2, so the
    // loop ends.
    for (;;) {
        const std::size_t total = next + fatCount + difatCount;
        const std::size_t needFat = SectorsFor(total, kPerSector);
        const std::size_t needDifat =
            needFat > kHeaderDifatCount ? SectorsFor(needFat - kHeaderDifatCount, kPerSector - 1) : 0;
        if (needFat == fatCount && needDifat == difatCount)
            break;
        fatCount = needFat;
        difatCount = needDifat;
    }
    // FAT sectors follow the directory, and DIFAT sectors follow the FAT.
    const std::size_t firstFat = next;
    const std::size_t firstDifat = next + fatCount;
    const std::size_t sectorTotal = firstDifat + difatCount;

    // The loop above makes this table long enough to hold an entry for every sector up to
    // sectorTotal.
    std::vector<std::uint32_t> fat(fatCount * kPerSector, kFree);
    for (const auto& [first, n] : runs)
        Chain(fat, first, n);
    for (std::size_t i = 0; i < fatCount; ++i)
        fat[firstFat + i] = kFatSector;
    for (std::size_t i = 0; i < difatCount; ++i)
        fat[firstDifat + i] = kDifatSector;

    Bytes out;
    out.reserve((sectorTotal + 1) * kSectorSize);
    out.insert(out.end(), std::begin(kSignature), std::end(kSignature));
    // Zero class identifier, then the minor version, version 3, byte order, sector shift 9 and
    // mini shift 6.
    out.resize(24, 0);
    bin::Add16(out, 0x003E);
    bin::Add16(out, 3);
    bin::Add16(out, 0xFFFE);
    bin::Add16(out, 9);
    bin::Add16(out, 6);
    // Zeroes the reserved bytes and the directory sector count, which version 3 leaves at 0.
    out.resize(0x2C, 0);
    bin::Add32(out, static_cast<std::uint32_t>(fatCount));
    bin::Add32(out, firstDirectory);
    bin::Add32(out, 0);
    bin::Add32(out, kMiniCutoff);
    // With no small streams, the mini FAT start is end-of-chain, which Parse checks before reading
    // it.
    bin::Add32(out, miniFatSectors ? firstMiniFat : kEndOfChain);
    bin::Add32(out, static_cast<std::uint32_t>(miniFatSectors));
    bin::Add32(out, difatCount ? static_cast<std::uint32_t>(firstDifat) : kEndOfChain);
    bin::Add32(out, static_cast<std::uint32_t>(difatCount));
    // After these 109 entries the header is exactly 512 bytes, so sector s begins at (s + 1) *
    // 512, as Reader::Sector expects.
    for (std::size_t i = 0; i < kHeaderDifatCount; ++i)
        bin::Add32(out, i < fatCount ? static_cast<std::uint32_t>(firstFat + i) : kFree);

    // Rounds the output up to a whole sector, so each run begins where place put it.
    auto pad = [&] { out.resize(SectorsFor(out.size(), kSectorSize) * kSectorSize, 0); };
    // Large streams are written in the same entry order in which they were placed.
    for (std::size_t i = 1; i < entries_.size(); ++i) {
        const DirectoryEntry& e = entries_[i];
        if (e.type != EntryType::Stream || e.data.size() < kMiniCutoff)
            continue;
        out.insert(out.end(), e.data.begin(), e.data.end());
        pad();
    }
    out.insert(out.end(), mini.begin(), mini.end());
    pad();
    // Writes exactly the padded mini FAT, which holds miniFatSectors times 128 entries.
    for (std::size_t i = 0; i < miniFatSectors * kPerSector; ++i)
        bin::Add32(out, miniFat[i]);
    for (std::size_t i = 0; i < entryCount; ++i) {
        static const DirectoryEntry kEmpty{};
        // Padding entries beyond entries_ are written as empty ones.
        const DirectoryEntry& e = i < entries_.size() ? entries_[i] : kEmpty;
        const std::size_t at = out.size();
        // Names are cut to 31 characters, so that the zero filling up to byte 64 supplies the
        // terminator.
        const std::size_t nameLength = std::min<std::size_t>(e.name.size(), 31);
        for (std::size_t c = 0; c < nameLength; ++c)
            bin::Add16(out, e.name[c]);
        out.resize(at + 64, 0);
        // The count includes the terminator; for example, 8 characters are written as 18. Empty
        // entries record 0.
        bin::Add16(out, e.type == EntryType::Empty ? 0 : static_cast<std::uint16_t>((nameLength + 1) * 2));
        bin::Add8(out, static_cast<std::uint8_t>(e.type));
        bin::Add8(out, e.color);
        bin::Add32(out, e.left);
        bin::Add32(out, e.right);
        bin::Add32(out, e.child);
        out.insert(out.end(), std::begin(e.clsid), std::end(e.clsid));
        bin::Add32(out, e.stateBits);
        bin::Add64(out, e.created);
        bin::Add64(out, e.modified);
        // Only streams and the root carry a start and size. A small stream's start is a mini
        // sector number.
        const bool hasData = e.type == EntryType::Stream || e.type == EntryType::Root;
        bin::Add32(out, hasData ? starts[i] : 0);
        bin::Add64(out, hasData ? sizes[i] : 0);
    }
    pad();
    for (std::uint32_t v : fat)
        bin::Add32(out, v);
    // Each DIFAT sector continues the header's list with 127 FAT sector numbers, unused slots
    // free. Its last slot links to the next DIFAT sector or ends the chain.
    for (std::size_t d = 0; d < difatCount; ++d) {
        for (std::size_t k = 0; k < kPerSector - 1; ++k) {
            const std::size_t f = kHeaderDifatCount + d * (kPerSector - 1) + k;
            bin::Add32(out, f < fatCount ? static_cast<std::uint32_t>(firstFat + f) : kFree);
        }
        bin::Add32(out, d + 1 < difatCount ? static_cast<std::uint32_t>(firstDifat + d + 1) : kEndOfChain);
    }
    return out;
}

} // namespace sheet::cfb
