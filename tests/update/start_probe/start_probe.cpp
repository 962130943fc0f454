// A stand-in for the program's start, run as a real program file of a test's program folder: it reads its
// own path first, as the program does, finishes a pending update, and then reads and writes its settings.
// A program that the update starts in its place replaces this process (exec), so that the test waits for
// the whole chain of starts. What it does goes to standard output, a line each:
//   message <text>    a message the update showed
//   restart <path>    the update started the program at path in this one's place
//   failed            the update ended the start
//   done              the update found nothing left to do for this start of the new version
//   server <value>    the settings' server address, read once the start goes on
//   running <bytes>   the last 11 bytes of the running file (the test marks each version so)
//   paused            the start waits, before or after it reads its own path (VELDRIS_PROBE_PAUSE "before"
//                     or "after"), for a byte on standard input, so that a test may change its file meanwhile
#include "foundation/config_store.h"
#include "foundation/program_info.h"
#include "foundation/text_store/foundation.h"
#include "update/pending_update.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

void PauseAt(const std::string& moment) {
    const char* pause = std::getenv("VELDRIS_PROBE_PAUSE");
    if (!pause || pause != moment)
        return;
    // The programs that this one starts in its place do not wait.
    unsetenv("VELDRIS_PROBE_PAUSE");
    std::printf("paused\n");
    std::fflush(stdout);
    char byte = 0;
    while (read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
    }
}

} // namespace

int main() {
    PauseAt("before");
    GetModulePath();
    PauseAt("after");
    PendingUpdateActions actions;
    // The waits for a program that is still closing are shortened: nothing here is closing.
    actions.wait = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };
    actions.showMessage = [](const std::string& text, const std::string&) {
        std::printf("message %s\n", text.c_str());
    };
    std::string started;
    actions.startProgram = [&started](const std::vector<std::string>& arguments) {
        started = arguments.front();
        return 0;
    };
    switch (FinishPendingUpdate(actions)) {
    case PendingUpdateResult::Failed:
        std::printf("failed\n");
        return 1;
    case PendingUpdateResult::Restart: {
        std::printf("restart %s\n", started.c_str());
        std::fflush(stdout);
        // A chain of starts that does not end is a fault of its own.
        const char* left = std::getenv("VELDRIS_PROBE_STARTS");
        const int starts = left ? std::atoi(left) : 0;
        if (starts <= 0)
            return 2;
        setenv("VELDRIS_PROBE_STARTS", std::to_string(starts - 1).c_str(), 1);
        execl(started.c_str(), started.c_str(), static_cast<char*>(nullptr));
        return 3;
    }
    case PendingUpdateResult::Done:
        std::printf("done\n");
        return 0;
    case PendingUpdateResult::Continue:
        break;
    }
    std::printf("server %s\n", ConfigValue(textstore::kConfigHttpServer, "", false).c_str());
    char version[11] = {};
    std::FILE* running = std::fopen("/proc/self/exe", "rb");
    if (running && std::fseek(running, -static_cast<long>(sizeof version), SEEK_END) == 0 &&
        std::fread(version, 1, sizeof version, running) == sizeof version)
        std::printf("running %.11s\n", version);
    if (running)
        std::fclose(running);
    // The program stores what the user sets.
    ConfigValue("ProbeStarted", "yes", true);
    return 0;
}
