// The game's data as the build wrote it into the game's folder, read back by the engine's own
// readers: the packages, the tree files with their pixel blocks (unpacked by the ZOL plug-in), the
// Ogg decoder plug-in; and a second run of the tool giving the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "audio/AudioDecoderInterface.h"
#include "audio/AudioPlugIns.h"
#include "fixtures/ChildProcess.h"
#include "fixtures/TempDir.h"
#include "foundation/Core.h"
#include "foundation/PlugInManager.h"
#include "foundation/Stream.h"
#include "foundation/TDFNode.h"
#include "foundation/VAQ.h"

using namespace vyx;
using orvex_test::ToU8;

namespace {

// The build's output is opened once for the suite: packages give members, members are parsed into
// trees or decoded into samples, and the tests measure what comes out. Pictures go from Tree to
// ReadLayer, sounds from Member or ReadAll to Decode and then to PeakOf and SoundingRms. The
// packages are shared static state that needs the plug-in manager started first. The helpers
// report failure by null, false or an empty result, so the asserts in the tests are what stops a
// run on bad data. The last two tests stand apart and run the data tool itself in a temporary
// folder.
const std::string Bin = ORVEX_TEST_BIN_DIR;

// A file that cannot be opened gives an empty string, the same as an empty file, so callers that
// care must check for emptiness.
std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

class GameDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitPlugInManager();
        // The empty u"" in front joins with the macro's plain literal and makes the whole path a
        // UTF-16 literal.
        SetString(GlobalStringId::PlugInPath, u"" ORVEX_TEST_PLUGIN_DIR);
        images.reset(OpenVaq(orvex_test::ToU16(Bin + "/images.Vaq").c_str()));
        sounds.reset(OpenVaq(orvex_test::ToU16(Bin + "/Sound.Vaq").c_str()));
    }
    // Undoes the set-up in reverse: the packages are closed while the plug-ins are still there,
    // then the audio plug-ins are let go, and the manager's own list is cleared last.
    static void TearDownTestSuite() {
        images.reset();
        sounds.reset();
        ReleaseAudioPlugIns();
        ClearAllPlugIn();
    }

    // The member as the game opens it: a stream onto the package, parsed as a tree.
    static std::unique_ptr<TDFNode> Tree(const std::u16string& member) {
        // The stream belongs to this function and is gone when it returns, so the tree is used
        // without it. A missing member and one that does not parse both come back as null.
        std::unique_ptr<Stream> stream(images->LoadFile(member.c_str(), false));
        if (!stream) return nullptr;
        auto root = std::make_unique<TDFNode>();
        return root->LoadFromStream(stream.get()) ? std::move(root) : nullptr;
    }

    static std::unique_ptr<VAQ> images, sounds;
};

std::unique_ptr<VAQ> GameDataTest::images, GameDataTest::sounds;

// Bytes per pixel for a colour type: 3 gives 3 and 4 gives 4, while 5, 6 and 7 repeat the sizes 1,
// 3 and 4. Type 0 and anything outside the table give 0, which ReadLayer refuses.
int ColorBytes(int colorType) {
    static const int bytes[8] = {0, 1, 2, 3, 4, 1, 3, 4};
    return colorType >= 0 && colorType < 8 ? bytes[colorType] : 0;
}

// One layer's pixels, unpacked as the renderer does; empty when the block is missing or of the wrong size.
struct LayerPixels {
    int32_t left = 0, top = 0, width = 0, height = 0;
    uint8_t colorType = 0;
    String name, compression;
    std::vector<uint8_t> pixels;
};

// Works on a layer node of a KRP tree and on the root of a TEX tree alike, as both carry the same
// keys. The buffer may already have its full size when false comes back, so only the return value
// tells whether it was filled.
bool ReadLayer(const TDFNode& node, LayerPixels& out) {
    if (!node.GetValue(u"宽", out.width) || !node.GetValue(u"高", out.height) || !node.GetValue(u"色彩", out.colorType))
        return false;
    // The results of these four are not looked at: a node without a position, name or compression
    // is still accepted.
    node.GetValue(u"左", out.left);
    node.GetValue(u"上", out.top);
    node.GetString(u"名称", out.name);
    node.GetString(u"压缩算法", out.compression);
    const int channels = ColorBytes(out.colorType);
    // Must come before the buffer is sized: a negative width or height cast to size_t would ask
    // for an enormous block.
    if (channels == 0 || out.width <= 0 || out.height <= 0) return false;
    out.pixels.resize(size_t(out.width) * size_t(out.height) * size_t(channels));
    const String key(u"压缩算法"), child(u"象素数据");
    // An empty compression name means raw pixels, and the stored block must then match the buffer
    // to the byte: 800 x 600 at 3 bytes is 1440000. The size is compared before GetData copies
    // anything.
    if (out.compression.Length == 0) {
        const TDFNode* data = node.FindChild(child);
        if (!data || data->Data.Size != int64_t(out.pixels.size())) return false;
        return node.GetData(u"象素数据", out.pixels.data(), int(out.pixels.size()));
    }
    // For a packed block the unpacked byte count must equal the whole buffer, so a block that
    // unpacks short counts as a failure.
    return node.GetCompressedImage(key, child, out.pixels.data(), out.width, out.height, channels) ==
           int32_t(out.pixels.size());
}

struct PictureSpec {
    const char16_t* member;
    int width, height, layers; // layers 0: a TEX texture
};

// Every picture the game loads, with the size and layer count its drawing relies on.
const PictureSpec Pictures[] = {
    {u"封面.krp", 800, 600, 1},
    {u"Glimmora发光.KRP", 180, 180, 1},
    {u"封面按钮.KRP", 112, 44, 8},
    {u"封面制作群.KRP", 180, 50, 1},
    {u"游戏载入文字.KRP", 124, 28, 1},
    {u"游戏载入背景.KRP", 800, 600, 1},
    {u"游戏载入进度条.TEX", 294, 16, 0},
    {u"游戏载入进度条底.KRP", 294, 16, 1},
    {u"游戏选项窗口.KRP", 480, 340, 2},
    {u"滑动圆块.KRP", 24, 24, 1},
    {u"选项全屏.KRP", 28, 28, 2},
    {u"选项静音.KRP", 28, 28, 2},
    {u"退出游戏窗口.KRP", 310, 200, 2},
    {u"游戏升级窗口.KRP", 310, 200, 2},
    {u"模式转换窗口.KRP", 310, 220, 2},
    {u"新游戏窗口.KRP", 310, 200, 2},
    {u"游戏说明窗口.KRP", 420, 540, 2},
    {u"选项确定按钮.krp", 342, 44, 4},
    {u"确定按钮.krp", 112, 40, 4},
    {u"取消按钮.krp", 112, 40, 4},
    {u"返回游戏按钮.krp", 366, 40, 4},
    {u"积分.KRP", 203, 84, 1},
    {u"关卡进度_小.KRP", 203, 28, 11},
    {u"按钮底版.KRP", 203, 104, 1},
    {u"关卡进度.KRP", 200, 40, 7},
    {u"提示按钮.KRP", 110, 110, 2},
    {u"新游戏.KRP", 180, 34, 2},
    {u"模式按钮.KRP", 88, 34, 6},
    {u"生命底板.KRP", 196, 42, 1},
    {u"生命.KRP", 26, 26, 1},
    {u"选项按钮.KRP", 96, 36, 4},
    {u"框子.KRP", 546, 552, 1},
    {u"棋盘.KRP", 496, 496, 1},
    {u"进度条.TEX", 512, 16, 0},
    {u"Glimmora.KRP", 64, 64, 140},
    {u"选中边框.KRP", 64, 64, 4},
    {u"提示三角.KRP", 30, 26, 1},
    {u"游戏结束.KRP", 440, 130, 1},
    {u"发光星星(100x100).KRP", 100, 100, 1},
    {u"闪烁的星星.KRP", 32, 32, 6},
    {u"圆球.KRP", 64, 64, 16},
    {u"碎片.KRP", 16, 16, 6},
    {u"数字（大）.KRP", 20, 28, 10},
    {u"数字.KRP", 22, 30, 10},
    {u"游戏开始.KRP", 420, 120, 1},
    {u"第几关.KRP", 360, 96, 1},
    {u"第几关(3位).KRP", 440, 96, 1},
    {u"关卡数字.KRP", 48, 64, 10},
    {u"过关了.KRP", 420, 120, 1},
    {u"无法移动.KRP", 420, 120, 1},
    {u"横向消除道具.KRP", 56, 56, 12},
    {u"十字消除道具.KRP", 56, 56, 12},
    {u"花朵道具.KRP", 56, 56, 12},
    {u"横向爆炸火球.KRP", 124, 40, 8},
    {u"十字爆炸火球.KRP", 60, 60, 16},
    {u"dust.KRP", 70, 70, 4},
};

TEST_F(GameDataTest, EveryPictureReadsWithItsSizeAndLayers) {
    ASSERT_NE(images, nullptr);
    for (const PictureSpec& spec : Pictures) {
        // Names the member in each failure message. An ASSERT ends the whole test at the first bad
        // picture, while an EXPECT lets the loop go on to the next.
        SCOPED_TRACE(ToU8(spec.member));
        std::unique_ptr<TDFNode> root = Tree(spec.member);
        ASSERT_NE(root, nullptr);
        if (spec.layers == 0) { // TEX: the keys are the root's children
            LayerPixels tex;
            ASSERT_TRUE(ReadLayer(*root, tex));
            EXPECT_EQ(tex.width, spec.width);
            EXPECT_EQ(tex.height, spec.height);
            EXPECT_EQ(tex.colorType, 4);
            continue;
        }
        int32_t width = 0, height = 0, count = 0;
        ASSERT_TRUE(root->GetValue(u"宽", width) && root->GetValue(u"高", height) && root->GetValue(u"层次", count));
        EXPECT_EQ(width, spec.width);
        EXPECT_EQ(height, spec.height);
        // Asserted, not just expected, because the loop below trusts count to name the layers,
        // from 第0层 up to count - 1.
        ASSERT_EQ(count, spec.layers);
        for (int i = 0; i < count; ++i) {
            const std::u16string name = u"第" + orvex_test::ToU16(std::to_string(i)) + u"层";
            const TDFNode* node = root->FindChild(String(name.c_str()));
            ASSERT_NE(node, nullptr) << i;
            LayerPixels layer;
            ASSERT_TRUE(ReadLayer(*node, layer)) << i;
            // Every layer lies inside its picture; large ones are packed, small ones raw.
            EXPECT_GE(layer.left, 0);
            EXPECT_GE(layer.top, 0);
            EXPECT_LE(layer.left + layer.width, width) << i;
            EXPECT_LE(layer.top + layer.height, height) << i;
            // Comparing the two truth values checks both directions. The limit is 65536 pixels,
            // not bytes: a full 310 x 220 layer has 68200 and must be packed, a full 310 x 200 one
            // has 62000 and must be raw.
            EXPECT_EQ(layer.compression.Compare(u"ZOL") == 0, layer.width * layer.height >= 256 * 256) << i;
            uint8_t visible = 0;
            EXPECT_TRUE(node->GetValue(u"显示", visible) && visible == 1) << i;
        }
    }
}

TEST_F(GameDataTest, PicturesHoldWhatTheGameDrawsFromThem) {
    // The seventeen backgrounds, found by the names the game formats (lower case "bg0" as well).
    for (int i = 0; i < 17; ++i) {
        const std::u16string name = u"bg" + orvex_test::ToU16(std::to_string(i)) + u".KRP";
        std::unique_ptr<TDFNode> root = Tree(name);
        ASSERT_NE(root, nullptr) << i;
        const TDFNode* layer = root->FindChild(String(u"第0层"));
        ASSERT_NE(layer, nullptr);
        LayerPixels pixels;
        ASSERT_TRUE(ReadLayer(*layer, pixels)) << i;
        EXPECT_EQ(pixels.width, 800);
        EXPECT_EQ(pixels.height, 600);
        EXPECT_EQ(pixels.colorType, 3); // opaque
    }
    // The same background under a capital B: both spellings have to open.
    EXPECT_NE(Tree(u"Bg0.KRP"), nullptr);

    // A gem: opaque in its middle, clear in its corner, and the seven colours differ.
    std::unique_ptr<TDFNode> gems = Tree(u"Glimmora.KRP");
    ASSERT_NE(gems, nullptr);
    std::vector<std::vector<uint8_t>> restFrames;
    for (int colour = 0; colour < 7; ++colour) {
        // Each colour owns 20 consecutive layers of the 140, the first being its rest frame:
        // colour 3 rests at layer 60, and the frame compared with it below is layer 70.
        const std::u16string name = u"第" + orvex_test::ToU16(std::to_string(colour * 20)) + u"层";
        LayerPixels gem;
        ASSERT_TRUE(ReadLayer(*gems->FindChild(String(name.c_str())), gem));
        // Byte offset of pixel (32, 32) in a 64-wide picture of 4 bytes a pixel: (32 * 64 + 32) *
        // 4 = 8320. Its alpha is at 8323, and index 3 is the alpha of the top left pixel. This
        // holds only while the gem layers fill the whole 64 x 64.
        const size_t centre = (size_t(32) * 64 + 32) * 4;
        EXPECT_EQ(gem.pixels[centre + 3], 255) << colour;
        EXPECT_EQ(gem.pixels[3], 0) << colour;
        restFrames.push_back(gem.pixels);
        // The animation frames are not copies of the rest frame.
        LayerPixels frame;
        const std::u16string next = u"第" + orvex_test::ToU16(std::to_string(colour * 20 + 10)) + u"层";
        ASSERT_TRUE(ReadLayer(*gems->FindChild(String(next.c_str())), frame));
        EXPECT_NE(frame.pixels, gem.pixels) << colour;
    }
    for (int a = 0; a < 7; ++a)
        for (int b = a + 1; b < 7; ++b) {
            // The gems' outlines differ, not only their colours: compare where each is opaque.
            int differing = 0;
            // Starting at 3 and stepping by 4 visits the alpha bytes alone. Each pixel that is
            // opaque in one gem and clear in the other counts once, and more than 150 of the 4096
            // must do so.
            for (size_t p = 3; p < restFrames[size_t(a)].size(); p += 4)
                differing += (restFrames[size_t(a)][p] > 128) != (restFrames[size_t(b)][p] > 128);
            EXPECT_GT(differing, 150) << a << " " << b;
        }

    // The picture buttons of the dialogs name their four state layers, and the states look different.
    for (const char16_t* member : {u"选项确定按钮.krp", u"确定按钮.krp", u"取消按钮.krp", u"返回游戏按钮.krp"}) {
        SCOPED_TRACE(ToU8(member));
        std::unique_ptr<TDFNode> root = Tree(member);
        ASSERT_NE(root, nullptr);
        // The order is that of the layers: layer 0 must be called Normal and layer 3 Push.
        const char16_t* names[4] = {u"Normal", u"Disable", u"Select", u"Push"};
        std::vector<std::vector<uint8_t>> states;
        for (int i = 0; i < 4; ++i) {
            const std::u16string key = u"第" + orvex_test::ToU16(std::to_string(i)) + u"层";
            LayerPixels layer;
            ASSERT_TRUE(ReadLayer(*root->FindChild(String(key.c_str())), layer));
            EXPECT_EQ(layer.name.Compare(names[i]), 0) << i;
            states.push_back(layer.pixels);
        }
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b)
                EXPECT_NE(states[size_t(a)], states[size_t(b)]) << a << " " << b;
    }

    // Banners fit on the board; the time bar fits between its start and the window's edge.
    for (const char16_t* member :
         {u"游戏开始.KRP", u"第几关.KRP", u"第几关(3位).KRP", u"过关了.KRP", u"无法移动.KRP", u"游戏结束.KRP"}) {
        int32_t width = 0;
        ASSERT_TRUE(Tree(member)->GetValue(u"宽", width));
        // 496 is the width of 棋盘.KRP in the table above.
        EXPECT_LE(width, 496) << ToU8(member);
    }
}

// Samples of a stereo sound alternate between the channels, so the length divides by both: 88200
// samples in 2 channels at 44100 a second last 1 second. An unknown format or rate gives 0 seconds
// instead of a division by zero.
struct Pcm {
    int32_t format = 0, rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;
    double Seconds() const { return channels && rate ? double(samples.size()) / channels / rate : 0; }
};

// Without the plug-in, or when nothing could be decoded, the samples stay empty, and the tests
// catch it there or by the channel count.
Pcm Decode(const std::string& ogg) {
    Pcm out;
    AudioPlugInInterface* table = GetAudioInterface(String(u"VorbisOGG"));
    if (!table) return out;
    void* pcm = nullptr;
    int32_t size = 0;
    bool loop = false;
    table->Load(ogg.data(), int32_t(ogg.size()), &out.format, &pcm, &size, &out.rate, &loop);
    // Only these two formats are known here, and both are read as 16-bit samples. Any other leaves
    // 0 channels.
    out.channels = out.format == 0x1103 ? 2 : out.format == 0x1101 ? 1 : 0;
    if (pcm && size > 0) {
        // The size is in bytes, two to a sample. The samples are copied out because the plug-in
        // takes its buffer back in Unload.
        out.samples.resize(size_t(size) / 2);
        std::memcpy(out.samples.data(), pcm, out.samples.size() * 2);
    }
    table->Unload(out.format, pcm, size, out.rate);
    return out;
}

// This form of LoadFile hands over a buffer that the caller must free, so the bytes are copied
// first. A missing member gives an empty string, which Decode then turns into no samples.
std::string Member(VAQ* package, const char16_t* name) {
    void* data = nullptr;
    int32_t size = 0;
    if (!package->LoadFile(name, &data, &size)) return {};
    std::string bytes(static_cast<const char*>(data), size_t(size));
    std::free(data);
    return bytes;
}

double PeakOf(const Pcm& p) {
    int peak = 0;
    for (int16_t s : p.samples)
        peak = std::max(peak, std::abs(int(s)));
    return peak / 32768.0;
}

// The RMS over the windows that sound (within 30 dB of the peak).
double SoundingRms(const Pcm& p) {
    const double peak = PeakOf(p) * 32768.0;
    const size_t window = 441;
    double sum = 0;
    size_t count = 0;
    for (size_t i = 0; i + window <= p.samples.size(); i += window) {
        double w = 0;
        for (size_t j = i; j < i + window; ++j)
            w += double(p.samples[j]) * p.samples[j];
        // 0.03 of the peak is about 30 dB below it: with a peak of 16384, a window needs an RMS
        // above 491. In pure silence the peak is 0, no window passes, and count stays 0. Samples
        // after the last full window are not measured.
        if (std::sqrt(w / window) > peak * 0.03) sum += w, count += window;
    }
    return count ? std::sqrt(sum / double(count)) / 32768.0 : 0;
}

TEST_F(GameDataTest, EffectsDecodeShortAtEvenLoudnessWithoutClipping) {
    ASSERT_NE(sounds, nullptr);
    struct Effect {
        const char16_t* name;
        double shortest, longest; // seconds
    };
    // The names are lookup keys and must be spelled as in the package, "Sucess.ogg" included.
    const Effect effects[] = {
        {u"Bombing.ogg", 0.5, 1.5},
        {u"Upgrade.ogg", 0.5, 2},
        {u"AddLife.ogg", 0.4, 1.5},
        {u"NoMove.ogg", 0.4, 1.5},
        {u"Sucess.ogg", 1, 3},
        {u"Error.ogg", 0.2, 0.6},
        {u"Link.ogg", 0.3, 1},
        {u"Move.ogg", 0.05, 0.3},
        {u"Link_Four.ogg", 0.3, 1.2},
        {u"Link_Five.ogg", 0.3, 1.5},
        {u"Click.ogg", 0.02, 0.15},
        {u"ClickMenu.ogg", 0.03, 0.2},
        {u"ClickMainMenu.ogg", 0.05, 0.5},
        {u"StartGame.ogg", 4, 20},
        {u"bonus1_2_appear.ogg", 0.3, 1.2},
        {u"bonus1_explode.ogg", 0.3, 1.2},
        {u"bonus2_explode.ogg", 0.3, 1.2},
        {u"bonus3_appear.ogg", 0.3, 1.5},
        {u"bonus3_explode.ogg", 0.3, 1.5},
        {u"GameOver.ogg", 2, 8},
    };
    std::vector<std::vector<int16_t>> all;
    for (const Effect& e : effects) {
        SCOPED_TRACE(ToU8(e.name));
        const Pcm pcm = Decode(Member(sounds.get(), e.name));
        // A missing member, a missing decoder and undecodable data all end up here as no samples.
        ASSERT_FALSE(pcm.samples.empty());
        EXPECT_GE(pcm.Seconds(), e.shortest);
        EXPECT_LE(pcm.Seconds(), e.longest);
        EXPECT_LT(PeakOf(pcm), 0.95); // no clipping, with room for the codec's ripple
        const double rms = SoundingRms(pcm);
        // The two limits keep the effects within about 11.5 dB of one another, since 0.3 / 0.08 is
        // 3.75.
        EXPECT_GT(rms, 0.08);
        EXPECT_LT(rms, 0.3);
        for (const std::vector<int16_t>& other : all)
            EXPECT_NE(other, pcm.samples); // twenty distinct sounds
        all.push_back(pcm.samples);
    }
}

TEST_F(GameDataTest, MusicTracksLoopWithoutASeam) {
    for (int track = 1; track <= 7; ++track) {
        SCOPED_TRACE(track);
        const Pcm pcm = Decode(ReadAll(Bin + "/Music/MainLoop" + std::to_string(track) + ".ogg"));
        // The indexing below steps by two samples a frame, so anything but stereo must stop here.
        ASSERT_EQ(pcm.channels, 2);
        EXPECT_GE(pcm.Seconds(), 20);
        EXPECT_LE(pcm.Seconds(), 60);
        EXPECT_LT(PeakOf(pcm), 0.95);
        // The step from the last frame back to the first is no bigger than the steps inside the music.
        std::vector<int> steps;
        const size_t frames = pcm.samples.size() / 2;
        for (size_t i = 1; i < frames; ++i)
            steps.push_back(std::abs(pcm.samples[i * 2] - pcm.samples[(i - 1) * 2]));
        std::sort(steps.begin(), steps.end());
        // The 99th percentile of the sorted steps, so that a few sharp attacks do not raise the
        // limit: of 1000 steps it takes the one at index 990. The steps come from the first
        // channel, and the limit serves for both.
        const int typical = steps[steps.size() * 99 / 100];
        for (int ch = 0; ch < 2; ++ch) {
            // The first frame's sample against the last frame's in the same channel: with 100
            // frames, index 0 against 198 and 1 against 199.
            const int seam = std::abs(pcm.samples[size_t(ch)] - pcm.samples[(frames - 1) * 2 + size_t(ch)]);
            EXPECT_LE(seam, typical) << "channel " << ch;
        }
    }
}

// The build's own output counts as the first run, and the tool is run here once more into an empty
// folder.
TEST(GameDataBuildTest, TwoRunsWriteTheSameBytes) {
    orvex_test::TempDir dir;
    // The second run also writes the effects as loose files, into a folder it has to make.
    orvex_test::ChildResult run =
        orvex_test::ChildProcess(ORVEX_TEST_GAMEDATA_TOOL, {dir.Path(), "--effects", dir.Path() + "/loose/effects"})
            .Run();
    ASSERT_TRUE(run.exited && run.exitCode == 0) << run.err;
    int effects = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("loose/effects"))) {
        // An Ogg page starts with these four letters.
        EXPECT_EQ(ReadAll(entry.path().string()).substr(0, 4), "OggS") << entry.path();
        ++effects;
    }
    EXPECT_EQ(effects, 20);
    EXPECT_TRUE(dir.Exists("loose/effects/Bombing.ogg"));
    const char* files[] = {"images.Vaq",          "Sound.Vaq",           "glimmora.ico",        "Music/MainLoop1.ogg",
                           "Music/MainLoop2.ogg", "Music/MainLoop3.ogg", "Music/MainLoop4.ogg", "Music/MainLoop5.ogg",
                           "Music/MainLoop6.ogg", "Music/MainLoop7.ogg"};
    for (const char* f : files) {
        const std::string built = ReadAll(Bin + "/" + f);
        // Needed beside the comparison: a file missing on both sides would read as two equal empty
        // strings.
        EXPECT_FALSE(built.empty()) << f;
        EXPECT_TRUE(built == dir.ReadFile(f)) << f;
    }
    // The icon is an icon file: reserved 0, type 1, two images.
    const std::string icon = dir.ReadFile("glimmora.ico");
    ASSERT_GE(icon.size(), 6u);
    // The length is given because the literal holds zero bytes and would otherwise end at the
    // first one.
    EXPECT_EQ(icon.substr(0, 6), std::string("\0\0\1\0\2\0", 6));
}

TEST(GameDataBuildTest, AnEffectsFolderThatCannotBeMadeFailsWithAMessage) {
    orvex_test::TempDir dir;
    // A plain file stands where the tool needs a parent folder, so making the folder fails
    // whatever rights the test runs with.
    ASSERT_TRUE(dir.WriteFile("blocker", "a file where a folder should go"));
    orvex_test::ChildResult run =
        orvex_test::ChildProcess(ORVEX_TEST_GAMEDATA_TOOL, {dir.Path(), "--effects", dir.File("blocker/effects")})
            .Run();
    // A normal exit is asked for first, so that a crash does not pass for the orderly failure
    // wanted here.
    ASSERT_TRUE(run.exited);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("blocker/effects"), std::string::npos) << run.err;
}

} // namespace
