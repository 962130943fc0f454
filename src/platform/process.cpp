#include "platform/process.h"

#include "platform/fs_path.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace platform {
namespace {

void WaitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

int StartProcess(const std::vector<std::string>& arguments, bool wait) {
    if (arguments.empty() || arguments[0].empty())
        return -1;
    std::vector<std::string> converted;
    converted.reserve(arguments.size());
    for (const std::string& argument : arguments)
        converted.push_back(ToFileSystemPath(argument));
    std::vector<char*> argv;
    for (std::string& argument : converted)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    if (wait)
        WaitFor(pid);
    else
        std::thread([pid] { WaitFor(pid); }).detach();
    return static_cast<int>(pid);
}

} // namespace platform
