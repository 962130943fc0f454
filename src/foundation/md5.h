// MD5 digests (RFC 1321) as 32 lower-case hexadecimal characters.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// One MD5 computation: Update with the input, then FinalHex once.
class CMD5 {
public:
    CMD5();
    void Update(const void* bytes, unsigned count);
    // Processes one 64-byte block into the state.
    void Transform(const unsigned char block[64]);
    // Pads, finishes and returns the digest; the object is not used again afterwards.
    std::string FinalHex();

private:
    unsigned char m_block[64];
    std::uint32_t m_bitCount[2]; // number of input bits, low word first
    std::uint32_t m_state[4];
};

std::string Md5OfBuffer(const void* bytes, int count);
std::string Md5OfString(const std::string& text);
// Digest of a file's bytes. Throws std::system_error when it cannot be opened or read.
std::string Md5OfFile(const std::string& path);
// Digest of an open file from its current position on, read in pieces of 1,024 bytes. Throws
// std::system_error on a read error.
std::string Md5OfOpenFile(std::FILE* file);
