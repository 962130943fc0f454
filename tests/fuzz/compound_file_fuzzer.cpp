// Feeds arbitrary bytes to the compound-file reader. Whatever it accepts must write out and read back
// with the same streams.
#include <cstdint>
#include <cstdlib>

#include "spreadsheet/xls/compound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using sheet::cfb::CompoundFile;
    try {
        const CompoundFile file = CompoundFile::Parse({data, size});
        const CompoundFile again = CompoundFile::Parse(file.Serialize());
        if (again.Entries().size() != file.Entries().size())
            std::abort();
        for (std::size_t i = 0; i < file.Entries().size(); ++i)
            if (again.Entries()[i].data != file.Entries()[i].data)
                std::abort();
    } catch (const sheet::SpreadsheetError&) {
    }
    return 0;
}
