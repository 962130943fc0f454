#pragma once
// Update archives and their signatures made on the spot: ZIP files written with minizip, signed with a
// fresh Ed25519 key pair.

#include <minizip/zip.h>
#include <sodium.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

struct ArchiveEntry {
    std::string name;
    std::string data;
    bool stored = false; // no compression (so a test can damage the data bytes in place)
    unsigned long unixMode = 0; // above zero: stored as a Unix entry with this mode (type bits included)
};

inline std::string MakeZip(const std::vector<ArchiveEntry>& entries) {
    std::string path =
        (std::filesystem::temp_directory_path() / ("veldris-zip-" + std::to_string(getpid()))).string();
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    for (const ArchiveEntry& entry : entries) {
        zip_fileinfo info{};
        info.tmz_date.tm_year = 2024;
        info.tmz_date.tm_mon = 4;
        info.tmz_date.tm_mday = 17;
        info.tmz_date.tm_hour = 9;
        info.external_fa = entry.unixMode << 16;
        const unsigned long madeBy = entry.unixMode ? (3UL << 8) | 20 : 0; // 3: Unix
        zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                entry.stored ? 0 : Z_DEFLATED, entry.stored ? 0 : Z_DEFAULT_COMPRESSION, 0,
                                -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, madeBy, 0, 0);
        zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(path);
    return bytes;
}

class SigningKey {
public:
    SigningKey() {
        if (sodium_init() >= 0)
            crypto_sign_keypair(public_.data(), secret_.data());
    }
    std::string PublicBase64() const { return Base64(public_.data(), public_.size()); }
    // The detached signature as base64 text.
    std::string Sign(const std::string& data) const {
        std::array<unsigned char, crypto_sign_BYTES> signature{};
        crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(data.data()),
                             data.size(), secret_.data());
        return Base64(signature.data(), signature.size());
    }

private:
    static std::string Base64(const unsigned char* bytes, std::size_t size) {
        std::string text(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
        sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
        text.resize(text.find('\0'));
        return text;
    }
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> public_{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret_{};
};
