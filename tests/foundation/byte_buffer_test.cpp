/*
 * Tests CByteBuffer's length, capacity and zero padding, and CTypedBuffer's typed views over one
 * CByteBuffer. The tests read bytes past the length through the raw pointer to see which bytes are
 * zeroed and which stay stale. The NoMemory guard swaps the buffer's allocator hook for one that
 * always fails, so out-of-memory paths run: retries, the one message, and the state left behind.
 * Each guard is scoped so the assertions after it run with the previous allocator restored.
 */
#include "foundation/byte_buffer.h"
#include "foundation/typed_buffer.h"
#include "platform/message_recorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Counts calls to the failing allocator; each NoMemory resets it, so a test sees how many tries
// one operation made.
int g_failedAttempts = 0;

void* FailingAllocator(std::size_t) {
    ++g_failedAttempts;
    return nullptr;
}

// Makes every block allocation fail while it lives.
class NoMemory {
public:
    // Keeps the previous allocator so the destructor can restore it; reset here, the counter only
    // covers calls made while this guard lives.
    NoMemory() : m_previous(SetByteBufferAllocatorForTesting(&FailingAllocator)) { g_failedAttempts = 0; }
    ~NoMemory() { SetByteBufferAllocatorForTesting(m_previous); }

private:
    ByteBufferAllocator m_previous;
};

// Reads past GetLength() on purpose, to see the zero padding and stale bytes the buffer leaves.
std::string Bytes(const CByteBuffer& b, int from, int count) {
    return std::string(reinterpret_cast<const char*>(b.m_pData) + from, static_cast<std::size_t>(count));
}

} // namespace

TEST(ByteBuffer, ConstructionClampsAndZeroes) {
    CByteBuffer negative(-5);
    EXPECT_EQ(negative.m_nCapacity, 0);
    EXPECT_EQ(negative.GetLength(), 0);
    ASSERT_NE(negative.m_pData, nullptr);
    // Even an empty block has two zero bytes after its length.
    EXPECT_EQ(Bytes(negative, 0, 2), std::string(2, '\0'));

    CByteBuffer sized(6);
    EXPECT_EQ(sized.GetLength(), 6);
    // Length 6, but bytes 6 and 7 are zero too: two zeros follow the length.
    EXPECT_EQ(Bytes(sized, 0, 8), std::string(8, '\0'));
}

TEST(ByteBuffer, ShrinkWithinCapacityKeepsBlockAndStaleBytes) {
    CByteBuffer b(10);
    std::memcpy(b.m_pData, "abcdefgh", 8);
    ASSERT_EQ(b.SetLength(8), 8);
    unsigned char* block = b.m_pData;

    EXPECT_EQ(b.SetLength(3), 3);
    EXPECT_EQ(b.m_pData, block);
    EXPECT_EQ(b.m_nCapacity, 10);
    // Shrinking to 3 zeroes only bytes 3 and 4; "fgh" at 5 to 7 stays.
    EXPECT_EQ(Bytes(b, 0, 8), std::string("abc\0\0fgh", 8));

    EXPECT_EQ(b.SetLength(8), 8);
    EXPECT_EQ(Bytes(b, 0, 10), std::string("abc\0\0fgh\0\0", 10));
    // A negative length is clamped to 0.
    EXPECT_EQ(b.SetLength(-4), 0);
    EXPECT_EQ(b.m_pData[0], 0);
}

TEST(ByteBuffer, GrowPastCapacityAllocatesExactlyAndKeepsContent) {
    CByteBuffer b(10);
    std::memcpy(b.m_pData, "wxyz", 4);
    ASSERT_EQ(b.SetLength(4), 4);

    EXPECT_EQ(b.SetLength(20), 20);
    EXPECT_EQ(b.m_nCapacity, 20);
    EXPECT_EQ(b.GetLength(), 20);
    EXPECT_EQ(Bytes(b, 0, 4), "wxyz");
    // Capacity is exactly 20, yet bytes 20 and 21 are zero, so the block holds two bytes beyond
    // capacity.
    EXPECT_EQ(b.m_pData[20], 0);
    EXPECT_EQ(b.m_pData[21], 0);
}

TEST(ByteBuffer, FailedGrowthRetriesThenLeavesBufferUnchanged) {
    CByteBuffer b(4);
    std::memcpy(b.m_pData, "data", 4);
    unsigned char* block = b.m_pData;
    {
        platform::ScopedMessageRecorder messages;
        NoMemory noMemory;
        EXPECT_EQ(b.SetLength(20), -1);
        // Growth tries the allocator 100 times, then shows one message and returns -1 with the
        // buffer untouched.
        EXPECT_EQ(g_failedAttempts, 100);
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.LastText(), "Out of Memory.");
        EXPECT_EQ(messages.Messages()[0].style, platform::MB_OK);
        EXPECT_EQ(messages.Messages()[0].owner, nullptr);
        EXPECT_TRUE(messages.Messages()[0].blankCaption) << "no caption, not even the application title";
        // Shrinking needs no memory.
        EXPECT_EQ(b.SetLength(2), 2);
        // Growing back to 4 fits the old capacity and needs no allocation; bytes 2 and 3 read zero
        // because the shrink to 2 cleared them.
        EXPECT_EQ(b.SetLength(4), 4);
    }
    EXPECT_EQ(b.m_pData, block);
    EXPECT_EQ(b.m_nCapacity, 4);
    EXPECT_EQ(b.GetLength(), 4);
    EXPECT_EQ(Bytes(b, 0, 4), std::string("da\0\0", 4));
}

TEST(ByteBuffer, ConstructionWithoutMemoryHasNoBlockUntilSetLength) {
    std::unique_ptr<CByteBuffer> b;
    {
        platform::ScopedMessageRecorder messages;
        NoMemory noMemory;
        b = std::make_unique<CByteBuffer>(8);
        EXPECT_EQ(g_failedAttempts, 1);
        EXPECT_EQ(messages.Count(), 0u);
    }
    // A failed construction leaves no block and records -2 as both length and capacity.
    EXPECT_EQ(b->m_pData, nullptr);
    EXPECT_EQ(b->GetLength(), -2);
    EXPECT_EQ(b->m_nCapacity, -2);

    // Even a length within the (negative) capacity needs a new block.
    EXPECT_EQ(b->SetLength(0), 0);
    ASSERT_NE(b->m_pData, nullptr);
    EXPECT_EQ(b->m_nCapacity, 0);
    EXPECT_EQ(b->m_pData[0], 0);
}

TEST(ByteBuffer, MoveLeavesSourceWithoutBlock) {
    CByteBuffer a(3);
    std::memcpy(a.m_pData, "abc", 3);
    CByteBuffer b(std::move(a));
    EXPECT_EQ(Bytes(b, 0, 3), "abc");
    EXPECT_EQ(a.m_pData, nullptr);
    EXPECT_EQ(a.GetLength(), -2);
    // A moved-from buffer is in the same no-block state and can still be given a length.
    EXPECT_EQ(a.SetLength(1), 1);
}

TEST(TypedBuffer, ViewsShareTheBlock) {
    CTypedBuffer t;
    EXPECT_EQ(t.m_pDouble, nullptr);
    ASSERT_EQ(t.Resize(4 * sizeof(double)), static_cast<int>(4 * sizeof(double)));
    // Resize points every view at the start of the one block.
    EXPECT_EQ(static_cast<void*>(t.m_pDouble), static_cast<void*>(t.m_pInt));
    EXPECT_EQ(static_cast<void*>(t.m_ppDouble), static_cast<void*>(t.m_buffer.m_pData));
    t.m_pDouble[3] = 2.5;
    t.m_pInt[0] = 7;

    ASSERT_EQ(t.Resize(8 * sizeof(double)), static_cast<int>(8 * sizeof(double)));
    // Values written through either view survive growth.
    EXPECT_EQ(t.m_pDouble[3], 2.5);
    EXPECT_EQ(t.m_pInt[0], 7);
    EXPECT_EQ(t.GetLength(), static_cast<int>(8 * sizeof(double)));
}

TEST(TypedBuffer, FailedResizeKeepsViewsOnTheOldBlockAndItsSize) {
    CTypedBuffer t;
    ASSERT_EQ(t.Resize(2 * sizeof(int)), static_cast<int>(2 * sizeof(int)));
    t.m_pInt[1] = 42;
    {
        platform::ScopedMessageRecorder messages;
        NoMemory noMemory;
        EXPECT_EQ(t.Resize(1000 * sizeof(int)), -1);
    }
    EXPECT_EQ(static_cast<void*>(t.m_pInt), static_cast<void*>(t.m_buffer.m_pData));
    EXPECT_EQ(t.m_pInt[1], 42);
    // The size still tells what the views may be used for.
    EXPECT_EQ(t.GetLength(), static_cast<int>(2 * sizeof(int)));
    EXPECT_EQ(t.m_buffer.m_nCapacity, static_cast<int>(2 * sizeof(int)));
}
