// Reading through a block buffer gives the bytes a direct read gives, in far fewer reads of the base.
#include "foundation/BufferedReadStream.h"
#include "foundation/MemStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vyx;

namespace {

// A memory stream that counts the reads it serves.
class CountingStream : public MemStream {
public:
    using MemStream::MemStream;
    int Read(void* buffer, int bytes) override {
        ++reads;
        return MemStream::Read(buffer, bytes);
    }
    int reads = 0;
};

std::string Pattern(size_t n) {
    std::string out(n, 0);
    for (size_t i = 0; i < n; ++i)
        out[i] = char(i * 7 + i / 256);
    return out;
}

TEST(BufferedReadStreamTest, ReadsWhatTheBaseHolds) {
    const std::string bytes = Pattern(1000);
    CountingStream base(int64_t(bytes.size()), false);
    base.Write(bytes.data(), int(bytes.size()));
    base.Position = 10;
    std::string got;
    {
        BufferedReadStream buffered(&base, 64);
        EXPECT_EQ(int64_t(buffered.Position), 10);
        EXPECT_EQ(int64_t(buffered.Size), 1000);
        base.reads = 0;
        // Small reads, a read across block edges, one larger than a block, a seek back and one to the end.
        const struct {
            int64_t seek; // -1: read on
            int bytes;
            int expected;
        } steps[] = {{-1, 3, 3}, {-1, 4, 4}, {-1, 100, 100}, {-1, 50, 50}, {20, 8, 8}, {990, 20, 10}, {-1, 5, 0}};
        for (const auto& step : steps) {
            if (step.seek >= 0) buffered.Position = step.seek;
            const int64_t at = buffered.Position;
            std::vector<char> out(size_t(step.bytes));
            ASSERT_EQ(buffered.Read(out.data(), step.bytes), step.expected) << at;
            EXPECT_EQ(std::string(out.data(), size_t(step.expected)), bytes.substr(size_t(at), size_t(step.expected)));
            EXPECT_EQ(int64_t(buffered.Position), at + step.expected);
        }
        EXPECT_LE(base.reads, 7);
        EXPECT_EQ(buffered.Write("x", 1), -1);
        buffered.Position = 500;
    }
    // The base is left where the reading ended.
    EXPECT_EQ(int64_t(base.Position), 500);

    // Four hundred reads of 2 bytes cost a handful of base reads.
    base.Position = 0;
    base.reads = 0;
    BufferedReadStream buffered(&base, 256);
    char pair[2];
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(buffered.Read(pair, 2), 2);
    EXPECT_LE(base.reads, 4);
    EXPECT_EQ(BufferedReadStream(nullptr).Read(pair, 2), -1);
}

} // namespace
