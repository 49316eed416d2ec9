#include "platform/Shell.h"

#include "platform/CodePage.h"

#include <cerrno>

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace vyx::platform {

namespace {
ShellOpenRecorder recorder = nullptr;

// The caller does not wait for the opener (some openers run until the program they started ends);
// a detached thread collects the child so that it leaves no zombie.
bool Spawn(const std::string& target) {
    std::string program = "xdg-open";
    std::vector<char*> argv = {program.data(), const_cast<char*>(target.c_str()), nullptr};
    if (recorder) {
        recorder(argv.data());
        return true;
    }
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
} // namespace

bool ShellOpen(const char16_t* target) {
    if (!target || !*target) return false;
    return Spawn(WideToUtf8(target));
}

void SetShellOpenRecorder(ShellOpenRecorder r) {
    recorder = r;
}

} // namespace vyx::platform
