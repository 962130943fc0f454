#include "update/archive_unpack.h"

#include "foundation/text_store/update.h"
#include "platform/atomic_file.h"
#include "platform/file_mode.h"
#include "platform/files.h"
#include "platform/fs_path.h"
#include "platform/mbcs.h"

#include <minizip/unzip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ZipCloser {
    void operator()(void* zip) const { unzClose(zip); }
};
using ZipHandle = std::unique_ptr<void, ZipCloser>;

// Longest entry name whose temporary file (name, suffix and six unique characters) the file system takes.
constexpr std::size_t kMaxUnpackedNameBytes = NAME_MAX - (sizeof textstore::kPartSuffix - 1) - 7;

// A name that may be written into the update folder: a plain file name, not the archive's own nor one of
// the install's record.
bool IsAllowedEntryName(const std::string& name) {
    if (name.empty() || name.size() > static_cast<std::size_t>(textstore::kMaxEntryNameBytes) ||
        name.size() > kMaxUnpackedNameBytes)
        return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find(':') != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    if (name.find("..") != std::string::npos || name == ".")
        return false;
    for (const char* reserved :
         {textstore::kArchiveName, textstore::kInstallRecordName, textstore::kTakeBackRecordName})
        if (platform::MbcsEqualsAsciiNoCase(name, reserved))
            return false;
    return true;
}

// True for a ZIP archive that is only its end record, announcing no entries, with its comment if any.
bool IsEmptyArchive(const std::string& archivePath) {
    constexpr std::size_t kEndRecordBytes = 22;
    platform::FileHandle file = platform::OpenFile(archivePath, "rb");
    if (!file)
        return false;
    std::vector<unsigned char> bytes(kEndRecordBytes + 0xFFFF + 1);
    const std::size_t size = std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (size < kEndRecordBytes)
        return false;
    auto word = [&](std::size_t at) { return static_cast<std::size_t>(bytes[at] | (bytes[at + 1] << 8)); };
    const unsigned char signature[] = {'P', 'K', 5, 6};
    return std::memcmp(bytes.data(), signature, sizeof signature) == 0 && word(8) == 0 && word(10) == 0 &&
           word(20) == size - kEndRecordBytes;
}

bool CurrentEntry(void* zip, unz_file_info64& info, std::string& name) {
    char buffer[textstore::kMaxEntryNameBytes + 2] = {};
    if (unzGetCurrentFileInfo64(zip, &info, buffer, sizeof buffer, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    if (info.size_filename >= sizeof buffer - 1) {
        name.assign(sizeof buffer, 'x'); // too long: refused by the name check
        return true;
    }
    name.assign(buffer, info.size_filename);
    return true;
}

// Unix file type stored in the upper half of the external attributes, when the archive was made on Unix.
unsigned long StoredUnixType(const unz_file_info64& info) {
    return (info.version >> 8) == 3 ? (info.external_fa >> 16) & S_IFMT : 0;
}

// An entry that unpacks as a plain file: no link, device or other special file.
bool IsPlainFileEntry(const unz_file_info64& info) {
    unsigned long type = StoredUnixType(info);
    return type == 0 || type == S_IFREG;
}

// The archive's own permission bits are not used: the program file is executable, every other file is
// readable, and none gets set-id or world-writable bits.
mode_t EntryMode(bool isProgram) {
    return isProgram ? 0755 : 0644;
}

void SetEntryTime(int fd, const unz_file_info64& info) {
    std::tm local{};
    local.tm_sec = static_cast<int>(info.tmu_date.tm_sec);
    local.tm_min = static_cast<int>(info.tmu_date.tm_min);
    local.tm_hour = static_cast<int>(info.tmu_date.tm_hour);
    local.tm_mday = static_cast<int>(info.tmu_date.tm_mday);
    local.tm_mon = static_cast<int>(info.tmu_date.tm_mon);
    local.tm_year = static_cast<int>(info.tmu_date.tm_year) - 1900;
    local.tm_isdst = -1;
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_NOW;
    times[1].tv_sec = std::mktime(&local);
    times[1].tv_nsec = 0;
    if (times[1].tv_sec == static_cast<std::time_t>(-1))
        times[1].tv_nsec = UTIME_OMIT;
    futimens(fd, times);
}

// Writes the open entry to a temporary file beside target and renames it over target. A failed write
// leaves its errno in errorNumber.
UnpackResult ExtractCurrent(void* zip, const unz_file_info64& info, const std::string& target, bool isProgram,
                            unsigned long long& total, int& errorNumber) {
    std::string path = platform::ToFileSystemPath(target);
    std::string temp = path + textstore::kPartSuffix + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        errorNumber = errno;
        return UnpackResult::WriteError;
    }
    auto fail = [&](UnpackResult result) {
        close(fd);
        unlink(temp.c_str());
        return result;
    };
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return fail(UnpackResult::ReadError);
    std::vector<char> piece(static_cast<std::size_t>(textstore::kUnpackPieceBytes));
    UnpackResult result = UnpackResult::Ok;
    for (;;) {
        int n = unzReadCurrentFile(zip, piece.data(), static_cast<unsigned>(piece.size()));
        if (n == 0)
            break;
        if (n < 0) {
            result = UnpackResult::ReadError;
            break;
        }
        total += static_cast<unsigned long long>(n);
        if (total > textstore::kMaxUnpackedBytes) {
            result = UnpackResult::TooLarge;
            break;
        }
        errorNumber = platform::WriteAll(fd, std::string_view(piece.data(), static_cast<std::size_t>(n)));
        if (errorNumber != 0) {
            result = UnpackResult::WriteError;
            break;
        }
    }
    // Closing the entry tests its CRC-32 once it has been read whole.
    int closed = unzCloseCurrentFile(zip);
    if (result == UnpackResult::Ok && closed != UNZ_OK)
        result = UnpackResult::ReadError;
    if (result != UnpackResult::Ok)
        return fail(result);
    int error = platform::SetNewFileMode(fd, EntryMode(isProgram));
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (error != 0) {
        errorNumber = error;
        return fail(UnpackResult::WriteError);
    }
    SetEntryTime(fd, info);
    if (close(fd) != 0 || rename(temp.c_str(), path.c_str()) != 0) {
        errorNumber = errno;
        unlink(temp.c_str());
        return UnpackResult::WriteError;
    }
    return UnpackResult::Ok;
}

} // namespace

UnpackReport UnpackUpdateArchive(const std::string& archivePath, const std::string& folder,
                                 const std::string& programName) {
    UnpackReport report;
    ZipHandle zip(unzOpen64(platform::ToFileSystemPath(archivePath).c_str()));
    if (!zip) {
        // An archive without entries unpacks nothing (the caller then finds no program file); the
        // ZIP reader refuses to open one.
        if (!IsEmptyArchive(archivePath))
            report.result = UnpackResult::CannotOpen;
        return report;
    }
    // Every name is checked, and the sizes added up, before the first file is written.
    unsigned long long announced = 0;
    std::set<std::string> names;
    int status = unzGoToFirstFile(zip.get());
    while (status == UNZ_OK) {
        unz_file_info64 info{};
        std::string name;
        if (!CurrentEntry(zip.get(), info, name)) {
            report.result = UnpackResult::CannotOpen;
            return report;
        }
        if (!IsAllowedEntryName(name) || !IsPlainFileEntry(info)) {
            report.result = UnpackResult::BadEntryName;
            report.entry = name;
            return report;
        }
        if (!names.insert(name).second) {
            report.result = UnpackResult::DuplicateName;
            report.entry = name;
            return report;
        }
        announced += info.uncompressed_size;
        if (announced > textstore::kMaxUnpackedBytes) {
            report.result = UnpackResult::TooLarge;
            report.entry = name;
            return report;
        }
        status = unzGoToNextFile(zip.get());
    }
    if (status != UNZ_END_OF_LIST_OF_FILE) {
        report.result = UnpackResult::CannotOpen;
        return report;
    }
    unsigned long long total = 0;
    for (status = unzGoToFirstFile(zip.get()); status == UNZ_OK; status = unzGoToNextFile(zip.get())) {
        unz_file_info64 info{};
        std::string name;
        if (!CurrentEntry(zip.get(), info, name)) {
            report.result = UnpackResult::ReadError;
            return report;
        }
        report.result =
            ExtractCurrent(zip.get(), info, folder + name, name == programName, total, report.errorNumber);
        if (report.result != UnpackResult::Ok) {
            report.entry = name;
            return report;
        }
    }
    if (status != UNZ_END_OF_LIST_OF_FILE) {
        report.result = UnpackResult::ReadError;
        return report;
    }
    return report;
}
