// A test fixture that starts OpenAL Soft with its wave writer recording into a temporary folder and
// the engine's plug-in folder set, and reads the recording back once the device is closed.
#pragma once

#include "AudioTestSupport.h"
#include "fixtures/TempDir.h"

#include "audio/AudioPlugIns.h"
#include "audio/OpenALDevice.h"
#include "foundation/Core.h"

#include <gtest/gtest.h>

#include <string>

namespace audio_test {

class WaveRecordingTest : public ::testing::Test {
protected:
    void SetUp() override { StartAudio(ORVEX_TEST_PLUGIN_DIR); }
    // Writes the configuration, points the engine at plugInFolder and opens the device.
    void StartAudio(const std::string& plugInFolder) {
        wave = dir.File("out.wav");
        ASSERT_TRUE(dir.WriteFile("alsoft.conf", OpenALConfig(wave)));
        UseOpenALConfig(dir.File("alsoft.conf"));
        vyx::SetString(vyx::GlobalStringId::PlugInPath, orvex_test::ToU16(plugInFolder).c_str());
        ASSERT_TRUE(vyx::InitOpenAL(nullptr, nullptr, false)) << log.Dump();
    }
    void TearDown() override {
        vyx::ReleaseAudioPlugIns();
        vyx::CloseOpenAL();
        vyx::SetString(vyx::GlobalStringId::PlugInPath, nullptr);
    }
    // Closes the device, which finishes the wave file, and reads it back.
    Recording Finish() {
        vyx::CloseOpenAL();
        Recording recording;
        EXPECT_TRUE(ReadRecording(wave, recording));
        return recording;
    }

    orvex_test::TempDir dir;
    LogCapture log;
    std::string wave;
};

} // namespace audio_test
