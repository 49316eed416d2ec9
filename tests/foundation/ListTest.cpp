// The plain list and the owning list: edits, exact-size blocks, ownership, and the stream form.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BlockRecorder.h"
#include "fixtures/LittleEndian.h"
#include "foundation/List.h"
#include "foundation/ObjectList.h"
#include "foundation/Stream.h"

namespace {

// Works for an emptied list as well: its item pointer is null and its count 0, which gives an
// empty range.
std::vector<int> Contents(const vyx::List<int>& list) {
    return std::vector<int>(list.GetItems(), list.GetItems() + list.GetCount());
}

void Fill(vyx::List<int>& list, std::initializer_list<int> values) {
    for (int v : values)
        list.Add(v);
}

// Each edit runs on a new list of 10, 20, 30, 40 and 50; the expected elements are what the whole
// list must hold afterwards.
struct EditCase {
    const char* name;
    std::function<void(vyx::List<int>&)> edit;
    std::vector<int> expected;
};

class ListEdit : public testing::TestWithParam<EditCase> {};

TEST_P(ListEdit, GivesTheExpectedElements) {
    vyx::List<int> list;
    Fill(list, {10, 20, 30, 40, 50});
    GetParam().edit(list);
    EXPECT_EQ(Contents(list), GetParam().expected);
    // Count and Bytes have to agree with the elements after every edit: three elements mean 12
    // bytes with a four-byte int.
    EXPECT_EQ(list.Count, int(GetParam().expected.size()));
    EXPECT_EQ(list.Bytes, int(GetParam().expected.size() * sizeof(int)));
}

// Move limits its target to the list but not its source: Move(1, 99) puts 20 at the last index,
// while Move(5, 0) has nothing to take and changes nothing. Insert limits its index in the same
// way, so -5 means the front and a far index appends. The two cases that add the list's own
// elements pass data from the block that the add is about to replace, so the old values must be
// read before that block is gone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListEdit,
    testing::Values(
        EditCase{"MoveFirstToEnd", [](auto& l) { l.Move(0, 4); }, {20, 30, 40, 50, 10}},
        EditCase{"MoveLastToFront", [](auto& l) { l.Move(4, 0); }, {50, 10, 20, 30, 40}},
        EditCase{"MoveToItself", [](auto& l) { l.Move(3, 3); }, {10, 20, 30, 40, 50}},
        EditCase{"MoveBeyondEndMeansLast", [](auto& l) { l.Move(1, 99); }, {10, 30, 40, 50, 20}},
        EditCase{"MoveBelowZeroMeansFirst", [](auto& l) { l.Move(3, -7); }, {40, 10, 20, 30, 50}},
        EditCase{"MoveFromOutside", [](auto& l) { l.Move(5, 0); }, {10, 20, 30, 40, 50}},
        EditCase{"InsertNegativeAtFront", [](auto& l) { l.Insert(-5, 1); }, {1, 10, 20, 30, 40, 50}},
        EditCase{"InsertInside", [](auto& l) { l.Insert(2, 1); }, {10, 20, 1, 30, 40, 50}},
        EditCase{"InsertFarBeyondAppends", [](auto& l) { l.Insert(l.GetCount() + 10, 1); }, {10, 20, 30, 40, 50, 1}},
        EditCase{"DeleteFirst", [](auto& l) { EXPECT_TRUE(l.Delete(0)); }, {20, 30, 40, 50}},
        EditCase{"DeleteOutside",
                 [](auto& l) {
                     // 5 is the count, the first index that is not valid.
                     EXPECT_FALSE(l.Delete(5));
                     EXPECT_FALSE(l.Delete(-1));
                 },
                 {10, 20, 30, 40, 50}},
        EditCase{"DeleteByValue",
                 [](auto& l) {
                     EXPECT_TRUE(l.DeleteByValue(30));
                     EXPECT_FALSE(l.DeleteByValue(31));
                 },
                 {10, 20, 40, 50}},
        EditCase{"DeleteSeveralByValue",
                 [](auto& l) {
                     // 7 is not in the list; it is passed over and the other two are still
                     // deleted.
                     const int v[] = {50, 7, 10};
                     l.DeleteByValue(v, 3);
                 },
                 {20, 30, 40}},
        EditCase{"Operators",
                 [](auto& l) {
                     // The first two operators append, the third deletes by value, not by index.
                     l += 60;
                     l << 70;
                     l -= 20;
                 },
                 {10, 30, 40, 50, 60, 70}},
        EditCase{"Exchange", [](auto& l) { l.Exchange(0, 4); }, {50, 20, 30, 40, 10}},
        EditCase{"AddOwnElement", [](auto& l) { l.Add(l.GetItems()[1]); }, {10, 20, 30, 40, 50, 20}},
        EditCase{
            "AddOwnElements", [](auto& l) { EXPECT_EQ(l.Add(l.GetItems() + 3, 2), 5); }, {10, 20, 30, 40, 50, 40, 50}},
        EditCase{"SetCountZeroClears", [](auto& l) { l.SetCount(0); }, {}},
        EditCase{"CountPropertyShrinks", [](auto& l) { l.Count = 2; }, {10, 20}}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(List, FindGivesTheLaterOfTwoEqualElements) {
    vyx::List<int> list;
    Fill(list, {5, 7, 5, 9});
    EXPECT_EQ(list.Find(5), 2);
    EXPECT_EQ(list.Find(8), -1);
}

// Long moves inside one block: the removal and insertion shifts overlap by all but one element.
TEST(List, ShiftsLongRunsBothWays) {
    vyx::List<int> list;
    // A standard vector goes through the same edits and serves as the reference.
    std::vector<int> expected;
    for (int i = 0; i < 1000; ++i) {
        list.Add(i);
        expected.push_back(i);
    }
    list.Delete(0);
    expected.erase(expected.begin());
    list.Insert(1, -1);
    expected.insert(expected.begin() + 1, -1);
    // The target index counts in the list without the moved element, which is why the reference
    // erases first and then inserts at 997.
    list.Move(2, 997);
    const int moved = expected[2];
    expected.erase(expected.begin() + 2);
    expected.insert(expected.begin() + 997, moved);
    EXPECT_EQ(Contents(list), expected);
}

TEST(List, ReallocatesToTheExactSizeAndFreesWhenEmptied) {
    // Created before the list, so it also sees the first block.
    orvex_test::BlockRecorder heap;
    vyx::List<int> list;
    EXPECT_EQ(list.Items, nullptr);
    EXPECT_EQ(list.Add(1), 0);
    EXPECT_EQ(list.Add(2), 1);
    list.Insert(0, 3);
    const int more[] = {4, 5};
    // Adding several elements returns the index of the first of them.
    EXPECT_EQ(list.Add(more, 2), 3);
    list.SetCount(7);
    // Four bytes for each of 1, 2, 3, 5 and 7 elements: a block has no spare room, so every
    // growing step here allocates.
    EXPECT_EQ(heap.Sizes(), (std::vector<size_t>{4, 8, 12, 20, 28}));

    // Removals move the tail down without a new block; the last one frees it.
    heap.Reset();
    while (list.GetCount() > 0)
        EXPECT_TRUE(list.Delete(0));
    EXPECT_TRUE(heap.Sizes().empty());
    // Seven removals, but a single free, made by the one that empties the list.
    EXPECT_EQ(heap.Frees(), 1);
    EXPECT_EQ(list.Items, nullptr);
    EXPECT_EQ(heap.Live(), 0u);

    // A later add starts a new block of one element and gives index 0.
    heap.Reset();
    EXPECT_EQ(list.Add(9), 0);
    EXPECT_EQ(heap.Sizes(), (std::vector<size_t>{4}));
}

// An object that records its creation and destruction by serial number.
struct Tracked {
    static inline int created = 0;
    static inline std::vector<int> destroyed;
    int serial;
    // Serials follow the order of creation from 0, so a list of them shows which object stands
    // where and which was deleted when.
    Tracked() : serial(created++) {}
    virtual ~Tracked() { destroyed.push_back(serial); }
};

class ObjectListTest : public testing::Test {
protected:
    void SetUp() override {
        // Both are static and would carry over from the test before; the expected serials count on
        // a start at 0.
        Tracked::created = 0;
        Tracked::destroyed.clear();
    }
    // Follows each pointer, so it must not be used on a list that holds a null pointer.
    static std::vector<int> Serials(const vyx::ObjectList<Tracked>& list) {
        std::vector<int> serials;
        for (int i = 0; i < list.GetCount(); ++i)
            serials.push_back(list.GetItems()[i]->serial);
        return serials;
    }
};

TEST_F(ObjectListTest, ShrinkingDeletesFromTheEndAndReallocatesExactly) {
    vyx::ObjectList<Tracked> list;
    list.SetCount(5);
    EXPECT_EQ(Serials(list), (std::vector<int>{0, 1, 2, 3, 4}));
    // Created after the list was filled, so it records the shrinking step alone.
    orvex_test::BlockRecorder heap;
    list.SetCount(3);
    EXPECT_EQ(Tracked::destroyed, (std::vector<int>{4, 3}));
    EXPECT_EQ(list.Count, 3);
    // Shrinking through SetCount moves to a smaller block, whereas deleting single elements keeps
    // the old one.
    EXPECT_EQ(heap.Sizes(), (std::vector<size_t>{3 * sizeof(Tracked*)}));
}

TEST_F(ObjectListTest, CountPropertyCreatesAndDeletesObjects) {
    vyx::ObjectList<Tracked> list;
    // Writing the property works like SetCount: it creates the missing objects, and writing 0
    // deletes them from the end and frees the block.
    list.Count = 2;
    ASSERT_EQ(Serials(list), (std::vector<int>{0, 1}));
    list.Count = 0;
    EXPECT_EQ(Tracked::destroyed, (std::vector<int>{1, 0}));
    EXPECT_EQ(list.Items, nullptr);
}

TEST_F(ObjectListTest, UnlinkKeepsObjectsAndDeleteRemovesThem) {
    Tracked* kept = nullptr;
    {
        vyx::ObjectList<Tracked> list;
        Tracked* a = list.Append();
        Tracked* b = list.Append();
        // An insert creates a new object at the index, and -3 below counts as 0. After a and b, c
        // goes to the front and then d before it, which gives the serials 3, 2, 0, 1.
        Tracked* c = list.Insert(0);
        Tracked* d = list.Insert(-3);
        ASSERT_EQ(Serials(list), (std::vector<int>{3, 2, 0, 1}));
        // Takes the pointer out and leaves the object alive. The second call finds nothing and
        // says so.
        EXPECT_TRUE(list.Unlink(a));
        EXPECT_FALSE(list.Unlink(a));
        kept = a;
        EXPECT_TRUE(list.DeleteObject(b));
        // b points to a deleted object by now, so the call must look for the address without
        // following it.
        EXPECT_FALSE(list.DeleteObject(b));
        EXPECT_TRUE(list.Delete(0)); // d
        // Only c is left, at index 0, so index 1 is already outside.
        EXPECT_FALSE(list.Delete(1));
        EXPECT_EQ(Tracked::destroyed, (std::vector<int>{1, 3}));
        EXPECT_EQ(list.GetItems()[0], c);
        (void)d;
        list.Add(nullptr); // a null pointer is skipped by the deleting operations
        // Emptied here so that the check after the block sees what the list's destructor deletes:
        // c, but not the unlinked a.
        Tracked::destroyed.clear();
    }
    EXPECT_EQ(Tracked::destroyed, (std::vector<int>{2}));
    delete kept;
}

// Taking out the last pointer frees the block and nothing else; deleting it deletes the object once.
TEST_F(ObjectListTest, RemovingTheLastPointerFreesOnlyTheBlock) {
    vyx::ObjectList<Tracked> list;
    Tracked* only = list.Append();
    // The literal 0 is an int, so this is the removal by index and not the one by pointer.
    EXPECT_TRUE(list.Unlink(0));
    EXPECT_TRUE(Tracked::destroyed.empty());
    EXPECT_EQ(list.Items, nullptr);
    // Adding the pointer gives the object back to the list, which is what lets Delete destroy it.
    list.Add(only);
    EXPECT_TRUE(list.Delete(0));
    EXPECT_EQ(Tracked::destroyed, (std::vector<int>{0}));
    EXPECT_EQ(list.Items, nullptr);
}

TEST_F(ObjectListTest, DeleteAllGoesFromLastToFirstAndUnlinkAllDeletesNothing) {
    vyx::ObjectList<Tracked> list;
    list.SetCount(3);
    // The pointers are copied out first because UnlinkAll drops them without deleting anything;
    // otherwise the objects could not be reached any more.
    Tracked* objects[3] = {list.GetItems()[0], list.GetItems()[1], list.GetItems()[2]};
    list.UnlinkAll();
    EXPECT_TRUE(Tracked::destroyed.empty());
    EXPECT_EQ(list.Items, nullptr);
    // The same objects go back in their old order, so Clear destroys them as 2, 1, 0 and none is
    // left over.
    for (Tracked* t : objects)
        list.Add(t);
    list.Clear();
    EXPECT_EQ(Tracked::destroyed, (std::vector<int>{2, 1, 0}));
}

// A growable in-memory stream that can claim more bytes than it holds, to cut a read short.
class TestStream : public vyx::Stream {
public:
    // Connects the inherited properties to the getters below, so code that reads Position or Size
    // through the base class gets this stream's answers.
    explicit TestStream(std::vector<uint8_t> bytes = {}) : data(std::move(bytes)) {
        Position.Bind(this, &TestStream::GetPosition, &TestStream::SetPosition);
        Size.Bind(this, &TestStream::GetSize, &TestStream::SetSize);
    }
    int Read(void* buffer, int bytes) override {
        // Limited by the bytes that are really held, not by the claimed size. That difference is
        // what produces a short read.
        const int64_t n = std::min<int64_t>(bytes, int64_t(data.size()) - position);
        if (n <= 0) return 0;
        std::memcpy(buffer, data.data() + position, size_t(n));
        position += n;
        return int(n);
    }
    int Write(const void* buffer, int bytes) override {
        const auto* in = static_cast<const uint8_t*>(buffer);
        // A write past the end makes the data grow. Writing inside it replaces bytes and leaves
        // the length as it is.
        if (position + bytes > int64_t(data.size())) data.resize(size_t(position + bytes));
        std::memcpy(data.data() + position, in, size_t(bytes));
        position += bytes;
        return bytes;
    }
    int64_t GetPosition() const { return unsized ? -1 : position; }
    void SetPosition(int64_t p) { position = p; }
    // A source without a size answers -1 before anything else. Otherwise a claimed size wins over
    // the real one, and a negative claim means that there is none.
    int64_t GetSize() const { return unsized ? -1 : claimedSize >= 0 ? claimedSize : int64_t(data.size()); }
    void SetSize(int64_t) {}

    std::vector<uint8_t> data;
    int64_t position = 0;
    int64_t claimedSize = -1;
    bool unsized = false; // a source that cannot tell its position or size, as a network stream
};

// Builds the stored form: a four-byte count, then four bytes for each value. The count is given
// separately from the values, so a test can announce more elements than follow.
std::vector<uint8_t> Stored(int32_t count, std::initializer_list<int32_t> values) {
    std::string bytes = orvex_test::Le32(uint32_t(count));
    for (int32_t v : values)
        bytes += orvex_test::Le32(uint32_t(v));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

struct SaveCase {
    const char* name;
    std::vector<int> list;
    int start, count;
    bool result;
    std::vector<uint8_t> bytes;
};

class ListSave : public testing::TestWithParam<SaveCase> {};

TEST_P(ListSave, WritesTheCountAndTheElements) {
    vyx::List<int> list;
    for (int v : GetParam().list)
        list.Add(v);
    TestStream stream;
    EXPECT_EQ(list.SaveToStream(&stream, GetParam().start, GetParam().count), GetParam().result);
    EXPECT_EQ(stream.data, GetParam().bytes);
}

// A start and count of 0 mean the whole list, which also works when it is empty. Starting at 1
// with no count is refused. PastTheEnd asks for the elements 3 to 5 of a list that ends at 4.
// Every refused case expects no bytes at all, so the range has to be checked before the count is
// written.
INSTANTIATE_TEST_SUITE_P(Cases, ListSave,
                         testing::Values(SaveCase{"EmptyWhole", {}, 0, 0, true, Stored(0, {})},
                                         SaveCase{"Whole", {1, 2}, 0, 0, true, Stored(2, {1, 2})},
                                         SaveCase{"Middle", {1, 2, 3, 4, 5}, 2, 3, true, Stored(3, {3, 4, 5})},
                                         SaveCase{"PastTheEnd", {1, 2, 3, 4, 5}, 3, 3, false, {}},
                                         SaveCase{"NegativeStart", {1, 2, 3}, -1, 2, false, {}},
                                         SaveCase{"NoCount", {1, 2, 3}, 1, 0, false, {}}),
                         [](const testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

TEST(ListLoad, AppendsPartOfAStoredListAndSkipsTheRest) {
    TestStream stream(Stored(5, {1, 2, 3, 4, 5}));
    vyx::List<int> list;
    list.Add(9);
    ASSERT_TRUE(list.LoadFromStream(&stream, 2));
    EXPECT_EQ(Contents(list), (std::vector<int>{9, 1, 2}));
    // Four bytes of count and five elements of four bytes. The three unwanted elements are
    // skipped, so whatever follows the list in the stream can be read next.
    EXPECT_EQ(stream.position, 24);

    stream.position = 0;
    // -1 asks for all stored elements. They are appended to the three already there, not put in
    // their place.
    ASSERT_TRUE(list.LoadFromStream(&stream, -1));
    EXPECT_EQ(Contents(list), (std::vector<int>{9, 1, 2, 1, 2, 3, 4, 5}));
    stream.position = 0;
    // Asking for more than the 5 stored elements fails as a whole; it does not load those that
    // exist.
    EXPECT_FALSE(list.LoadFromStream(&stream, 6));
    EXPECT_FALSE(list.LoadFromStream(&stream, 0));
    EXPECT_FALSE(list.LoadFromStream(nullptr, 1));
}

// Per-element writer and reader: each element as two bytes.
void WriteShort(vyx::Stream* stream, const int* item) {
    // The low byte goes first: 300 is 256 + 44 and becomes 44, 1.
    const uint8_t bytes[2] = {uint8_t(*item), uint8_t(*item >> 8)};
    stream->Write(bytes, 2);
}
void ReadShort(vyx::Stream* stream, int* item) {
    // Starts at zero, so bytes that a short read does not deliver count as 0.
    uint8_t bytes[2] = {};
    stream->Read(bytes, 2);
    *item = bytes[0] | bytes[1] << 8;
}

TEST(ListLoad, ItemWriterAndReaderCarryTheirOwnForm) {
    vyx::List<int> list;
    Fill(list, {1, 300, 7});
    list.SetItemWriter(&WriteShort);
    TestStream stream;
    ASSERT_TRUE(list.SaveToStream(&stream, 1, 2));
    // The count keeps its four-byte form; the writer decides only how the elements look. Saving
    // two elements from index 1 gives 300 and 7.
    EXPECT_EQ(stream.data, (std::vector<uint8_t>{2, 0, 0, 0, 44, 1, 7, 0}));

    vyx::List<int> loaded;
    loaded.SetItemReader(&ReadShort);
    stream.position = 0;
    ASSERT_TRUE(loaded.LoadFromStream(&stream, 1));
    EXPECT_EQ(Contents(loaded), (std::vector<int>{300}));
    // Four bytes of count and one element of two. The 7 is not skipped, unlike in the plain form:
    // its length is known to the reader function alone.
    EXPECT_EQ(stream.position, 6); // left after the last element read
}

// Counts from a stream are checked against the bytes left before the list grows.
TEST(ListLoad, RefusesCountsTheStreamCannotHold) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int count;
    };
    // HugeCount would need far more than the 8 bytes that follow, and its size in bytes does not
    // fit in 32 bits. OneElementShort asks for a single element that is there, but is refused
    // because the stored count of 3 does not fit the stream. NoCount has two bytes, too few for
    // the count itself.
    const Case cases[] = {
        {"HugeCount", Stored(0x7FFFFFFF, {1, 2}), -1},
        {"OneElementShort", Stored(3, {1, 2}), 1},
        {"NegativeCount", Stored(-4, {1, 2}), -1},
        {"NoCount", {1, 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestStream stream(c.bytes);
        vyx::List<int> list;
        list.Add(7);
        // Created after the 7 was added, so an attempt to grow the list would leave an event, even
        // if the list were cut back afterwards.
        orvex_test::BlockRecorder heap;
        EXPECT_FALSE(list.LoadFromStream(&stream, c.count));
        EXPECT_TRUE(heap.events.empty());
        EXPECT_EQ(Contents(list), (std::vector<int>{7}));
    }
}

// A stream that announces more than it delivers: the read fails and the list keeps its old length.
TEST(ListLoad, AShortReadGivesTheListBack) {
    TestStream stream(Stored(3, {1, 2}));
    // Exactly what the count of 3 needs, 4 + 12 bytes, while only 12 are held. The check of the
    // count passes and the failure comes from the read itself.
    stream.claimedSize = 16;
    vyx::List<int> list;
    list.Add(7);
    EXPECT_FALSE(list.LoadFromStream(&stream, -1));
    // Neither the elements that did arrive nor the room made for them may remain.
    EXPECT_EQ(Contents(list), (std::vector<int>{7}));
}

// From a source that cannot tell its size the list grows with the bytes that arrive and reads over the
// elements it does not want.
TEST(ListLoad, ReadsFromASourceThatCannotTellItsSize) {
    TestStream stream(Stored(5, {1, 2, 3, 4, 5}));
    stream.unsized = true;
    vyx::List<int> list;
    list.Add(9);
    ASSERT_TRUE(list.LoadFromStream(&stream, 2));
    EXPECT_EQ(Contents(list), (std::vector<int>{9, 1, 2}));
    // Without a size the unwanted elements are read and dropped, which ends at the same place as
    // skipping them.
    EXPECT_EQ(stream.position, 24);

    // Announces about 8 GiB of elements but delivers two, and without a size the count cannot be
    // checked beforehand.
    TestStream huge(Stored(0x7FFFFFFF, {1, 2}));
    huge.unsized = true;
    orvex_test::BlockRecorder heap;
    EXPECT_FALSE(list.LoadFromStream(&huge, -1));
    // The two elements that arrived are taken out again when the load fails.
    EXPECT_EQ(Contents(list), (std::vector<int>{9, 1, 2}));
    // The announced count must not decide the size of a block. The limit holds for each
    // allocation, so the list has to grow in steps as the data comes in.
    for (size_t bytes : heap.Sizes())
        EXPECT_LE(bytes, 128u * 1024u);
}

} // namespace
