// Feeds arbitrary bytes to the update unpacker as the downloaded archive, in a folder of its own, and
// checks that nothing is written outside that folder and that every unpacked file is a plain file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "update/archive_unpack.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path base = std::filesystem::temp_directory_path() /
                                     ("veldris-unpack-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(base / "Update");
        return base;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path update = Folder() / "Update";
    const std::string archive = (Folder() / "Veldris.zip").string();
    if (FILE* file = std::fopen(archive.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    UnpackUpdateArchive(archive, update.string() + "/", "veldris");
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
        const std::string name = entry.path().filename().string();
        if (name != "Update" && name != "Veldris.zip")
            std::abort(); // written beside the update folder
    }
    for (const auto& entry : std::filesystem::directory_iterator(update)) {
        if (!entry.is_regular_file() || entry.is_symlink())
            std::abort();
        std::filesystem::remove(entry.path());
    }
    return 0;
}
