// The process-wide index of image plug-ins: there from before main, empty, and owning its tables,
// which go when it is cleared and when the program ends.
#include "render/ImagePlugIns.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vyx;

TEST(ImagePlugInIndexTest, HoldsNothingAndDeletesItsTablesWhenCleared) {
    ImagePlugInIndexType& index = ImagePlugInIndex();
    EXPECT_EQ(index.GetCount(), 0);
    index.Add(String(u"QIRA"), new ImagePlugInInterface{});
    index.Add(String(u"Other"), new ImagePlugInInterface{});
    ASSERT_EQ(index.GetCount(), 2);
    EXPECT_GE(index.Find(String(u"QIRA")), 0);
    CloseImagePlugInIndex(); // the leak checker of the sanitizer build sees a table that is not deleted
    EXPECT_EQ(index.GetCount(), 0);
    InitImagePlugInIndex();
    EXPECT_EQ(&ImagePlugInIndex(), &index);
}

// A table still held when the program ends is deleted with the index at exit.
TEST(ImagePlugInIndexTest, TablesStillHeldAtExitGoWithTheIndex) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ImagePlugInIndex().Add(String(u"QIRA"), new ImagePlugInInterface{});
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
