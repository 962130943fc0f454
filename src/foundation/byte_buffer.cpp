#include "foundation/byte_buffer.h"

#include "foundation/out_of_memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr int kNoBlock = -2;
constexpr int kAllocationAttempts = 100;

std::atomic<ByteBufferAllocator> g_allocator{nullptr};

unsigned char* AllocateBlock(std::size_t bytes) {
    ByteBufferAllocator allocator = g_allocator.load();
    return static_cast<unsigned char*>(allocator ? allocator(bytes) : std::malloc(bytes));
}

} // namespace

ByteBufferAllocator SetByteBufferAllocatorForTesting(ByteBufferAllocator allocator) {
    return g_allocator.exchange(allocator);
}

CByteBuffer::CByteBuffer(int n) {
    if (n < 0)
        n = 0;
    const std::size_t bytes = static_cast<std::size_t>(n) + 2;
    m_pData = AllocateBlock(bytes);
    if (!m_pData) {
        m_nCapacity = m_nLength = kNoBlock;
        return;
    }
    std::memset(m_pData, 0, bytes);
    m_nCapacity = m_nLength = n;
}

CByteBuffer::~CByteBuffer() {
    std::free(m_pData);
}

CByteBuffer::CByteBuffer(CByteBuffer&& other) noexcept
    : m_pData(std::exchange(other.m_pData, nullptr)), m_nCapacity(std::exchange(other.m_nCapacity, kNoBlock)),
      m_nLength(std::exchange(other.m_nLength, kNoBlock)) {}

CByteBuffer& CByteBuffer::operator=(CByteBuffer&& other) noexcept {
    if (this != &other) {
        std::free(m_pData);
        m_pData = std::exchange(other.m_pData, nullptr);
        m_nCapacity = std::exchange(other.m_nCapacity, kNoBlock);
        m_nLength = std::exchange(other.m_nLength, kNoBlock);
    }
    return *this;
}

int CByteBuffer::SetLength(int n) {
    if (n < 0)
        n = 0;
    if (m_pData && n <= m_nCapacity) {
        m_nLength = n;
        m_pData[n] = 0;
        m_pData[static_cast<std::size_t>(n) + 1] = 0;
        return n;
    }
    const std::size_t bytes = static_cast<std::size_t>(n) + 2;
    unsigned char* block = nullptr;
    for (int attempt = 0; attempt < kAllocationAttempts && !block; ++attempt)
        block = AllocateBlock(bytes);
    if (!block) {
        ShowOutOfMemory();
        return -1;
    }
    if (m_pData && m_nLength > 0)
        std::memcpy(block, m_pData, static_cast<std::size_t>(m_nLength));
    block[n] = 0;
    block[static_cast<std::size_t>(n) + 1] = 0;
    std::free(m_pData);
    m_pData = block;
    m_nCapacity = m_nLength = n;
    return n;
}
