#include "foundation/md5.h"

#include "platform/files.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace {

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

std::uint32_t RotateLeft(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

void StoreLittleEndian(std::uint32_t value, unsigned char* out) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::string ToHex(const unsigned char* bytes, int count) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (int i = 0; i < count; ++i) {
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 0x0F];
    }
    return hex;
}

} // namespace

CMD5::CMD5() : m_block{}, m_bitCount{0, 0}, m_state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void CMD5::Update(const void* bytes, unsigned count) {
    const auto* input = static_cast<const unsigned char*>(bytes);
    unsigned held = (m_bitCount[0] >> 3) & 0x3F;
    const std::uint32_t addedBits = count << 3;
    m_bitCount[0] += addedBits;
    if (m_bitCount[0] < addedBits)
        ++m_bitCount[1];
    m_bitCount[1] += count >> 29;

    unsigned used = 0;
    const unsigned room = 64 - held;
    if (count >= room) {
        std::memcpy(m_block + held, input, room);
        Transform(m_block);
        for (used = room; used + 64 <= count; used += 64)
            Transform(input + used);
        held = 0;
    }
    if (count > used)
        std::memcpy(m_block + held, input + used, count - used);
}

void CMD5::Transform(const unsigned char block[64]) {
    std::uint32_t words[16];
    for (int i = 0; i < 16; ++i)
        words[i] = static_cast<std::uint32_t>(block[4 * i]) |
                   static_cast<std::uint32_t>(block[4 * i + 1]) << 8 |
                   static_cast<std::uint32_t>(block[4 * i + 2]) << 16 |
                   static_cast<std::uint32_t>(block[4 * i + 3]) << 24;
    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int step = 0; step < 64; ++step) {
        const int round = step / 16;
        std::uint32_t f;
        int word;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            word = step;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            word = (5 * step + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            word = (3 * step + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            word = (7 * step) % 16;
            break;
        }
        const std::uint32_t rotated =
            b + RotateLeft(a + f + kSine[step] + words[word], kShift[round][step % 4]);
        a = d;
        d = c;
        c = b;
        b = rotated;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

std::string CMD5::FinalHex() {
    unsigned char length[8];
    StoreLittleEndian(m_bitCount[0], length);
    StoreLittleEndian(m_bitCount[1], length + 4);
    const unsigned held = (m_bitCount[0] >> 3) & 0x3F;
    const unsigned padding = held < 56 ? 56 - held : 120 - held;
    unsigned char pad[64] = {0x80};
    Update(pad, padding);
    Update(length, 8);
    unsigned char digest[16];
    for (int i = 0; i < 4; ++i)
        StoreLittleEndian(m_state[i], digest + 4 * i);
    return ToHex(digest, 16);
}

std::string Md5OfBuffer(const void* bytes, int count) {
    CMD5 md5;
    if (bytes && count > 0)
        md5.Update(bytes, static_cast<unsigned>(count));
    return md5.FinalHex();
}

std::string Md5OfString(const std::string& text) {
    return Md5OfBuffer(text.data(), static_cast<int>(text.size()));
}

std::string Md5OfFile(const std::string& path) {
    const platform::FileHandle file = platform::OpenFile(path, "rb");
    if (!file)
        throw std::system_error(errno, std::generic_category(), path);
    return Md5OfOpenFile(file.get());
}

std::string Md5OfOpenFile(std::FILE* file) {
    CMD5 md5;
    unsigned char piece[1024];
    for (;;) {
        const std::size_t got = std::fread(piece, 1, sizeof piece, file);
        if (got == 0)
            break;
        md5.Update(piece, static_cast<unsigned>(got));
    }
    if (std::ferror(file))
        throw std::system_error(EIO, std::generic_category(), "read error");
    return md5.FinalHex();
}
