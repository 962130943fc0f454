#include "foundation/help_file.h"

#include "foundation/byte_buffer.h"
#include "foundation/file_utils.h"
#include "platform/files.h"

#include <cstring>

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

int EnsureHelpFileMatches(const std::string& path, const unsigned char* data, std::size_t size) {
    if (!data)
        return -1;
    CByteBuffer file;
    if (ReadFileToBuffer(path, file) >= 0 && static_cast<std::size_t>(file.GetLength()) == size &&
        std::memcmp(file.m_pData, data, size) == 0)
        return 0;
    return ExtractHelpFile(path, data, size);
}
