// Feeds arbitrary bytes to the help viewer's reading path as the help file found beside the program: the
// file is checked against the help the program carries (and written anew when it differs), then opened,
// every object read and the table of contents parsed. The same bytes also go to the contents parser.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "foundation/help_file.h"
#include "shell/chm_archive.h"

namespace {

const std::string& Carried() {
    static const std::string bytes = [] {
        std::ifstream in(VELDRIS_CARRIED_HELP, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ParseChmContents(std::string(reinterpret_cast<const char*>(data), size));

    static const std::string path =
        (std::filesystem::temp_directory_path() / ("veldris-help-fuzz-" + std::to_string(::getpid()) + ".chm"))
            .string();
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    const std::string& carried = Carried();
    if (carried.empty())
        std::abort(); // the carried help must be there to compare with
    if (EnsureHelpFileMatches(path, reinterpret_cast<const unsigned char*>(carried.data()), carried.size()) != 0)
        return 0;
    CChmArchive archive;
    if (!archive.Open(path))
        std::abort(); // the file now is the carried help
    std::string bytes;
    for (const std::string& object : archive.Files())
        archive.Read(object, bytes);
    if (archive.Read(archive.ContentsPath(), bytes))
        ParseChmContents(bytes);
    return 0;
}
