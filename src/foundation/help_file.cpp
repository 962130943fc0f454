#include "foundation/help_file.h"

#include "platform/files.h"

int ExtractHelpFile(const std::string& path, const unsigned char* data, std::size_t size) {
    if (!data)
        return -1;
    platform::FileHandle file = platform::OpenFile(path, "wb");
    if (!file)
        return -1;
    bool ok = size == 0 || std::fwrite(data, 1, size, file.get()) == size;
    ok = std::fclose(file.release()) == 0 && ok;
    if (ok)
        return 0;
    platform::RemoveFile(path);
    return -2;
}
