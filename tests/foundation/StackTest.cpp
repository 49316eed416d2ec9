// Fixed and growable stacks, their blocks, and copying between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BlockRecorder.h"
#include "fixtures/LogCapture.h"
#include "foundation/PlugInManager.h"
#include "foundation/Stack.h"

namespace {

// Goes from index 0, the bottom, to the top, so expected vectors list the oldest element first.
std::vector<int> Contents(vyx::Stack<int>& s) {
    std::vector<int> v;
    for (int i = 0; i < s.Count; ++i)
        v.push_back(*s.GetItem(i));
    return v;
}

TEST(Stack, FixedStackRefusesPastItsCapacityAndKeepsItsBlock) {
    orvex_test::BlockRecorder heap;
    vyx::Stack<int> s(3);
    EXPECT_TRUE(s.Push(1));
    EXPECT_TRUE(s.Push(2));
    EXPECT_TRUE(s.Push(3));
    EXPECT_FALSE(s.Push(4));
    int out = 0;
    // Pops 3, 2 and 1. The failing Pop that ends the loop leaves out untouched at 1.
    while (s.Pop(out)) {
    }
    EXPECT_EQ(out, 1);
    s.Clear();
    // One block for all three elements and no free: neither popping to empty nor Clear gives up
    // the block of a fixed stack.
    EXPECT_EQ(heap.Sizes(), (std::vector<size_t>{3 * sizeof(int)}));
    EXPECT_EQ(heap.Frees(), 0);
}

TEST(Stack, GrowableStackGrowsByOneAndHasNoBlockWhenEmpty) {
    orvex_test::BlockRecorder heap;
    {
        // In an inner scope, so that the last check runs after the stack's destructor.
        vyx::Stack<int> s;
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(s.Push(i));
        // With an int of 4 bytes, each push asks for room for one element more.
        EXPECT_EQ(heap.Sizes(), (std::vector<size_t>{4, 8, 12, 16}));
        int out = -1;
        EXPECT_TRUE(s.Pop(out));
        EXPECT_EQ(out, 3);
        EXPECT_TRUE(s.Push(7)); // the block still holds 4
        EXPECT_EQ(heap.Sizes().size(), 4u);
        while (s.Pop(out)) {
        }
        // Popping the last element already freed the block, before any destructor ran.
        EXPECT_EQ(heap.Live(), 0u);
        EXPECT_EQ(s.GetItem(0), nullptr);
        EXPECT_FALSE(s.Pop(out));
    }
    EXPECT_EQ(heap.Live(), 0u);
}

TEST(Stack, MaxCountKeepsTheBottomElements) {
    vyx::Stack<int> s;
    for (int i = 1; i <= 4; ++i)
        s.Push(i);
    // Set up after the pushes, so it sees only the block that the new limit asks for.
    orvex_test::BlockRecorder heap;
    // Cuts four elements to two: 3 and 4 at the top are lost, and the stack is full at its new
    // limit.
    s.MaxCount = 2;
    EXPECT_EQ(s.MaxCount, 2);
    EXPECT_EQ(Contents(s), (std::vector<int>{1, 2}));
    EXPECT_FALSE(s.Push(3));
    EXPECT_EQ(heap.Sizes(), (std::vector<size_t>{2 * sizeof(int)}));
    // Index 2 equals the count and is the first one outside.
    EXPECT_EQ(s.GetItem(2), nullptr);
    EXPECT_EQ(s.GetItem(-1), nullptr);
}

TEST(Stack, CopyFromTakesCapacityAndElements) {
    vyx::Stack<int> fixed(5), growable;
    fixed.Push(1);
    fixed.Push(2);
    growable.Push(8);

    vyx::Stack<int> empty;
    // An empty source changes nothing: the 8 stays and the target is not cleared.
    growable.CopyFrom(empty);
    EXPECT_EQ(Contents(growable), (std::vector<int>{8}));

    growable.CopyFrom(fixed);
    // The capacity comes along with the elements, so the growable stack is now fixed at 5.
    EXPECT_EQ(growable.MaxCount, 5);
    EXPECT_EQ(Contents(growable), (std::vector<int>{1, 2}));

    vyx::Stack<int> source;
    source.Push(4);
    source.Push(5);
    source.Push(6);
    // Starts after source has been filled, so the numbers below belong to CopyFrom alone.
    orvex_test::BlockRecorder heap;
    fixed.CopyFrom(source);
    // The fixed stack's old block is freed, not leaked; the new one holds exactly the elements.
    EXPECT_EQ(heap.Frees(), 1);
    EXPECT_EQ(heap.Sizes(), (std::vector<size_t>{3 * sizeof(int)}));
    // A MaxCount of 0 marks a growable stack, which fixed has become.
    EXPECT_EQ(fixed.MaxCount, 0);
    EXPECT_EQ(Contents(fixed), (std::vector<int>{4, 5, 6}));
    // Copying a stack onto itself must not free the block before its elements are read.
    fixed.CopyFrom(fixed);
    EXPECT_EQ(Contents(fixed), (std::vector<int>{4, 5, 6}));
}

// Matches whole lines, so both the index and the count in a message must be right.
bool Contains(const std::vector<std::u16string>& lines, const std::u16string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(Stack, GetItemOutsideTheStackLogsTheIndexAndTheCount) {
    vyx::InitPlugInManager();
    orvex_test::LogCapture log;
    ASSERT_NE(log.PlugIn(), nullptr);
    vyx::Stack<int> s;
    s.Push(1);
    s.Push(2);
    EXPECT_EQ(s.GetItem(2), nullptr);
    EXPECT_EQ(s.GetItem(-1), nullptr);
    EXPECT_EQ(*s.GetItem(1), 2);
    const std::vector<std::u16string> lines = log.Lines();
    // Both numbers are 2 here, since the first index outside equals the count. The next line tells
    // them apart with -1.
    EXPECT_TRUE(Contains(lines, u"从堆栈中按索引<2>取数据，超出正常范围<2>"));
    EXPECT_TRUE(Contains(lines, u"从堆栈中按索引<-1>取数据，超出正常范围<2>"));
}

} // namespace
