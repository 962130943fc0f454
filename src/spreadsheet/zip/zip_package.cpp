#include "spreadsheet/zip/zip_package.h"

#include <unzip.h>
#include <zip.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <unordered_set>

#include "spreadsheet/document/workbook_document.h"

namespace sheet {

namespace {

std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

[[noreturn]] void Damaged(const std::string& what) {
    throw SpreadsheetError("the workbook package is damaged (" + what + ")",
                           sheet::SpreadsheetErrorKind::Damaged);
}

// The writer adds its own zip64 size block where one is needed; a copied one would stand twice.
std::string WithoutZip64Block(std::string extra) {
    if (extra.empty()) {
        return extra;
    }
    int size = static_cast<int>(extra.size());
    if (zipRemoveExtraInfoBlock(extra.data(), &size, 0x0001) == ZIP_OK) {
        extra.resize(static_cast<std::size_t>(size));
    }
    return extra;
}

// minizip's I/O callbacks for a stream type of ours, with the stream as their opaque pointer.
template <typename Stream> zlib_filefunc64_def StreamFunctions(Stream* stream) {
    zlib_filefunc64_def io{};
    io.zopen64_file = &Stream::Open;
    io.zread_file = &Stream::Read;
    io.zwrite_file = &Stream::Write;
    io.ztell64_file = &Stream::Tell;
    io.zseek64_file = &Stream::Seek;
    io.zclose_file = &Stream::Close;
    io.zerror_file = &Stream::Error;
    io.opaque = stream;
    return io;
}

} // namespace

// The file's bytes seen through minizip's I/O callbacks.
struct ZipReader::MemoryStream {
    const std::string* bytes = nullptr;
    std::uint64_t pos = 0;

    static voidpf Open(voidpf opaque, const void*, int) { return opaque; }
    static uLong Read(voidpf, voidpf stream, void* buf, uLong size) {
        auto* s = static_cast<MemoryStream*>(stream);
        const std::uint64_t left = s->pos < s->bytes->size() ? s->bytes->size() - s->pos : 0;
        const uLong n = static_cast<uLong>(std::min<std::uint64_t>(left, size));
        std::memcpy(buf, s->bytes->data() + s->pos, n);
        s->pos += n;
        return n;
    }
    static uLong Write(voidpf, voidpf, const void*, uLong) { return 0; }
    static ZPOS64_T Tell(voidpf, voidpf stream) { return static_cast<MemoryStream*>(stream)->pos; }
    static long Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
        auto* s = static_cast<MemoryStream*>(stream);
        std::uint64_t base = 0;
        if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
            base = s->pos;
        } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
            base = s->bytes->size();
        }
        if (offset > s->bytes->size() || base > s->bytes->size() - offset) {
            return -1;
        }
        s->pos = base + offset;
        return 0;
    }
    static int Close(voidpf, voidpf) { return 0; }
    static int Error(voidpf, voidpf) { return 0; }
};

ZipReader::ZipReader(std::string bytes) : bytes_(std::move(bytes)) {
    stream_ = new MemoryStream{&bytes_, 0};
    zlib_filefunc64_def io = StreamFunctions(stream_);
    unz_ = unzOpen2_64("", &io);
    if (unz_ == nullptr) {
        delete stream_;
        throw SpreadsheetError("the workbook package is not a readable zip archive",
                               sheet::SpreadsheetErrorKind::NotAWorkbook);
    }
    try {
        std::unordered_set<std::string> seen;
        int rc = unzGoToFirstFile(unz_);
        while (rc == UNZ_OK) {
            if (entries_.size() >= kMaxEntries) {
                Damaged("more than " + std::to_string(kMaxEntries) + " entries");
            }
            unz_file_info64 info{};
            char name[1024];
            if (unzGetCurrentFileInfo64(unz_, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
                Damaged("directory entry " + std::to_string(entries_.size() + 1) + " cannot be read");
            }
            if (info.size_filename >= sizeof name) {
                Damaged("the name of directory entry " + std::to_string(entries_.size() + 1) +
                        " is longer than " + std::to_string(sizeof name - 1) + " bytes");
            }
            ZipEntryInfo entry;
            entry.name.assign(name, std::strlen(name));
            entry.compressedSize = info.compressed_size;
            entry.uncompressedSize = info.uncompressed_size;
            entry.crc = static_cast<std::uint32_t>(info.crc);
            entry.dosDate = static_cast<std::uint32_t>(info.dosDate);
            entry.internalAttributes = static_cast<std::uint32_t>(info.internal_fa);
            entry.externalAttributes = static_cast<std::uint32_t>(info.external_fa);
            entry.method = static_cast<int>(info.compression_method);
            if (info.flag & 1) {
                throw SpreadsheetError("the workbook is encrypted",
                                       sheet::SpreadsheetErrorKind::PasswordProtected);
            }
            if (!seen.insert(LowerAscii(entry.name)).second) {
                Damaged("duplicate entry " + entry.name);
            }
            unz64_file_pos pos{};
            unzGetFilePos64(unz_, &pos);
            offsets_.push_back(pos.pos_in_zip_directory);
            offsets_.push_back(pos.num_of_file);
            entries_.push_back(std::move(entry));
            rc = unzGoToNextFile(unz_);
        }
        if (rc != UNZ_END_OF_LIST_OF_FILE) {
            Damaged("the directory breaks off after entry " + std::to_string(entries_.size()));
        }
    } catch (...) {
        unzClose(unz_);
        delete stream_;
        throw;
    }
}

ZipReader::~ZipReader() {
    unzClose(unz_);
    delete stream_;
}

int ZipReader::Find(const std::string& name) const {
    const std::string wanted = LowerAscii(name);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (LowerAscii(entries_[i].name) == wanted) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

namespace {

// Why an entry could not be read, from the error minizip gives.
std::string EntryFailure(const std::string& name, int error) {
    switch (error) {
    case UNZ_CRCERROR:
        return "entry " + name + ": its data does not match its checksum";
    case UNZ_BADZIPFILE:
        return "entry " + name + ": its header is broken";
    case Z_DATA_ERROR:
        return "entry " + name + ": its compressed data is broken";
    case UNZ_EOF:
    case Z_BUF_ERROR:
        return "entry " + name + ": its data is cut short";
    default:
        return "entry " + name + ": it cannot be read (error " + std::to_string(error) + ")";
    }
}

} // namespace

void ZipReader::GoTo(int index) const {
    unz64_file_pos pos{offsets_[2 * index], offsets_[2 * index + 1]};
    if (const int error = unzGoToFilePos64(unz_, &pos); error != UNZ_OK) {
        Damaged(EntryFailure(entries_[index].name, error));
    }
}

std::string ZipReader::Read(int index) const {
    std::string out;
    ReadChunks(index, [&out](std::string_view bytes) { out.append(bytes); });
    return out;
}

void ZipReader::ReadChunks(int index, const std::function<void(std::string_view)>& sink) const {
    const ZipEntryInfo& entry = entries_.at(index);
    if (entry.method != 0 && entry.method != Z_DEFLATED) {
        Damaged("unsupported compression in " + entry.name);
    }
    GoTo(index);
    if (const int error = unzOpenCurrentFile(unz_); error != UNZ_OK) {
        Damaged(EntryFailure(entry.name, error));
    }
    std::uint64_t size = 0;
    char buffer[65536];
    int n = 0;
    try {
        while ((n = unzReadCurrentFile(unz_, buffer, sizeof buffer)) > 0) {
            size += static_cast<std::uint64_t>(n);
            if (size > kMaxInflatedEntry) {
                throw SpreadsheetError("the workbook package holds a part that is too large (" + entry.name +
                                           ")",
                                       sheet::SpreadsheetErrorKind::TooLarge);
            }
            sink(std::string_view(buffer, static_cast<std::size_t>(n)));
        }
    } catch (...) {
        unzCloseCurrentFile(unz_);
        throw;
    }
    const int closed = unzCloseCurrentFile(unz_);
    if (n < 0 || closed != UNZ_OK) {
        Damaged(EntryFailure(entry.name, n < 0 ? n : closed));
    }
    if (size != entry.uncompressedSize) {
        Damaged("entry " + entry.name + ": it holds " + std::to_string(size) +
                " bytes, its directory entry says " + std::to_string(entry.uncompressedSize));
    }
}

ZipRawEntry ZipReader::ReadRaw(int index) const {
    ZipRawEntry raw;
    raw.info = entries_.at(index);
    GoTo(index);
    unz_file_info64 info{};
    char name[1024];
    std::string central(65536, '\0');
    if (const int error = unzGetCurrentFileInfo64(unz_, &info, name, sizeof name, central.data(),
                                                  static_cast<uLong>(central.size()), nullptr, 0);
        error != UNZ_OK) {
        Damaged(EntryFailure(raw.info.name, error));
    }
    central.resize(std::min<std::size_t>(info.size_file_extra, central.size()));
    raw.centralExtra = WithoutZip64Block(std::move(central));
    int method = 0;
    if (const int error = unzOpenCurrentFile2(unz_, &method, &raw.level, 1); error != UNZ_OK) {
        Damaged(EntryFailure(raw.info.name, error));
    }
    const int localSize = unzGetLocalExtrafield(unz_, nullptr, 0);
    if (localSize > 0) {
        raw.localExtra.resize(static_cast<std::size_t>(localSize));
        unzGetLocalExtrafield(unz_, raw.localExtra.data(), static_cast<unsigned>(localSize));
        raw.localExtra = WithoutZip64Block(std::move(raw.localExtra));
    }
    if (raw.info.compressedSize > bytes_.size()) {
        unzCloseCurrentFile(unz_);
        Damaged("entry " + raw.info.name + ": its directory entry says it is larger than the file");
    }
    raw.compressed.reserve(static_cast<std::size_t>(raw.info.compressedSize));
    char buffer[65536];
    int n = 0;
    while ((n = unzReadCurrentFile(unz_, buffer, sizeof buffer)) > 0) {
        raw.compressed.append(buffer, static_cast<std::size_t>(n));
    }
    unzCloseCurrentFile(unz_);
    if (n < 0) {
        Damaged(EntryFailure(raw.info.name, n));
    }
    if (raw.compressed.size() != raw.info.compressedSize) {
        Damaged(EntryFailure(raw.info.name, UNZ_EOF));
    }
    return raw;
}

ZipWriter::ZipWriter(const std::string& path) {
    zip_ = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip_ == nullptr) {
        throw SpreadsheetError("the workbook cannot be written (the file cannot be created)",
                               sheet::SpreadsheetErrorKind::CannotSave);
    }
}

// An open file seen through minizip's I/O callbacks; the writer neither opens nor closes it.
struct ZipWriter::FileStream {
    int fd = -1;
    int error = 0;

    static voidpf Open(voidpf opaque, const void*, int) { return opaque; }
    static uLong Read(voidpf, voidpf stream, void* buf, uLong size) {
        auto* s = static_cast<FileStream*>(stream);
        const ssize_t n = ::read(s->fd, buf, size);
        return n < 0 ? s->Failed() : static_cast<uLong>(n);
    }
    static uLong Write(voidpf, voidpf stream, const void* buf, uLong size) {
        auto* s = static_cast<FileStream*>(stream);
        const char* from = static_cast<const char*>(buf);
        uLong done = 0;
        while (done < size) {
            const ssize_t n = ::write(s->fd, from + done, size - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                return s->Failed();
            }
            done += static_cast<uLong>(n);
        }
        return done;
    }
    static ZPOS64_T Tell(voidpf, voidpf stream) {
        auto* s = static_cast<FileStream*>(stream);
        const off_t at = ::lseek(s->fd, 0, SEEK_CUR);
        return at < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(at);
    }
    static long Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
        auto* s = static_cast<FileStream*>(stream);
        const int whence = origin == ZLIB_FILEFUNC_SEEK_CUR   ? SEEK_CUR
                           : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END
                                                              : SEEK_SET;
        return ::lseek(s->fd, static_cast<off_t>(offset), whence) < 0 ? (s->Failed(), -1) : 0;
    }
    static int Close(voidpf, voidpf) { return 0; }
    static int Error(voidpf, voidpf stream) { return static_cast<FileStream*>(stream)->error; }

    uLong Failed() {
        if (error == 0)
            error = errno;
        return 0;
    }
};

ZipWriter::ZipWriter(int fd) : stream_(std::make_unique<FileStream>()) {
    stream_->fd = fd;
    zlib_filefunc64_def io = StreamFunctions(stream_.get());
    zip_ = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &io);
    if (zip_ == nullptr) {
        throw SpreadsheetError("the workbook cannot be written (the file cannot be created)",
                               sheet::SpreadsheetErrorKind::CannotSave);
    }
}

int ZipWriter::FileError() const {
    return stream_ ? stream_->error : 0;
}

ZipWriter::~ZipWriter() {
    if (zip_ != nullptr) {
        zipClose(zip_, nullptr);
    }
}

namespace {

zip_fileinfo FileInfo(std::uint32_t dosDate, std::uint32_t internal, std::uint32_t external) {
    zip_fileinfo zi{};
    zi.dosDate = dosDate;
    if (dosDate == 0) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        zi.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
        zi.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
        zi.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
        zi.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
        zi.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
        zi.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    }
    zi.internal_fa = internal;
    zi.external_fa = external;
    return zi;
}

void Check(int rc) {
    if (rc != ZIP_OK) {
        throw SpreadsheetError("the workbook cannot be written (writing the package failed)",
                               sheet::SpreadsheetErrorKind::CannotSave);
    }
}

void WriteAll(void* zip, std::string_view data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(data.size() - done, 1u << 20));
        Check(zipWriteInFileInZip(zip, data.data() + done, chunk));
        done += chunk;
    }
}

} // namespace

void ZipWriter::AddRaw(const ZipRawEntry& entry) {
    const zip_fileinfo zi =
        FileInfo(entry.info.dosDate, entry.info.internalAttributes, entry.info.externalAttributes);
    const bool zip64 =
        entry.info.uncompressedSize >= 0xffffffffull || entry.info.compressedSize >= 0xffffffffull;
    Check(zipOpenNewFileInZip4_64(zip_, entry.info.name.c_str(), &zi, entry.localExtra.data(),
                                  static_cast<uInt>(entry.localExtra.size()), entry.centralExtra.data(),
                                  static_cast<uInt>(entry.centralExtra.size()), nullptr, entry.info.method,
                                  entry.level, 1, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                  0, 0, zip64 ? 1 : 0));
    WriteAll(zip_, entry.compressed);
    Check(zipCloseFileInZipRaw64(zip_, entry.info.uncompressedSize, entry.info.crc));
}

void ZipWriter::Add(const std::string& name, const std::string& content, std::uint32_t dosDate) {
    AddWritten(
        name, dosDate, [&content](const Sink& sink) { sink(content); }, content.size() >= 0xffffffffull);
}

void ZipWriter::AddWritten(const std::string& name, std::uint32_t dosDate,
                           const std::function<void(const Sink&)>& write, bool zip64) {
    const zip_fileinfo zi = FileInfo(dosDate, 0, 0);
    Check(zipOpenNewFileInZip64(zip_, name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, zip64 ? 1 : 0));
    write([this](std::string_view piece) { WriteAll(zip_, piece); });
    Check(zipCloseFileInZip(zip_));
}

void ZipWriter::Close() {
    void* zip = zip_;
    zip_ = nullptr;
    if (zipClose(zip, nullptr) != ZIP_OK) {
        throw SpreadsheetError("the workbook cannot be written (closing the package failed)",
                               sheet::SpreadsheetErrorKind::CannotSave);
    }
}

} // namespace sheet
