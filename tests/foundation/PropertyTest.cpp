// Closures, properties bound to their owner's accessors, and the String property.
#include <gtest/gtest.h>

#include <type_traits>

#include "foundation/Closure.h"
#include "foundation/Property.h"
#include "foundation/PropertyObject.h"
#include "foundation/PropertyString.h"
#include "foundation/String.h"

namespace {

// Reads and writes of the properties end up in value, and writes counts the calls of SetValue, so
// a test can tell an assignment through Value from a direct write to value.
class Counter {
public:
    Counter() {
        Value.Bind(this, &Counter::GetValue, &Counter::SetValue);
        // Bound with a getter alone, which suits the const int type of Doubled.
        Doubled.Bind(this, &Counter::GetDoubled);
        Self.Bind(this, &Counter::GetSelf);
    }
    virtual ~Counter() = default;

    int GetValue() const { return value; }
    void SetValue(int v) {
        value = v;
        ++writes;
    }
    int GetDoubled() { return value * 2; }
    Counter* GetSelf() { return this; }
    virtual int Step(int by) { return value += by; }

    vyx::Property<int> Value;
    vyx::Property<const int> Doubled;
    vyx::PropertyObject<Counter> Self;
    int value = 0;
    int writes = 0;
};

class FastCounter : public Counter {
public:
    // The factor 10 shows which body ran: a step of 2 gives 20 here and 2 in Counter.
    int Step(int by) override { return value += 10 * by; }
};

TEST(Closure, CallsTheBoundMemberOnTheBoundObject) {
    // Two objects, so that a call on the wrong one shows: b goes to 3 while a stays 0.
    Counter a, b;
    vyx::Closure<int(int)> step;
    EXPECT_FALSE(step.IsSet());
    step.Bind(&b, &Counter::Step);
    ASSERT_TRUE(step);
    EXPECT_EQ(step(3), 3);
    EXPECT_EQ(a.value, 0);

    // A member bound through a derived object dispatches as a member call does.
    FastCounter fast;
    vyx::Closure<int(int)> fastStep(&fast, &Counter::Step);
    EXPECT_EQ(fastStep(2), 20);

    vyx::Closure<int()> get(&a, &Counter::GetValue);
    // Set after the binding, so the closure must read the object when it is called: get() gives 5,
    // not 0.
    a.value = 5;
    EXPECT_EQ(get(), 5);
    step.Clear();
    EXPECT_FALSE(step.IsSet());
}

TEST(Property, ReadsAndWritesThroughTheOwner) {
    Counter c;
    c.Value = 4;
    EXPECT_EQ(c.value, 4);
    EXPECT_EQ(c.writes, 1);
    EXPECT_EQ(c.Doubled, 8);
    const int read = c.Value;
    EXPECT_EQ(read, 4);
    c.Value = c.Doubled; // assigns the value, not the binding
    // Doubled read 4 * 2 = 8, and that number went through SetValue. Reading Doubled now would
    // give 16.
    EXPECT_EQ(c.value, 8);
    EXPECT_EQ(c.Self->value, 8);
    static_assert(vyx::Property<const int>::ReadOnly);
    // Tested as a type trait, because a real assignment to a read-only property would not compile.
    static_assert(!std::is_assignable_v<vyx::Property<const int>&, int>);
}

class Named {
public:
    // Bound in the constructor body, when both Name and the name it points to have been
    // constructed.
    Named() { Name.Bind(&name, vyx::PropertyString::ChangeClosure(this, &Named::Changed)); }
    void Changed() { ++changes; }

    vyx::PropertyString Name;
    vyx::String name;
    int changes = 0;
};

TEST(PropertyString, AssignsSharesAndReportsEveryWrite) {
    Named n;
    EXPECT_EQ(n.Name.Length, 0);
    vyx::String text(u"宋体");
    n.Name = text;
    // The same body pointer means that the assignment shared the text and did not copy it.
    EXPECT_EQ(n.name.Body(), text.Body());
    EXPECT_EQ(n.Name.Length, 2);
    EXPECT_EQ(n.changes, 1);
    n.Name = u"abc";
    EXPECT_EQ(n.name.Compare(u"abc"), 0);
    EXPECT_EQ(n.changes, 2);

    vyx::PropertyString unbound;
    // With no String behind it, the write is dropped: the length stays 0 and the text null.
    unbound = u"x";
    EXPECT_EQ(unbound.Length, 0);
    EXPECT_EQ(unbound.Text(), nullptr);
}

} // namespace
