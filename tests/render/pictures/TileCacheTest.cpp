// The glyph cache's pieces that need no display: the atlas size choice and the bounded
// most-recently-used list with its eviction order.
#include "render/FinUseData.h"
#include "render/TileData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixtures/LogCapture.h"

using namespace vyx;

TEST(TileCacheTest, AtlasSizeFitsTheCountAsTightlyAsPowersOfTwoAllow) {
    struct Case {
        int tw, th, count, max, w, h;
    };
    const Case cases[] = {
        {20, 20, 1000, 1024, 1024, 512},  // 1275 cells; the 512 x 1024 tie keeps the wider one
        {32, 32, 512, 1024, 1024, 512},   // exact fit
        {32, 32, 5000, 1024, 1024, 1024}, // more than M x M holds
        {20, 20, 1, 1024, 32, 32},        {2048, 4, 1, 1024, 0, 0}, // wider than the largest texture
        {0, 4, 10, 1024, 0, 0},                                     // a zero side never loops or divides
        {4, 0, 10, 1024, 0, 0},
    };
    for (const Case& c : cases) {
        int w = -1, h = -1;
        ChooseTileTextureSize(c.tw, c.th, c.count, c.max, w, h);
        EXPECT_EQ(w, c.w) << c.tw << "x" << c.th << " count " << c.count;
        EXPECT_EQ(h, c.h) << c.tw << "x" << c.th << " count " << c.count;
    }
}

namespace {
class Recorder : public FinUseData<int, int> {
public:
    explicit Recorder(int capacity) : FinUseData(capacity) {}
    ~Recorder() override { Clear(); }
    bool Create(const int& key, int& value) override {
        value = key * 10;
        return key >= 0;
    }
    void Release(const int& key, int&) override { released.push_back(key); }
    std::vector<int> released;
};
} // namespace

TEST(TileCacheTest, RecentlyUsedListEvictsTheLeastRecent) {
    orvex_test::LogCapture log;
    Recorder list(3);
    list.Add(1, 10);
    list.Add(2, 20);
    list.Add(3, 30);
    int value = 0;
    EXPECT_TRUE(list.Find(1, value, true)); // 1 becomes the most recent
    EXPECT_EQ(value, 10);
    list.Add(4, 40);
    EXPECT_EQ(list.released, std::vector<int>{2});
    EXPECT_TRUE(list.Get(5, value, true));
    EXPECT_EQ(value, 50);
    EXPECT_EQ(list.released, (std::vector<int>{2, 3}));
    EXPECT_FALSE(list.Get(-1, value, true));
    EXPECT_EQ(int(list.Count), 2); // the miss evicted 1 before Create refused
    EXPECT_EQ(list.Head()->Key, 5);
    EXPECT_EQ(list.Tail()->Key, 4);
    EXPECT_FALSE(list.Find(1, value, false));

    list.SetMaxCount(0);
    EXPECT_EQ(int(list.MaxCount), 3);
    list.MaxCount = 0; // the property writes through SetMaxCount
    EXPECT_EQ(int(list.MaxCount), 3);
    list.MaxCount = 1; // nothing is evicted until the next Add
    EXPECT_EQ(int(list.MaxCount), 1);
    EXPECT_EQ(int(list.Count), 2);
    Recorder defaulted(0);
    EXPECT_EQ(int(defaulted.MaxCount), 3);
    log.Close();
    std::vector<std::u16string> lines = log.Lines();
    // Whole lines: the constructor's line is the start of SetMaxCount's.
    auto count = [&](const std::u16string& text) { return std::count(lines.begin(), lines.end(), text); };
    EXPECT_EQ(count(u"FinUseData缓冲区大小被设置<=0，此次设置无效！"), 2);
    EXPECT_EQ(count(u"FinUseData缓冲区大小被设置<=0"), 1);
}
