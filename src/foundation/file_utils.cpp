#include "foundation/file_utils.h"

#include "foundation/text_store/foundation_files.h"
#include "platform/files.h"
#include "platform/mbcs.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Writes size bytes and closes the file; false when either fails.
bool WriteAndClose(platform::FileHandle file, const void* data, std::size_t size) {
    bool ok = size == 0 || std::fwrite(data, 1, size, file.get()) == size;
    return std::fclose(file.release()) == 0 && ok;
}

// Largest length a byte buffer holds: its block has two zero bytes past the end.
constexpr long kLargestBuffer = std::numeric_limits<int>::max() - 2;

} // namespace

int ReadTextFile(const std::string& path, std::string& text) {
    platform::FileHandle file = platform::OpenFile(path, "rb");
    if (!file)
        return -1;
    // Every byte is kept, zero bytes included: cutting a piece at its first zero byte would lose the rest
    // of the piece and join the line before it to the first line of the next one.
    std::vector<char> piece(textstore::kFileReadPiece);
    for (;;) {
        std::size_t n = std::fread(piece.data(), 1, piece.size(), file.get());
        if (n == 0)
            break;
        text.append(piece.data(), n);
        if (n < piece.size())
            break;
    }
    return static_cast<int>(text.size());
}

int WriteTextFile(const std::string& path, const std::string& text, bool overwrite) {
    platform::FileHandle file = platform::OpenFile(path, overwrite ? "wb" : "ab+");
    if (!file)
        return -1;
    return WriteAndClose(std::move(file), text.c_str(), std::strlen(text.c_str())) ? 0 : -1;
}

int ReadFileToBuffer(const std::string& path, CByteBuffer& buffer) {
    platform::FileHandle file = platform::OpenFile(path, "rb");
    if (!file)
        return -1;
    // Lengths are ints: a file longer than the buffer can hold is refused before anything is read.
    if (std::fseek(file.get(), 0, SEEK_END) == 0) {
        const long size = std::ftell(file.get());
        if (size > kLargestBuffer)
            return -1;
        std::rewind(file.get());
    }
    if (buffer.SetLength(0) < 0)
        return -1;
    std::vector<unsigned char> piece(textstore::kFileReadPiece);
    for (;;) {
        std::size_t n = std::fread(piece.data(), 1, piece.size(), file.get());
        if (n == 0)
            break;
        int oldLength = buffer.GetLength();
        // The file may have grown since its size was taken.
        if (n > static_cast<std::size_t>(kLargestBuffer - oldLength))
            return -1;
        if (buffer.SetLength(oldLength + static_cast<int>(n)) < 0)
            return -1;
        std::memcpy(buffer.m_pData + oldLength, piece.data(), n);
    }
    return buffer.GetLength();
}

int WriteBufferToFile(const std::string& path, const CByteBuffer& buffer, int mode) {
    platform::FileHandle file = platform::OpenFile(path, mode == 1 ? "ab+" : "wb");
    if (!file)
        return -1;
    std::size_t size =
        buffer.m_pData && buffer.GetLength() > 0 ? static_cast<std::size_t>(buffer.GetLength()) : 0;
    return WriteAndClose(std::move(file), buffer.m_pData, size) ? 0 : -1;
}

int SaveBufferToFile(const std::string& path, const CByteBuffer& buffer, int mode) {
    if (path.size() > static_cast<std::size_t>(textstore::kSavePathLimit))
        return -1;
    return WriteBufferToFile(path, buffer, mode);
}

bool FileExists(const std::string& path) {
    return platform::PathExists(path);
}

int CreateDirectoryPath(const std::string& path) {
    for (std::size_t slash = platform::MbcsFind(path, '/'); slash != platform::kNotFound;
         slash = platform::MbcsFind(path, '/', slash + 1)) {
        if (slash > 0)
            platform::CreateFolder(path.substr(0, slash));
    }
    if (!path.empty())
        platform::CreateFolder(path);
    return 0;
}

int ListDirectory(const std::string& dir, CTextList& list, bool recurse, bool fullPaths,
                  const std::string& prefix) {
    std::string folder = dir;
    if (folder.empty() || platform::MbcsReverseFind(folder, '/') != folder.size() - 1)
        folder += '/';
    std::vector<platform::FolderEntry> entries;
    if (!platform::ListFolder(folder, entries))
        return 0;
    for (const platform::FolderEntry& entry : entries) {
        bool descend = recurse && entry.isFolder && !entry.isLink;
        if (fullPaths) {
            list.Add(folder + entry.name);
            if (descend)
                ListDirectory(folder + entry.name, list, true, true, std::string());
        } else {
            std::string name = prefix.empty() ? entry.name : prefix + "/" + entry.name;
            list.Add(name);
            if (descend)
                ListDirectory(folder + entry.name, list, true, false, name);
        }
    }
    return list.GetSize();
}
