#include "update/archive_signature.h"

#include "foundation/text_utils.h"
#include "platform/fs_path.h"

#include <sodium.h>

#include <array>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Decodes base64 text into exactly out.size() bytes.
template <std::size_t N> bool DecodeBase64(const std::string& text, std::array<unsigned char, N>& out) {
    const std::string trimmed = TrimWhiteSpace(text);
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(out.data(), out.size(), trimmed.data(), trimmed.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return false;
    return length == N && end == trimmed.data() + trimmed.size();
}

} // namespace

bool VerifyArchiveSignature(const unsigned char* data, std::size_t size, const std::string& signature,
                            const std::string& publicKeyBase64) {
    if (sodium_init() < 0)
        return false;
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> key{};
    if (!DecodeBase64(publicKeyBase64, key))
        return false;
    std::array<unsigned char, crypto_sign_BYTES> sig{};
    if (signature.size() == sig.size()) {
        std::copy(signature.begin(), signature.end(), sig.begin());
    } else if (!DecodeBase64(signature, sig)) {
        return false;
    }
    return crypto_sign_verify_detached(sig.data(), data, size, key.data()) == 0;
}

bool VerifyArchiveFileSignature(const std::string& path, const std::string& signature,
                                const std::string& publicKeyBase64) {
    const int fd = open(platform::ToFileSystemPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    void* bytes = size > 0 ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
    close(fd);
    if (bytes == MAP_FAILED)
        return false;
    const bool valid =
        VerifyArchiveSignature(static_cast<const unsigned char*>(bytes), size, signature, publicKeyBase64);
    if (bytes)
        munmap(bytes, size);
    return valid;
}
