// The source count of the information block follows the runtime's own limit.
#include "AudioTestSupport.h"
#include "fixtures/TempDir.h"

#include "audio/OpenALDevice.h"

#include <gtest/gtest.h>

TEST(OpenALSourceLimitTest, InformationBlockCountsTheConfiguredSources) {
    orvex_test::TempDir dir;
    ASSERT_TRUE(dir.WriteFile("alsoft.conf", audio_test::OpenALConfig("", 32)));
    audio_test::UseOpenALConfig(dir.File("alsoft.conf"));
    audio_test::LogCapture log;
    ASSERT_TRUE(vyx::InitOpenALDevice(nullptr, nullptr, false)) << log.Dump();
    EXPECT_TRUE(log.Has("　　　　　最大音源数: 32")) << log.Dump();
    EXPECT_EQ(vyx::CountAvailableSources(), 32); // the first count left none behind
    vyx::CloseOpenAL();
}
