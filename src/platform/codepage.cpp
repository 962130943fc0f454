#include "platform/codepage.h"

#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <map>
#include <memory>
#include <utility>

namespace platform {
namespace {

std::atomic<int> g_systemCodePage{kCodePageGbk};

const char* IconvName(int codePage) {
    if (codePage == kSystemCodePage)
        codePage = g_systemCodePage.load(std::memory_order_relaxed);
    return codePage == kCodePageBig5 ? "CP950" : "CP936";
}

constexpr const char* kUtf16Name = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// One open converter per direction and thread: iconv descriptors carry state and are not shared.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

iconv_t GetConverter(const char* to, const char* from) {
    // Keys view the converter names, which are string literals.
    thread_local std::map<std::pair<std::string_view, std::string_view>, std::unique_ptr<Converter>> cache;
    auto& slot = cache[{to, from}];
    if (!slot)
        slot = std::make_unique<Converter>(to, from);
    if (!slot->ok())
        return reinterpret_cast<iconv_t>(-1);
    iconv(slot->get(), nullptr, nullptr, nullptr, nullptr); // reset shift state
    return slot->get();
}

// Converts in to out; at an input position iconv refuses, `replacement` is written and `skip(pos)` bytes
// are passed over (always at least one unit). `unit` is the size of one input code unit in bytes.
template <typename SkipFn>
std::string Convert(const char* to, const char* from, const char* in, size_t inSize,
                    std::string_view replacement, SkipFn skip) {
    std::string out;
    iconv_t cd = GetConverter(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1) || inSize == 0)
        return out;
    out.resize(inSize * 2 + 16);
    size_t used = 0;
    char* inPtr = const_cast<char*>(in);
    size_t inLeft = inSize;
    while (inLeft > 0) {
        char* outPtr = out.data() + used;
        size_t outLeft = out.size() - used;
        size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        used = out.size() - outLeft;
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ (bad or unrepresentable input) or EINVAL (incomplete sequence at the end).
        if (out.size() - used < replacement.size())
            out.resize(out.size() * 2 + replacement.size());
        std::memcpy(out.data() + used, replacement.data(), replacement.size());
        used += replacement.size();
        size_t n = errno == EINVAL ? inLeft : skip(inPtr - in);
        if (n == 0)
            n = 1;
        if (n > inLeft)
            n = inLeft;
        inPtr += n;
        inLeft -= n;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any pending output state.
    for (;;) {
        char* outPtr = out.data() + used;
        size_t outLeft = out.size() - used;
        size_t rc = iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        used = out.size() - outLeft;
        if (rc == static_cast<size_t>(-1) && errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        break;
    }
    out.resize(used);
    return out;
}

// Length of the well-formed UTF-8 sequence at s[0], or 0 when it is not one.
size_t Utf8SequenceLength(const unsigned char* s, size_t left) {
    unsigned char c = s[0];
    if (c < 0x80)
        return 1;
    size_t len;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0)
            lo = 0xA0;
        else if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    if (left < len)
        return 0;
    if (s[1] < lo || s[1] > hi)
        return 0;
    for (size_t i = 2; i < len; ++i)
        if (s[i] < 0x80 || s[i] > 0xBF)
            return 0;
    return len;
}

// Bytes to pass over at a code-page sequence iconv refused: a lead byte (0x81-0xFE) with a byte that can
// follow it (0x40-0xFE but 0x7F) is one unmapped character; anything else is a single bad byte, so an
// ASCII byte after a stray lead byte is kept.
size_t CodePageCharLength(const unsigned char* s, size_t left) {
    return (s[0] >= 0x81 && s[0] <= 0xFE && left >= 2 && s[1] >= 0x40 && s[1] != 0x7F && s[1] != 0xFF) ? 2
                                                                                                       : 1;
}

} // namespace

void SetSystemCodePage(int codePage) {
    if (codePage == kCodePageGbk || codePage == kCodePageBig5)
        g_systemCodePage.store(codePage, std::memory_order_relaxed);
}

int GetSystemCodePage() {
    return g_systemCodePage.load(std::memory_order_relaxed);
}

std::string CodePageToUtf8(std::string_view text, int codePage) {
    auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    return Convert("UTF-8", IconvName(codePage), text.data(), text.size(), "?",
                   [&](size_t pos) { return CodePageCharLength(bytes + pos, text.size() - pos); });
}

std::string Utf8ToCodePage(std::string_view utf8, int codePage) {
    auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    return Convert(IconvName(codePage), "UTF-8", utf8.data(), utf8.size(), "?",
                   [&](size_t pos) { return Utf8SequenceLength(bytes + pos, utf8.size() - pos); });
}

std::u16string CodePageToUtf16(std::string_view text, int codePage) {
    auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    static constexpr char16_t kQuestion[] = u"?";
    std::string raw = Convert(kUtf16Name, IconvName(codePage), text.data(), text.size(),
                              std::string_view(reinterpret_cast<const char*>(kQuestion), 2),
                              [&](size_t pos) { return CodePageCharLength(bytes + pos, text.size() - pos); });
    std::u16string out(raw.size() / 2, u'\0');
    std::memcpy(out.data(), raw.data(), out.size() * 2);
    return out;
}

std::string Utf16ToCodePage(std::u16string_view utf16, int codePage) {
    const char16_t* units = utf16.data();
    size_t count = utf16.size();
    return Convert(IconvName(codePage), kUtf16Name, reinterpret_cast<const char*>(units), count * 2, "?",
                   [&](size_t pos) -> size_t {
                       size_t i = pos / 2;
                       if (i + 1 < count && units[i] >= 0xD800 && units[i] <= 0xDBFF &&
                           units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
                           return 4;
                       return 2;
                   });
}

bool IsValidUtf8(std::string_view bytes) {
    auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t i = 0;
    while (i < bytes.size()) {
        size_t len = Utf8SequenceLength(s + i, bytes.size() - i);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

} // namespace platform
