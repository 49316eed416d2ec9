// The heap sort: ascending order, the exact placement of equal elements, and the lists' sort closures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BlockRecorder.h"
#include "foundation/HeapSort.h"
#include "foundation/List.h"
#include "foundation/ObjectList.h"

namespace {

// The key decides the order; the tag tells elements with equal keys apart, so their exact
// placement can be checked.
struct Record {
    int key;
    char tag;
};

// Also checks that the sort hands the element size through unchanged. The subtraction cannot
// overflow with the small keys used here.
int ByKey(void*, const void* a, const void* b, int size) {
    EXPECT_EQ(size, int(sizeof(Record)));
    return static_cast<const Record*>(a)->key - static_cast<const Record*>(b)->key;
}

std::string Tags(const std::vector<Record>& records) {
    std::string tags;
    for (const Record& r : records)
        tags += r.tag;
    return tags;
}

struct SortCase {
    const char* name;
    std::vector<Record> input;
    std::string expected;
};

class HeapSortOrder : public testing::TestWithParam<SortCase> {};

// Equal keys end where the sift-down leaves them: with all keys equal the heap never moves an element
// below its parent, so each extraction swap rotates the first element to the back.
TEST_P(HeapSortOrder, PlacesElementsAsTheSiftDownDoes) {
    std::vector<Record> records = GetParam().input;
    orvex_test::BlockRecorder heap;
    vyx::HeapSort(records.data(), int(records.size()), int(sizeof(Record)), &ByKey, nullptr);
    EXPECT_EQ(Tags(records), GetParam().expected);
    // The sort allocates one block, the size of a single element, whatever the number of elements,
    // and has freed it by the time it returns.
    EXPECT_EQ(heap.Sizes(), (std::vector<size_t>{sizeof(Record)}));
    EXPECT_EQ(heap.Live(), 0u);
}

// ThreeEqual, step by step: a b c swaps its ends to c b a and a is done; c stays on top because b
// is not greater; swapping c and b gives b c a. In TwoKeysThreeEach the heap is first built as a e
// c d b f, and the extractions then place a, e, c, d, b and f from the back to the front.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeapSortOrder,
    testing::Values(
        SortCase{"Ascending", {{3, 'c'}, {1, 'a'}, {2, 'b'}}, "abc"},
        SortCase{"ThreeEqual", {{0, 'a'}, {0, 'b'}, {0, 'c'}}, "bca"},
        SortCase{"SevenEqual", {{0, 'a'}, {0, 'b'}, {0, 'c'}, {0, 'd'}, {0, 'e'}, {0, 'f'}, {0, 'g'}}, "bcdefga"},
        SortCase{"TwoKeysThreeEach", {{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {2, 'e'}, {1, 'f'}}, "fbdcea"}),
    [](const testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

TEST(HeapSort, DoesNothingWithoutWork) {
    orvex_test::BlockRecorder heap;
    // The calls below each lack one thing: a second element, the data, or the element size. The
    // pair is in descending order, so a sort that ran anyway would show, and the recorder proves
    // that no temporary block was taken.
    Record one{5, 'x'};
    vyx::HeapSort(&one, 1, int(sizeof(Record)), &ByKey, nullptr);
    vyx::HeapSort(nullptr, 4, int(sizeof(Record)), &ByKey, nullptr);
    Record two[2] = {{2, 'b'}, {1, 'a'}};
    vyx::HeapSort(two, 2, 0, &ByKey, nullptr);
    EXPECT_EQ(two[0].tag, 'b');
    EXPECT_TRUE(heap.events.empty());
}

class Sorter {
public:
    int Ascending(const int* a, const int* b) { return *a - *b; }
    // The arguments are compared in reverse, which gives descending order. An object list passes
    // the objects themselves, not the addresses of its pointers.
    int Descending(std::string* a, std::string* b) { return b->compare(*a); }
};

TEST(HeapSort, ListsSortThroughTheirStoredClosures) {
    Sorter sorter;
    vyx::List<int> list;
    for (int v : {5, 3, 9, 1, 7})
        list.Add(v);
    list.Sort(vyx::List<int>::SortClosure(&sorter, &Sorter::Ascending));
    EXPECT_EQ(std::vector<int>(list.GetItems(), list.GetItems() + 5), (std::vector<int>{1, 3, 5, 7, 9}));

    // Without a closure the elements stay as they are.
    list.Exchange(0, 4);
    // The exchange left 9 3 5 7 1, so a sort that ran without a closure could not go unnoticed.
    list.Sort(vyx::List<int>::SortClosure());
    EXPECT_EQ(std::vector<int>(list.GetItems(), list.GetItems() + 5), (std::vector<int>{9, 3, 5, 7, 1}));

    vyx::ObjectList<std::string> objects;
    for (const char* s : {"b", "d", "a", "c"})
        *objects.Append() = s;
    objects.SortObjects(vyx::ObjectList<std::string>::ObjectSortClosure(&sorter, &Sorter::Descending));
    std::string order;
    for (int i = 0; i < objects.GetCount(); ++i)
        order += *objects.GetItems()[i];
    EXPECT_EQ(order, "dcba");
}

} // namespace
