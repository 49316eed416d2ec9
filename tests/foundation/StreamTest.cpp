/*
 * Checks the readers of counted data, where a little-endian 32-bit count is followed by that many
 * UTF-16 units or bytes. The count comes from the stream and may be far larger than what follows,
 * so the tests pair good input with short and huge counts. Load gives them a stream of known size,
 * and UnsizedStream one that hides its size, where a reader can notice a false count only by
 * running out of bytes.
 */
#include "foundation/Stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "fixtures/LittleEndian.h"
#include "foundation/MemStream.h"
#include "foundation/String.h"

using namespace vyx;
using orvex_test::Le32;
using orvex_test::Utf16LE;

namespace {

void Load(MemStream& s, const std::string& bytes) {
    s.Create(int64_t(bytes.size()), true);
    // Fills the block directly instead of through Write, which leaves the stream position alone.
    // Empty input skips the copy, as there may be no block to copy into.
    if (!bytes.empty()) std::memcpy(s.Data, bytes.data(), bytes.size());
}

struct StringCase {
    const char* label;
    std::string bytes;
    bool ok;
    std::u16string text; // when ok
};

// Must be in the namespace of StringCase, where GoogleTest finds it by argument-dependent lookup.
// A failing case is then printed by its label and not as raw bytes.
void PrintTo(const StringCase& c, std::ostream* os) {
    *os << c.label;
}

class ReadStringTest : public testing::TestWithParam<StringCase> {};

TEST_P(ReadStringTest, Reads) {
    const StringCase& c = GetParam();
    MemStream s;
    Load(s, c.bytes);
    String out(u"before");
    EXPECT_EQ(ReadString(&s, out), c.ok);
    // Text() is null for an empty String, and std::u16string cannot be built from a null pointer.
    const std::u16string got = out.Text() ? std::u16string(out.Text()) : std::u16string();
    EXPECT_EQ(got, c.ok ? c.text : u"before"); // a failure leaves out as it was
}

// In the stored zero case all three units are counted but the text ends at "a". The failing cases
// have two of the count's four bytes, three units where four are announced, and a count that would
// be -1 as a signed 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadStringTest,
    testing::Values(StringCase{"plain", Le32(5) + Utf16LE(u"颜色ab!"), true, u"颜色ab!"},
                    StringCase{"empty", Le32(0), true, u""},
                    StringCase{"stored zero ends the text", Le32(3) + Utf16LE(std::u16string(u"a\0b", 3)), true, u"a"},
                    StringCase{"no count", std::string("\x01\x00", 2), false, u""},
                    StringCase{"short units", Le32(4) + Utf16LE(u"abc"), false, u""},
                    StringCase{"count far beyond the stream", Le32(0xFFFFFFFFu) + Utf16LE(u"abc"), false, u""}));

TEST(StreamTest, ReadStringRefusesAHugeCountWithoutReadingOn) {
    MemStream s;
    // 0x40000000 units are 0x80000000 bytes, one more than a signed 32-bit int can hold.
    Load(s, Le32(0x40000000u) + Utf16LE(u"abcd"));
    String out;
    EXPECT_FALSE(ReadString(&s, out));
    // Just the count was consumed, so the refusal came before any unit was read.
    EXPECT_EQ(s.Position.Get(), 4);
}

// A source that cannot tell its size or position, as a network stream before its header.
class UnsizedStream : public Stream {
public:
    explicit UnsizedStream(const std::string& bytes) : bytes(bytes) {
        Position.Bind(this, &UnsizedStream::Unknown, &UnsizedStream::Ignore);
        Size.Bind(this, &UnsizedStream::Unknown, &UnsizedStream::Ignore);
    }
    int Read(void* buffer, int n) override {
        // Gives at most what is left, and 0 at the end. at never passes the size, so the unsigned
        // subtraction cannot wrap.
        const int count = int(std::min<size_t>(size_t(n), bytes.size() - at));
        std::memcpy(buffer, bytes.data() + at, size_t(count));
        at += size_t(count);
        return count;
    }
    int Write(const void*, int) override { return -1; }

private:
    int64_t Unknown() const { return -1; }
    void Ignore(int64_t) {}
    std::string bytes;
    size_t at = 0;
};

TEST(StreamTest, CountsFromAnUnsizedSourceGrowOnlyWithTheBytes) {
    UnsizedStream good(Le32(3) + Utf16LE(u"abc"));
    String text;
    EXPECT_TRUE(ReadString(&good, text));
    EXPECT_EQ(std::u16string(text.Text()), u"abc");

    UnsizedStream huge(Le32(0xFFFFFFFFu) + Utf16LE(u"abc"));
    EXPECT_FALSE(ReadString(&huge, text));
    // Still the text of the first read: the failed one left it as it was.
    EXPECT_EQ(std::u16string(text.Text()), u"abc");

    MemStream block;
    // The count is in bytes here: 2 takes "xy" and leaves the "z" in the source.
    UnsizedStream data(Le32(2) + "xyz");
    EXPECT_TRUE(block.LoadFromStream(&data));
    EXPECT_EQ(block.Size.Get(), 2);
    UnsizedStream short_(Le32(0xFFFFFFF0u) + "xyz");
    EXPECT_FALSE(block.LoadFromStream(&short_));
    // Unlike ReadString, a failed load does not keep the former content: the block is gone.
    EXPECT_EQ(block.Data, nullptr);
}

struct WideCase {
    uint32_t count;
    // Counts units without the terminator, so the buffer needs max + 1.
    int max;
    bool ok;
};

void PrintTo(const WideCase& c, std::ostream* os) {
    *os << "count " << c.count << " max " << c.max;
}

class ReadWideCharsTest : public testing::TestWithParam<WideCase> {};

TEST_P(ReadWideCharsTest, Reads) {
    const WideCase& c = GetParam();
    std::u16string text;
    // The cap of 64 keeps the text short whatever the count, and is still above the counts used
    // here.
    for (uint32_t i = 0; i < c.count && i < 64; ++i)
        text += char16_t(u'A' + i % 26);
    MemStream s;
    Load(s, Le32(c.count) + Utf16LE(text));
    char16_t buffer[40];
    // Filled with a mark, so that the zero found at buffer[count] must have been written by the
    // call.
    for (char16_t& u : buffer)
        u = u'#';
    EXPECT_EQ(ReadWideChars(&s, buffer, c.max), c.ok);
    if (c.ok) {
        EXPECT_EQ(std::u16string(buffer), text);
        EXPECT_EQ(buffer[c.count], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadWideCharsTest,
                         testing::Values(WideCase{32, 32, true},  // fills 32 units and a terminator
                                         WideCase{33, 32, false}, // above max
                                         WideCase{0, 32, true},   // empty text
                                         WideCase{1, 32, true}));

TEST(StreamTest, ReadWideCharsShortRead) {
    MemStream s;
    Load(s, Le32(4) + Utf16LE(u"ab"));
    char16_t buffer[8];
    EXPECT_FALSE(ReadWideChars(&s, buffer, 7));
    // One byte, where the count alone needs four.
    Load(s, "\x02");
    EXPECT_FALSE(ReadWideChars(&s, buffer, 7));
}

} // namespace
