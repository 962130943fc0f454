/*
 * Checks CRC-32 and MD5 against known values, then checks that each other way into MD5 matches the
 * one-shot string digest: pieces fed to CMD5::Update, a whole file, and an open file read from
 * where it stands. The hex encoder and decoder are tested last, with a round trip.
 */
#include "foundation/crc32.h"
#include "foundation/hex_coding.h"
#include "foundation/md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

TEST(Checksums, Crc32) {
    EXPECT_EQ(Crc32("", 0), 0u);
    EXPECT_EQ(TextCrc32(""), 0u);
    // The nine digits give the usual CRC-32 check value.
    EXPECT_EQ(TextCrc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(TextCrc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
    // The std::string overload must hash all three bytes rather than stop at the zero; stopping
    // there would equal the CRC of "a".
    const std::string withZero("a\0b", 3);
    EXPECT_EQ(TextCrc32(withZero), Crc32(withZero.data(), 3));
    EXPECT_NE(TextCrc32(withZero), TextCrc32("a"));
}

TEST(Checksums, Md5MatchesKnownDigests) {
    struct Case {
        std::string text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // 55, 56 and 64 bytes: one final block, then a whole extra block.
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Md5OfString(c.text), c.digest) << c.text.size() << " bytes";
}

TEST(Checksums, Md5UpdatesInPiecesGiveTheWholeDigest) {
    const std::string text(1000, 'x');
    const std::string whole = Md5OfString(text);
    CMD5 md5;
    // Piece sizes run 1, 4, 13, 40, 24, 73, 26 and so on, so they cross 64-byte block edges at
    // varied offsets. The min keeps the last piece inside the text.
    for (std::size_t at = 0, step = 1; at < text.size(); at += step, step = step * 3 % 97 + 1)
        md5.Update(text.data() + at, static_cast<unsigned>(std::min(step, text.size() - at)));
    EXPECT_EQ(md5.FinalHex(), whole);
}

TEST(Checksums, Md5OfFile) {
    // Named after the process: other test programs may run this test at the same time.
    const auto path =
        std::filesystem::temp_directory_path() / ("veldris_md5_test_" + std::to_string(getpid()) + ".bin");
    // Byte i is i * 7 cut to a char, so both zero and high bytes occur.
    std::string content(3000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7);
    std::ofstream(path, std::ios::binary) << content;
    EXPECT_EQ(Md5OfFile(path.string()), Md5OfString(content));

    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Md5OfOpenFile digests only what lies after the current position, here the last 2000 bytes.
    std::fseek(file, 1000, SEEK_SET);
    EXPECT_EQ(Md5OfOpenFile(file), Md5OfString(content.substr(1000)));
    std::fclose(file);
    std::filesystem::remove(path);

    EXPECT_THROW(Md5OfFile(path.string()), std::system_error);
}

TEST(HexCoding, EncodeAndDecode) {
    EXPECT_EQ(HexEncode("\x1F\xA0"), "1FA0");
    EXPECT_EQ(HexEncode(""), "");
    struct Case {
        const char* text;
        std::string decoded;
    };
    // Odd length ("414") or a non-hex digit ("41G2") gives the input back as it is. A decoded zero
    // byte ends the result, so "410042" gives "A" and "00" gives "".
    const Case cases[] = {
        {"4142", "AB"},  {"4a4B", "JK"}, {"414", "414"}, {"41G2", "41G2"},
        {"410042", "A"}, {"", ""},       {"00", ""},     {"FFfe", "\xFF\xFE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexDecode(c.text), c.decoded) << c.text;
    // Zero is left out because it would end the decoded text.
    const std::string all = [] {
        std::string s;
        for (int i = 1; i < 256; ++i)
            s += static_cast<char>(i);
        return s;
    }();
    EXPECT_EQ(HexDecode(HexEncode(all)), all);
}
