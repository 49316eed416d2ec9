// The classified list in its two modes: class lists kept in step with the owning list.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/ClasList.h"

namespace {

// Checks that a list which owns its objects keeps its per-class lists in step while objects are
// added, unlinked, deleted and cleared. Item notes its id in a shared static vector on
// destruction, which lets the tests tell an unlinked object from a deleted one and see the order
// of deletion. ByKind answers with one class number, while ByBits answers yes or no per class and
// records the questions. Ids turns a list into plain ids for comparison, and the fixture empties
// the shared vector before each test because it outlives them.
struct Item {
    static inline std::vector<int> destroyed;
    int id = 0;
    int kind = 0;   // single-class mode: the class
    int member = 0; // multi-class mode: one bit per class
    virtual ~Item() { destroyed.push_back(id); }
};

Item* Make(int id, int kind, int member = 0) {
    Item* item = new Item;
    item->id = id;
    item->kind = kind;
    item->member = member;
    return item;
}

class ByKind : public vyx::ClasList<Item> {
public:
    ByKind() : vyx::ClasList<Item>(3, false) {}
    int GetClass(Item* item) override { return item->kind; }
};

class ByBits : public vyx::ClasList<Item> {
public:
    ByBits() : vyx::ClasList<Item>(3, true) {}
    bool IsInClass(Item* item, int c) override {
        asked.push_back(c);
        return (item->member >> c) & 1;
    }
    std::vector<int> asked;
};

std::vector<int> Ids(const vyx::List<Item*>& list) {
    std::vector<int> ids;
    for (int i = 0; i < list.GetCount(); ++i)
        ids.push_back(list.GetItems()[i]->id);
    return ids;
}

class ClasListTest : public testing::Test {
protected:
    void SetUp() override { Item::destroyed.clear(); }
};

TEST_F(ClasListTest, SingleClassKeepsEachObjectInItsOwnClass) {
    {
        ByKind list;
        list.Add(Make(1, 0));
        list.Add(Make(2, 2));
        list.Add(Make(3, 0));
        Item* four = Make(4, 1);
        list.Add(four);
        EXPECT_EQ(Ids(*list.GetClassList(0)), (std::vector<int>{1, 3}));
        EXPECT_EQ(Ids(*list.GetClassList(1)), (std::vector<int>{4}));
        EXPECT_EQ(Ids(*list.GetClassList(2)), (std::vector<int>{2}));
        EXPECT_EQ(Ids(list.GetObjects()), (std::vector<int>{1, 2, 3, 4}));

        // Unlink gives the object back to the caller: it leaves both lists undestroyed, so the
        // test has to delete it.
        list.Unlink(four);
        EXPECT_EQ(list.GetClassList(1)->GetCount(), 0);
        EXPECT_EQ(Ids(list.GetObjects()), (std::vector<int>{1, 2, 3}));
        EXPECT_TRUE(Item::destroyed.empty());
        delete four;

        list.Delete(list.GetObjects().GetItems()[0]);
        EXPECT_EQ(Ids(*list.GetClassList(0)), (std::vector<int>{3}));
        EXPECT_EQ(Item::destroyed, (std::vector<int>{4, 1}));
        // Three classes are numbered 0 to 2, so 3 is the first number without a list.
        EXPECT_EQ(list.GetClassList(3), nullptr);
    }
    // The owning list deletes what is left, last first.
    EXPECT_EQ(Item::destroyed, (std::vector<int>{4, 1, 3, 2}));
}

TEST_F(ClasListTest, MultiClassAsksEveryClassFromTheLastAndRemovesFromAll) {
    ByBits list;
    // 0b101 has bits 0 and 2 set, which puts the object in classes 0 and 2 but not 1.
    list.Add(Make(1, 0, 0b101));
    EXPECT_EQ(list.asked, (std::vector<int>{2, 1, 0}));
    list.Add(Make(2, 0, 0b011));
    EXPECT_EQ(Ids(*list.GetClassList(0)), (std::vector<int>{1, 2}));
    EXPECT_EQ(Ids(*list.GetClassList(1)), (std::vector<int>{2}));
    EXPECT_EQ(Ids(*list.GetClassList(2)), (std::vector<int>{1}));

    Item* first = list.GetObjects().GetItems()[0];
    list.Delete(first);
    EXPECT_EQ(Ids(*list.GetClassList(0)), (std::vector<int>{2}));
    EXPECT_EQ(list.GetClassList(2)->GetCount(), 0);
    EXPECT_EQ(Item::destroyed, (std::vector<int>{1}));

    // An object added twice leaves each list once per unlink, so the lists stay in step.
    Item* second = list.GetObjects().GetItems()[0];
    // Object 2 has bits 0b011, so lists 0 and 1 and the owning list now hold it twice; one Unlink
    // must leave one entry in each.
    list.Add(second);
    list.Unlink(second);
    EXPECT_EQ(Ids(*list.GetClassList(0)), (std::vector<int>{2}));
    EXPECT_EQ(Ids(*list.GetClassList(1)), (std::vector<int>{2}));
    EXPECT_EQ(Ids(list.GetObjects()), (std::vector<int>{2}));
    list.UnlinkAll();
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(list.GetClassList(c)->GetItems(), nullptr);
    EXPECT_EQ(list.GetObjects().GetCount(), 0);
    // UnlinkAll deleted nothing, so the object is handed back to the list for Clear to destroy it.
    list.Add(second);
    list.Clear();
    EXPECT_EQ(Item::destroyed, (std::vector<int>{1, 2}));
    EXPECT_EQ(list.GetClassList(0)->GetCount(), 0);
}

} // namespace
