// Finding and binding OpenAL, the device and context fall-backs and the information block, on
// OpenAL Soft's null backend and on stand-in runtimes for the paths it cannot take.
#include "AudioTestSupport.h"
#include "fixtures/TempDir.h"

#include "audio/OpenALDevice.h"
#include "foundation/Core.h"
#include "platform/SystemLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vyx;

namespace {

const std::string FakeFolder = std::string(ORVEX_TEST_BIN_DIR) + "/fakeal";
std::string FakeLibrary(const std::string& variant) {
    return FakeFolder + "/fakeal_" + variant + ".so";
}

class OpenALDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.WriteFile("alsoft.conf", audio_test::OpenALConfig("")));
        audio_test::UseOpenALConfig(dir.File("alsoft.conf"));
        log.Clear();
    }
    void TearDown() override {
        CloseOpenAL();
        SetString(GlobalStringId::PlugInPath, nullptr);
    }

    orvex_test::TempDir dir;
    audio_test::LogCapture log;
};

TEST_F(OpenALDeviceTest, OpenALSoftWritesItsInformationBlock) {
    ASSERT_TRUE(InitOpenALDevice(nullptr, u"", false)) << log.Dump();
    EXPECT_TRUE(log.Has("加载OpenAL成功！使用动态链接库<libopenal.so.1>。"));
    EXPECT_TRUE(log.Has("没有指定音频设备，按缺省设备<")) << log.Dump();
    ASSERT_NE(OpenALDeviceName[0], 0);
    EXPECT_TRUE(log.Has(std::string("初始化音频设备<") + OpenALDeviceName + ">完成！"));
    EXPECT_TRUE(log.Has("加载OpenAL函数完成！"));
    EXPECT_TRUE(log.Has("初始化OpenAL完成！"));
    EXPECT_TRUE(log.Has("OpenAL 信息:"));
    EXPECT_TRUE(log.Has("　　　音频芯片制造商: OpenAL Community"));
    EXPECT_TRUE(log.Has("　　支持的OpenAL版本: 1.1 ALSOFT")) << log.Dump();
    EXPECT_TRUE(log.Has("　　　　音频芯片名称: OpenAL Soft"));
    EXPECT_TRUE(log.Has("　　　　　最大音源数: 256")) << log.Dump();
    EXPECT_TRUE(log.Has("　　　　　   EFX支持: 是"));
    EXPECT_TRUE(log.Has("           X-RAM支持: 否"));
    EXPECT_TRUE(log.Has("　　支持的OpenAL扩展: "));
    const std::vector<std::string> lines = log.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(22, ' ') + "ALC_EXT_EFX"), lines.end()) << log.Dump();
    EXPECT_TRUE(OpenALHasEFX);
    EXPECT_FALSE(OpenALHasXRam);
    EXPECT_NE(alGenEffects, nullptr);
    EXPECT_EQ(log.Errors().size(), 0u);

    // The count left no source behind: with one source made, 255 more fit.
    ALuint source = 0;
    alGenSources(1, &source);
    EXPECT_EQ(CountAvailableSources(), 255);
    alDeleteSources(1, &source);
}

TEST_F(OpenALDeviceTest, NamedDeviceThatDoesNotOpenFallsBackToTheDefault) {
    ASSERT_TRUE(InitOpenAL(nullptr, "No Such Output Device", false)) << log.Dump();
    EXPECT_TRUE(log.Has("指定音频设备初始化失败，改用缺省设备！"));
    EXPECT_STREQ(OpenALDeviceName, alcGetString(OpenALDevice, ALC_DEVICE_SPECIFIER));
}

// No sound device at all (a wave writer that cannot create its file stands for a machine without a
// sound card): one error line names the default device and the runtime's error.
TEST_F(OpenALDeviceTest, ADefaultDeviceThatDoesNotOpenIsLoggedWithItsError) {
    ASSERT_TRUE(dir.WriteFile("alsoft.conf", audio_test::OpenALConfig(dir.File("missing/out.wav"))));
    EXPECT_FALSE(InitOpenALDevice(nullptr, u"", false));
    EXPECT_EQ(OpenALModule, nullptr);
    const std::vector<std::string> errors = log.Errors();
    ASSERT_EQ(errors.size(), 1u) << log.Dump();
    ASSERT_NE(OpenALDeviceName[0], 0); // the default's name, as the runtime gave it
    EXPECT_EQ(errors[0].rfind(std::string("打开音频设备<") + OpenALDeviceName + ">失败！OpenAL错误<0xA00", 0), 0u)
        << errors[0];
    EXPECT_FALSE(log.Has("初始化OpenAL完成！"));
}

TEST_F(OpenALDeviceTest, CheckALErrorReadsTheErrorOfTheCallItFollows) {
    EXPECT_EQ(std::u16string(CheckALError(__FILE__, __LINE__)), u"VezuZAVE/OpenAL 未初始化!");
    EXPECT_TRUE(log.Lines().empty());

    ASSERT_TRUE(InitOpenAL(nullptr, nullptr, false));
    log.Clear();
    EXPECT_EQ(CheckALError(__FILE__, __LINE__), nullptr);
    EXPECT_TRUE(log.Lines().empty());

    alSourcePlay(0x7FFFFFF0); // no such source
    const int line = __LINE__ + 1;
    const char16_t* text = CheckALError(__FILE__, line);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"无效的名称");
    EXPECT_EQ(std::u16string(ALErrorText), u"无效的名称");
    EXPECT_EQ(std::u16string(ALErrorSource), orvex_test::ToU16(__FILE__));
    EXPECT_TRUE(log.Has(std::string("OpenAL错误<") + __FILE__ + "><" + std::to_string(line) + ">:无效的名称"))
        << log.Dump();
}

TEST_F(OpenALDeviceTest, CloseTwiceReportsOnceAndClearsEveryPointer) {
    ASSERT_TRUE(InitOpenAL(nullptr, nullptr, false));
    CloseOpenAL();
    CloseOpenAL();
    EXPECT_EQ(log.Count("关闭OpenAL完成！"), 1);
    EXPECT_EQ(OpenALModule, nullptr);
    EXPECT_EQ(alcOpenDevice, nullptr);
    EXPECT_EQ(alGetError, nullptr);
    EXPECT_EQ(alGenEffects, nullptr);
    EXPECT_FALSE(OpenALHasEFX);
}

TEST_F(OpenALDeviceTest, NoLibraryAnywhereGivesTheAdviceAndLeavesAudioUnbound) {
    EXPECT_FALSE(InitOpenAL(u"libopenal-missing.so.9", nullptr, false));
    const std::vector<std::string> errors = log.Errors();
    ASSERT_EQ(errors.size(), 1u) << log.Dump();
    // Four lines: the names searched here, the distribution's package, the hardware driver, where to put it.
    std::vector<std::string> advice;
    for (size_t start = 0, end; start <= errors[0].size(); start = end + 1) {
        end = errors[0].find('\n', start);
        if (end == std::string::npos) end = errors[0].size();
        advice.push_back(errors[0].substr(start, end - start));
    }
    ASSERT_EQ(advice.size(), 4u) << errors[0];
    EXPECT_EQ(advice[0],
              "加载OpenAL动态链接库失败！OpenAL动态链接库可能是: libopenal.so.1、Plug-Ins目录下的libopenal.so.1");
    EXPECT_NE(advice[1].find("apt-get install libopenal1"), std::string::npos);
    EXPECT_EQ(advice[2], "硬件实现的OpenAL32.DLL请到对应您声卡的厂商网站下载对应的驱动程序!");
    EXPECT_NE(advice[3].find("Plug-Ins"), std::string::npos);
    EXPECT_EQ(errors[0].find("http"), std::string::npos);
    EXPECT_EQ(OpenALModule, nullptr);
    EXPECT_EQ(alcOpenDevice, nullptr);
    EXPECT_EQ(alGetError, nullptr);
}

TEST_F(OpenALDeviceTest, NamedLibraryIsFoundInThePlugInFolder) {
    SetString(GlobalStringId::PlugInPath, orvex_test::ToU16(FakeFolder).c_str());
    ASSERT_TRUE(LoadOpenALLibrary(u"fakeal_plain.so"));
    EXPECT_TRUE(log.Has("加载OpenAL成功！使用动态链接库<" + FakeFolder + "/fakeal_plain.so>。")) << log.Dump();
}

struct FallbackCase {
    const char* variant;
    const char* device;
    bool list;
    bool ok;
    std::vector<std::string> lines; // each must be in the log
    std::string error;              // the one error line, or empty for none
    std::string calls;              // the runtime's calls must hold this, in order
    const char* finalDevice;        // OpenALDeviceName after a success
};

void PrintTo(const FallbackCase& c, std::ostream* out) {
    *out << c.variant << (c.device ? " named" : " default") << (c.list ? " listed" : "");
}

class OpenALFallbackTest : public OpenALDeviceTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(OpenALFallbackTest, FollowsTheSetUpPath) {
    const FallbackCase& c = GetParam();
    const std::string path = FakeLibrary(c.variant);
    // Holding the library keeps its call record alive after the set-up lets it go.
    platform::SystemLibrary* held = platform::OpenSystemLibrary(path.c_str());
    ASSERT_NE(held, nullptr) << platform::LastSystemLibraryError();
    auto calls = audio_test::AsFunction<const char* (*)()>(platform::SystemLibrarySymbol(held, "FakeALCalls"));
    auto liveSources = audio_test::AsFunction<int (*)()>(platform::SystemLibrarySymbol(held, "FakeALLiveSources"));

    const std::u16string library = orvex_test::ToU16(path);
    const std::u16string device = orvex_test::ToU16(c.device ? c.device : "");
    EXPECT_EQ(InitOpenALDevice(library.c_str(), device.c_str(), c.list), c.ok) << log.Dump();
    for (const std::string& line : c.lines)
        EXPECT_TRUE(log.Has(line)) << line << "\n" << log.Dump();
    const std::vector<std::string> errors = log.Errors();
    if (c.error.empty()) {
        EXPECT_TRUE(errors.empty()) << log.Dump();
    } else {
        ASSERT_EQ(errors.size(), 1u) << log.Dump();
        EXPECT_EQ(errors[0], c.error);
    }
    EXPECT_NE(std::string(calls()).find(c.calls), std::string::npos) << calls();
    if (c.ok) {
        EXPECT_STREQ(OpenALDeviceName, c.finalDevice);
        EXPECT_EQ(liveSources(), 0);
    } else {
        EXPECT_EQ(OpenALModule, nullptr);
        EXPECT_EQ(alcOpenDevice, nullptr);
        EXPECT_EQ(alGetString, nullptr);
        // A failure after the device opened closed it again.
        EXPECT_EQ(std::string(calls()).find("open:Fake Default;context;") != std::string::npos,
                  std::string(calls()).find("close:Fake Default") != std::string::npos);
    }
    CloseOpenAL();
    platform::CloseSystemLibrary(held);
}

// A device name past the name buffer reaches the runtime cut to 255 bytes.
const std::string LongDeviceName(300, 'x');

const FallbackCase FallbackCases[] = {
    // Without alGetProcAddress every AL entry point comes from the export table.
    {"noproc",
     nullptr,
     false,
     true,
     {"　　　　　最大音源数: 12", "　　　　　   EFX支持: 否", "　　支持的OpenAL版本: 1.1 Fake",
      "没有指定音频设备，按缺省设备<Fake Default>初始化，可能不是最佳选择！"},
     "",
     "open:Fake Default;context;",
     "Fake Default"},
    {"noenum",
     nullptr,
     false,
     true,
     {"没有指定音频设备，按缺省设备初始化，可能不是最佳选择！也有可能初始化失败！",
      "初始化音频设备<Fake Default>完成！", "　　　　　最大音源数: 12"},
     "",
     "open:;context;", // the default device asked for by an empty name
     "Fake Default"},
    {"namedfails",
     "Fake Second",
     false,
     true,
     {"指定音频设备初始化失败，改用缺省设备！", "初始化音频设备<Fake Default>完成！"},
     "",
     "open:Fake Second;open:Fake Default;context;",
     "Fake Default"},
    {"nodevice",
     "Fake Second",
     false,
     false,
     {},
     "使用指定设备和缺省设备均无法正常初始化音频设备！",
     "open:Fake Second;open:Fake Default;",
     ""},
    // The default device that does not open is named with the runtime's error.
    {"nodevice",
     nullptr,
     false,
     false,
     {"没有指定音频设备，按缺省设备<Fake Default>初始化，可能不是最佳选择！"},
     "打开音频设备<Fake Default>失败！OpenAL错误<0xA004>:无效的量",
     "open:Fake Default;",
     ""},
    {"nocontext", nullptr, false, false, {}, "关联音频设备上下文失败！", "open:Fake Default;context;", ""},
    {"nocurrent",
     nullptr,
     false,
     false,
     {},
     "关联音频设备上下文与音频设备失败！",
     "open:Fake Default;context;destroy;",
     ""},
    {"plain",
     LongDeviceName.c_str(),
     false,
     true,
     {"指定音频设备初始化失败，改用缺省设备！"},
     "",
     "open:" + LongDeviceName.substr(0, 255) + ";open:Fake Default;context;",
     "Fake Default"},
    // Listing opens and closes each device once before the real open.
    {"plain",
     "Fake Second",
     true,
     true,
     {"OpenAL设备: <Fake Default>,支持OpenAL特性版本: 1.1", "OpenAL设备: <Fake Second>,支持OpenAL特性版本: 1.1",
      "初始化音频设备<Fake Second>完成！", "　　支持的OpenAL扩展: AL_FAKE_EXT", "                      ALC_FAKE_ONE",
      "                      ALC_FAKE_TWO"},
     "",
     "open:Fake Default;close:Fake Default;open:Fake Second;close:Fake Second;open:Fake Second;context;",
     "Fake Second"},
    // Without an enumeration there is no list to walk.
    {"noenum", nullptr, true, true, {"取得的OpenAL设备列表为空！"}, "", "open:;context;", "Fake Default"},
    // A device without a version is listed as OpenAL 1.0; a claimed X-RAM is never used.
    {"extras",
     "Fake Second",
     true,
     true,
     {"OpenAL设备: <Fake Default>,支持OpenAL特性版本: 1.1",
      "OpenAL设备: <Fake Second>,不支持版本获取，按OpenAL 1.0标准执行", "           X-RAM支持: 否"},
     "",
     "open:Fake Default;close:Fake Default;open:Fake Second;close:Fake Second;open:Fake Second;context;",
     "Fake Second"},
};

INSTANTIATE_TEST_SUITE_P(StandIns, OpenALFallbackTest, ::testing::ValuesIn(FallbackCases));

struct TimeCase {
    uint32_t bytes;
    ALenum format;
    int frequency;
    long double seconds;
};

TEST(AudioTimeTest, CountsFramesOfTheFourFormats) {
    const TimeCase cases[] = {
        {176400, AL_FORMAT_STEREO16, 44100, 1.0L},
        {8000, AL_FORMAT_MONO8, 8000, 1.0L},
        {44100, AL_FORMAT_MONO16, 22050, 1.0L},
        {8820, AL_FORMAT_STEREO8, 22050, 0.2L},
        {176400, 0x10010, 44100, 0.0L},
        {0, AL_FORMAT_MONO16, 44100, 0.0L},
        {100, AL_FORMAT_MONO16, 0, 0.0L},
    };
    for (const TimeCase& c : cases)
        EXPECT_NEAR(double(AudioTime(c.bytes, c.format, c.frequency)), double(c.seconds), 1e-12) << c.bytes;
    EXPECT_EQ(AudioDataSize(AL_FORMAT_STEREO16, 44100), 176400);
    EXPECT_EQ(AudioDataSize(AL_FORMAT_MONO8, 22050), 22050);
    EXPECT_EQ(AudioDataSize(0x10010, 100), 0);
}

} // namespace
