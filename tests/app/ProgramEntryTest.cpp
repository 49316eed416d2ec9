// The program entry's operating-system check and the arguments it hands to the game's main function.
#include "app/ProgramEntry.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A recording main function is passed to WinMain, and the tests check whether it ran, what it
// received and which message boxes appeared. The version sources below stand in for the system's
// answer. These globals and the recorded boxes outlast a call, so each run resets what it is going
// to check.
std::vector<std::u16string> received;
int calls = 0;
void GameMain(int argc, char16_t** argv) {
    ++calls;
    received.clear();
    for (int i = 0; i < argc; ++i)
        received.push_back(argv[i]);
}

vyx::OSVersion reported;
// Succeeds with whatever the test last stored in reported, so that must be set before WinMain is
// called.
bool Reported(vyx::OSVersion* v) {
    *v = reported;
    return true;
}
bool Unreadable(vyx::OSVersion*) {
    return false;
}

// The limit lies between 5.0 and 5.1. The 4.90 case shows that a high minor number does not make
// up for a low major one, and 6.0 that a zero minor passes under a higher major.
TEST(ProgramEntryTest, TheVersionCheck) {
    struct Case {
        vyx::OSVersionSource source;
        uint32_t major, minor;
        bool runs;
        const char16_t* caption;
    } cases[] = {
        {Unreadable, 0, 0, false, u"Windows API error"},
        {Reported, 4, 90, false, u"OS version is too low"},
        {Reported, 5, 0, false, u"OS version is too low"},
        {Reported, 5, 1, true, nullptr},
        {Reported, 6, 0, true, nullptr},
        {nullptr, 0, 0, true, nullptr}, // this system's own source passes
    };
    for (const Case& c : cases) {
        vyx::SetOSVersionSource(c.source);
        reported = {c.major, c.minor};
        calls = 0;
        vyx::platform::ClearRecordedMessageBoxes();
        char program[] = "glimmora";
        char* argv[] = {program, nullptr};
        // The result is 0 even when the check refuses to run the game, so only the call count
        // tells the two apart.
        EXPECT_EQ(vyx::WinMain(1, argv, GameMain), 0);
        EXPECT_EQ(calls, c.runs ? 1 : 0) << c.major << "." << c.minor;
        const auto boxes = vyx::platform::RecordedMessageBoxes();
        // This has to stop the test on a wrong count, because boxes[0] is read next.
        ASSERT_EQ(boxes.size(), c.caption ? 1u : 0u);
        if (c.caption) {
            EXPECT_EQ(boxes[0].caption, c.caption);
            EXPECT_EQ(boxes[0].style, vyx::platform::MessageBoxIconStop);
            EXPECT_EQ(boxes[0].text, c.source == Unreadable
                                         ? u"This check does not support this version of Windows."
                                         : u"Please upgrade your operating system to Windows XP SP2 or later.");
        }
    }
    // The source stays set after the test, and the next one needs a version check that passes.
    vyx::SetOSVersionSource(nullptr);
}

TEST(ProgramEntryTest, ArgumentsArriveAsUtf16) {
    // The last argument is five bytes in UTF-8 but two UTF-16 units, so widening byte by byte
    // would fail here.
    char a0[] = "glimmora", a1[] = "-x", a2[] = "é中";
    char* argv[] = {a0, a1, a2, nullptr};
    calls = 0;
    EXPECT_EQ(vyx::WinMain(3, argv, GameMain), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received, (std::vector<std::u16string>{u"glimmora", u"-x", u"é中"}));
}

} // namespace
