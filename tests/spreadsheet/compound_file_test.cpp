// The compound file container: writing keeps every entry, large files use extra allocation-table
// sectors that an independent reader follows, and damaged containers end in the engine's error.
#include <gtest/gtest.h>

#include <functional>

#include "spreadsheet/xls/compound_file.h"
#include "xls_test_support.h"

namespace sheet::cfb {
namespace {

using bin::Bytes;

Bytes FixtureBytes() {
    const auto raw = xls_test::ReadBytes(xls_test::Fixture("values.xls"));
    return Bytes(raw.begin(), raw.end());
}

void ExpectSameEntries(const CompoundFile& a, const CompoundFile& b) {
    ASSERT_EQ(a.Entries().size(), b.Entries().size());
    for (std::size_t i = 0; i < a.Entries().size(); ++i) {
        const DirectoryEntry& x = a.Entries()[i];
        const DirectoryEntry& y = b.Entries()[i];
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.type, y.type);
        EXPECT_EQ(std::make_tuple(x.left, x.right, x.child), std::make_tuple(y.left, y.right, y.child));
        EXPECT_TRUE(std::equal(std::begin(x.clsid), std::end(x.clsid), std::begin(y.clsid)));
        EXPECT_EQ(x.data, y.data) << "entry " << i;
    }
}

TEST(CompoundFile, WritingKeepsStoragesStreamsAndTreeLinks) {
    const CompoundFile file = CompoundFile::Parse(FixtureBytes());
    ASSERT_TRUE(file.FindRootStream(u"workbook")); // names compare without case
    EXPECT_FALSE(file.FindRootStream(u"Data"));    // only directly below the root
    const CompoundFile again = CompoundFile::Parse(file.Serialize());
    ExpectSameEntries(file, again);
}

TEST(CompoundFile, LargeStreamsUseExtraAllocationSectorsThatAnotherReaderFollows) {
    CompoundFile file = CompoundFile::Parse(FixtureBytes());
    const std::size_t workbook = *file.FindRootStream(u"Workbook");
    Bytes big(8u << 20); // needs more allocation-table sectors than the header lists
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint8_t>(i * 7 + (i >> 9));
    file.SetStreamData(workbook, big);
    const Bytes written = file.Serialize();
    EXPECT_GT(bin::U32(written, 0x48), 0u); // extra allocation-table list sectors
    ExpectSameEntries(file, CompoundFile::Parse(written));

    if (!xls_test::HaveXlrd())
        GTEST_SKIP() << "python3-xlrd is not installed; the independent check is skipped";
    const auto dir = xls_test::ScratchDir("cfb");
    const std::string path = (dir / "big.xls").string();
    xls_test::WriteBytes(path, {written.begin(), written.end()});
    const std::string script = R"(
import sys, xlrd.compdoc as c
doc = c.CompDoc(open(sys.argv[1], "rb").read(), logfile=open("/dev/null", "w"))
data = doc.get_named_stream("Workbook")
assert len(data) == 8 << 20, len(data)
assert all(data[i] == (i * 7 + (i >> 9)) & 0xFF for i in range(0, len(data), 4099))
assert data[-1] == ((len(data) - 1) * 7 + ((len(data) - 1) >> 9)) & 0xFF
)";
    std::string output;
    EXPECT_EQ(xls_test::RunPython(script, {path}, output), 0) << output;
    std::filesystem::remove_all(dir);
}

TEST(CompoundFile, DamagedContainersThrow) {
    // Start from this writer's output, whose layout is known: the workbook stream from sector 0.
    const Bytes good = CompoundFile::Parse(FixtureBytes()).Serialize();
    auto sectorAt = [](std::uint32_t s) { return (static_cast<std::size_t>(s) + 1) * 512; };
    const std::size_t fat = sectorAt(bin::U32(good, 0x4C));
    const std::size_t directory = sectorAt(bin::U32(good, 0x30));
    const std::size_t miniFat = sectorAt(bin::U32(good, 0x3C));
    const std::uint32_t rootChild = bin::U32(good, directory + 76);

    const std::vector<std::pair<const char*, std::function<void(Bytes&)>>> cases = {
        {"chain loops", [&](Bytes& b) { bin::Put32(b, fat, 0); }},
        {"chain leaves the file", [&](Bytes& b) { bin::Put32(b, fat, 0x00FFFFFF); }},
        {"mini chain loops", [&](Bytes& b) { bin::Put32(b, miniFat, 0); }},
        {"directory loops", [&](Bytes& b) { bin::Put32(b, directory + 128 * rootChild + 68, rootChild); }},
        {"directory link past the end", [&](Bytes& b) { bin::Put32(b, directory + 76, 1000); }},
        {"stream longer than its chain", [&](Bytes& b) { bin::Put32(b, directory + 128 + 120, 50'000'000); }},
        {"allocation sector outside", [&](Bytes& b) { bin::Put32(b, 0x4C, 99999); }},
        {"allocation table larger than the file", [&](Bytes& b) { bin::Put32(b, 0x2C, 100000); }},
        {"unknown sector size", [&](Bytes& b) { bin::Put16(b, 0x1E, 10); }},
        {"cut short", [&](Bytes& b) { b.resize(1024); }},
        {"header only", [&](Bytes& b) { b.resize(512); }},
    };
    for (const auto& [name, damage] : cases) {
        SCOPED_TRACE(name);
        Bytes bytes = good;
        damage(bytes);
        EXPECT_THROW(CompoundFile::Parse(bytes), SpreadsheetError);
    }
}

} // namespace
} // namespace sheet::cfb
