/*
 * Tests CDynBuffer, a byte buffer of fixed capacity. Allocate sets the capacity, gives zeroed
 * storage with length 0 and replaces any earlier storage. Append and Assign take only what fits
 * and return how many bytes they took. Consume drops bytes from the front and SetLength clamps to
 * the capacity. After Destroy, or a failed Allocate, the buffer is empty and further calls take
 * nothing. One test uses mincore to check that a large allocation holds memory only in the pages
 * that were written.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/CDynBuffer.h"

namespace {

// Resident pages of [data, data + length) (mincore).
size_t ResidentPages(const uint8_t* data, size_t length) {
    // Rounds the start down to a page boundary and counts every page the range touches. With
    // 4096-byte pages, data 100 bytes into a page and length 8192: (100 + 8192 + 4095) / 4096 = 3
    // pages.
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<uintptr_t>(data) / page * page;
    const size_t pages = (reinterpret_cast<uintptr_t>(data) + length - begin + page - 1) / page;
    std::vector<unsigned char> state(pages);
    // If mincore fails, every page is reported resident, so the caller's "fewer than" check fails
    // instead of passing.
    if (mincore(reinterpret_cast<void*>(begin), pages * page, state.data()) != 0) return pages;
    size_t resident = 0;
    // Bit 0 of each mincore byte marks a resident page.
    for (unsigned char s : state) resident += s & 1u;
    return resident;
}

// A buffer of megabytes (the receive, body and inflate buffers) reads as zeros and takes memory only
// where it was written: an idle object must not hold all of them resident.
TEST(FoundationBuffer, LargeBuffersTakeMemoryOnlyWhereWritten) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators place large buffers themselves";
#endif
    // 8 MiB, which is 2048 pages of 4096 bytes.
    const int64_t size = int64_t{8} << 20;
    CDynBuffer buffer;
    ASSERT_TRUE(buffer.Allocate(size));
    EXPECT_EQ(buffer.Data()[0], 0);
    EXPECT_EQ(buffer.Data()[size - 1], 0);
    // Touches only the first 16 pages; the check below allows fewer than 1024 resident pages, half
    // of the buffer.
    std::memset(buffer.Data(), 'x', 65536);
    EXPECT_LT(ResidentPages(buffer.Data(), static_cast<size_t>(size)), static_cast<size_t>(size / 4096 / 2));
    buffer.Destroy();
    ASSERT_TRUE(buffer.Allocate(size));  // mapped again after Destroy: zeros again
    EXPECT_EQ(buffer.Data()[100], 0);
}

TEST(FoundationBuffer, AllocateGivesZeroFilledEmptyStorage) {
    CDynBuffer buffer;
    ASSERT_TRUE(buffer.Allocate(64));
    EXPECT_EQ(buffer.Capacity(), 64);
    EXPECT_EQ(buffer.Length(), 0);
    for (int64_t i = 0; i < buffer.Capacity(); ++i) {
        ASSERT_EQ(buffer.Data()[i], 0) << i;
    }

    // A second Allocate releases the first storage (a leak shows under LeakSanitizer).
    buffer.Assign("abc", 3);
    // A second Allocate ends with the new capacity, length 0 and zeroed data, even though "abc"
    // was assigned before.
    ASSERT_TRUE(buffer.Allocate(8));
    EXPECT_EQ(buffer.Capacity(), 8);
    EXPECT_EQ(buffer.Length(), 0);
    EXPECT_EQ(buffer.Data()[0], 0);

    // A negative size fails and leaves the buffer with no storage, so the Append below takes
    // nothing.
    EXPECT_FALSE(buffer.Allocate(-1));
    EXPECT_EQ(buffer.Data(), nullptr);
    EXPECT_EQ(buffer.Capacity(), 0);
    EXPECT_EQ(buffer.Append("x", 1), 0);
}

TEST(FoundationBuffer, WritersDropWhatDoesNotFit) {
    CDynBuffer buffer;
    ASSERT_TRUE(buffer.Allocate(8));
    EXPECT_EQ(buffer.Append("abcde", 5), 5);
    // With capacity 8 and 5 bytes used, only 3 fit, so "fgh" is taken and "ij" is dropped.
    EXPECT_EQ(buffer.Append("fghij", 5), 3);
    EXPECT_EQ(buffer.View(), "abcdefgh");
    EXPECT_EQ(buffer.Free(), 0);
    EXPECT_EQ(buffer.Append("z", 1), 0);

    // Assign replaces the contents and is clipped to the capacity the same way: 8 of 10 bytes.
    EXPECT_EQ(buffer.Assign("0123456789", 10), 8);
    EXPECT_EQ(buffer.View(), "01234567");
    // A null source takes nothing and leaves the length 0; a negative count in Append below also
    // takes nothing.
    EXPECT_EQ(buffer.Assign(nullptr, 4), 0);
    EXPECT_EQ(buffer.Length(), 0);
    EXPECT_EQ(buffer.Append("x", -3), 0);

    // Assigning a part of its own contents.
    buffer.Assign("abcdefgh", 8);
    // The source lies inside the buffer's own storage and overlaps the destination; the expected
    // "cdefg" requires an overlap-tolerant copy.
    EXPECT_EQ(buffer.Assign(buffer.Data() + 2, 5), 5);
    EXPECT_EQ(buffer.View(), "cdefg");
}

TEST(FoundationBuffer, ConsumeAndSetLength) {
    CDynBuffer buffer;
    ASSERT_TRUE(buffer.Allocate(16));
    buffer.Assign("frame1frame2", 12);
    // Dropping the first 6 of 12 bytes leaves the second frame at the front.
    buffer.Consume(6);
    EXPECT_EQ(buffer.View(), "frame2");
    buffer.Consume(0);
    buffer.Consume(-5);
    EXPECT_EQ(buffer.View(), "frame2");
    // Consuming more than the length empties the buffer rather than failing.
    buffer.Consume(100);
    EXPECT_EQ(buffer.Length(), 0);

    // SetLength clamps to [0, capacity]: 40 becomes 16 and -1 becomes 0.
    buffer.SetLength(40);
    EXPECT_EQ(buffer.Length(), 16);
    buffer.SetLength(-1);
    EXPECT_EQ(buffer.Length(), 0);
    buffer.SetLength(5);
    EXPECT_EQ(buffer.Length(), 5);

    buffer.Destroy();
    EXPECT_EQ(buffer.Data(), nullptr);
    EXPECT_EQ(buffer.Capacity(), 0);
    EXPECT_EQ(buffer.Length(), 0);
    // On a destroyed buffer, Consume and a second Destroy must both be harmless.
    buffer.Consume(3);
    buffer.Destroy();
}

}  // namespace
