// The sorted name index: ascending unique keys, the probing order of Find, and who deletes the values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/IndexData.h"
#include "foundation/String.h"

namespace {

using Index = vyx::_IndexData<vyx::String, int, vyx::PlugInFlagData<int>>;

// Each key is followed by a space, so an empty key shows up as a space of its own. Casting each
// unit to char keeps the text because the keys here are plain ASCII.
std::string Keys(const Index& index) {
    std::string keys;
    for (int i = 0; i < index.Count; ++i) {
        const vyx::String& key = index.GetEntry(i)->Key;
        for (int u = 0; u < key.Length; ++u)
            keys += char(key.Text()[u]);
        keys += ' ';
    }
    return keys;
}

TEST(IndexData, KeepsUniqueKeysInAscendingOrder) {
    Index index;
    EXPECT_EQ(index.Find(u"a"), -1);
    index.Add(u"b", 1);
    index.Add(u"d", 2);
    index.Add(u"c", 3);
    EXPECT_EQ(Keys(index), "b c d ");
    index.Add(u"a", 4);
    EXPECT_EQ(Keys(index), "a b c d ");
    // Adding an existing key replaces its value, 2 by 5, and the count stays at 4.
    index.Add(u"d", 5);
    EXPECT_EQ(index.Count, 4);
    int value = 0;
    EXPECT_TRUE(index.Get(u"d", value));
    EXPECT_EQ(value, 5);

    // Any order of adds gives the same ascending list, and every key is found where it stands.
    Index shuffled;
    // Contains the empty string and keys that begin with other keys, such as m, mm and mx: the
    // shorter one must come first.
    const char16_t* words[] = {u"mx", u"b", u"zz", u"a", u"mm", u"q", u"ab", u"zy", u"c", u"m", u"", u"ba"};
    for (int i = 0; i < 12; ++i)
        shuffled.Add(words[i], i);
    EXPECT_EQ(Keys(shuffled), " a ab b ba c m mm mx q zy zz ");
    for (int i = 0; i < shuffled.Count; ++i)
        EXPECT_EQ(shuffled.Find(shuffled.GetEntry(i)->Key), i);
    EXPECT_EQ(shuffled.Find(u"bb"), -1);
    // FindPos gives the place where a missing key would be inserted. The entries before bb are the
    // empty key, a, ab, b and ba, so it is 5; a key after all others gets the count, 12.
    EXPECT_EQ(shuffled.FindPos(u"bb"), 5);
    EXPECT_EQ(shuffled.FindPos(u"zzz"), 12);
}

TEST(IndexData, RemovesChangesAndDeletesByKeyValueAndIndex) {
    Index index;
    // The value of each entry is the character code of its key, so a value can be read back as its
    // letter.
    for (const char16_t* k : {u"a", u"b", u"c", u"d"})
        index.Add(k, k[0]);
    int out = 0;
    EXPECT_TRUE(index.Remove(u"b", out));
    EXPECT_EQ(out, 'b');
    EXPECT_FALSE(index.Remove(u"b", out));
    // Now both a and c hold the value 'a', which sets up the removal by value below.
    EXPECT_TRUE(index.Change(u"c", 'a'));
    EXPECT_FALSE(index.Change(u"x", 1));
    EXPECT_TRUE(index.RemoveByValue('a')); // the last entry holding 'a' is c
    EXPECT_EQ(Keys(index), "a d ");
    // Two entries are left, so 5 and -1 are both outside and must change nothing.
    index.DeleteAt(5);
    index.DeleteAt(-1);
    index.DeleteByValue('d');
    EXPECT_EQ(Keys(index), "a ");
    index.Delete(u"a");
    EXPECT_EQ(index.Count, 0);
}

// A key that records which entry keys Find compares with the wanted one.
std::vector<int> probes;
// The comparison is called on the key stored in the entry, with the wanted key as its argument.
// The list therefore shows the entries in the order in which the search visits them.
struct ProbeKey {
    int value = 0;
    int Compare(const ProbeKey& other) const {
        probes.push_back(value);
        return value - other.value;
    }
};
struct ProbeEntry {
    ProbeKey Key;
    int Value = 0;
};

TEST(IndexData, FindProbesBothEndsAndTheMiddle) {
    vyx::_IndexData<ProbeKey, int, ProbeEntry> index;
    // Sorted, these are 10 to 70 at the indexes 0 to 6, so the middle entry is 40 at index 3.
    for (int k : {40, 10, 70, 30, 60, 20, 50})
        index.Add(ProbeKey{k}, k);
    struct Case {
        int key;
        int found;
        std::vector<int> probes;
    };
    // The two ends are tried first, then the middle of what remains. Looking for 20 compares 10,
    // 70 and 40, goes left and hits 20. A miss ends with a repeated comparison: 35 goes on to 20
    // and 30, then meets 20 again. A key above the last one, such as 75, is not given up at 70 but
    // runs through the search as well.
    const Case cases[] = {
        {10, 0, {10}},
        {70, 6, {10, 70}},
        {40, 3, {10, 70, 40}},
        {20, 1, {10, 70, 40, 20}},
        {60, 5, {10, 70, 40, 50, 60}},
        {35, -1, {10, 70, 40, 20, 30, 20}},
        {75, -1, {10, 70, 40, 50, 60, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The adds and the case before have filled the list too.
        probes.clear();
        EXPECT_EQ(index.Find(ProbeKey{c.key}), c.found);
        EXPECT_EQ(probes, c.probes);
    }
}

// A value that records its destruction.
struct Value {
    // Shared by all values, so a test has to clear it before it counts.
    static inline std::vector<int> destroyed;
    int id;
    explicit Value(int id) : id(id) {}
    ~Value() { destroyed.push_back(id); }
};

using OwningIndex = vyx::_IndexObject<vyx::String, Value, vyx::PlugInFlagData<Value*>>;

TEST(IndexObject, ReplacingAValueDoesNotDeleteTheOldOne) {
    Value::destroyed.clear();
    Value* first = new Value(1);
    Value* second = new Value(2);
    {
        OwningIndex index;
        index.Add(u"k", first);
        // The index now points to the second value. The first is no longer reachable through it
        // and stays with the test, which deletes it at the end.
        index.Add(u"k", second);
        EXPECT_TRUE(Value::destroyed.empty());
        EXPECT_EQ(index.Count, 1);
        EXPECT_TRUE(index.Change(u"k", new Value(3)));
        EXPECT_TRUE(Value::destroyed.empty());

        Value* removed = nullptr;
        index.Add(u"r", new Value(4));
        // Remove hands the pointer back, and with it the duty to delete the object.
        EXPECT_TRUE(index.Remove(u"r", removed));
        index.Add(u"v", new Value(5));
        Value* five = nullptr;
        index.Get(u"v", five);
        // Unlike Delete and DeleteAt, this takes out the entry but leaves the object alive, so the
        // test deletes it itself.
        index.DeleteByValue(five);
        EXPECT_TRUE(Value::destroyed.empty());
        delete removed;
        delete five;

        index.Add(u"a", new Value(6));
        index.Add(u"z", new Value(7));
        index.Add(u"m", new Value(8));
        index.Delete(u"m");
        index.DeleteAt(0);
        // 4 and 5 come from the test's own deletes, 8 from deleting the key m, and 6 from index 0,
        // where a stood.
        EXPECT_EQ(Value::destroyed, (std::vector<int>{4, 5, 8, 6}));
        Value::destroyed.clear();
        index.Add(u"b", new Value(9));
    }
    // Clear runs from the last entry to the first: z, k, b.
    EXPECT_EQ(Value::destroyed, (std::vector<int>{7, 3, 9}));
    // Values 1 and 2 were replaced, never deleted by the index.
    delete first;
    delete second;
}

} // namespace
