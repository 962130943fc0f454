// Growable byte block that always keeps two zero bytes after its content.
#pragma once

#include <cstddef>

class CByteBuffer {
public:
    // Capacity and length n (negative counts as 0), block of n + 2 zero bytes. Without memory the
    // buffer has no block and both counts are -2 until a SetLength succeeds.
    explicit CByteBuffer(int n = 0);
    ~CByteBuffer();

    CByteBuffer(const CByteBuffer&) = delete;
    CByteBuffer& operator=(const CByteBuffer&) = delete;
    // A moved-from buffer has no block (counts -2) and is usable again after SetLength.
    CByteBuffer(CByteBuffer&& other) noexcept;
    CByteBuffer& operator=(CByteBuffer&& other) noexcept;

    // Sets the content length to n (negative counts as 0). Grows to exactly n bytes when the block is
    // too small, keeping the old content. Returns n, or -1 (after the "Out of Memory." message) when no
    // memory could be had; the buffer is then unchanged.
    int SetLength(int n);
    int GetLength() const { return m_nLength; }

    unsigned char* m_pData = nullptr; // the block, m_nCapacity + 2 bytes
    int m_nCapacity = 0;              // content bytes the block can hold
    int m_nLength = 0;                // current content length
};

// Allocator of every buffer block (malloc by default). Tests install one that fails to reach the
// out-of-memory paths; passing nullptr restores the default. Returns the allocator it replaces.
using ByteBufferAllocator = void* (*)(std::size_t bytes);
ByteBufferAllocator SetByteBufferAllocatorForTesting(ByteBufferAllocator allocator);
