#include "child_figures.h"

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace bench_child {

long long StatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atoll(line.c_str() + std::char_traits<char>::length(field)) * 1024;
    return 0;
}

long long StartMeasuring() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusBytes("VmRSS:");
}

double ProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

bool RunInChild(void* figures, std::size_t size, const std::function<bool(void* figures)>& measure) {
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // The child's copy of the figures is its own: it is filled in and written to the parent.
        bool ok = false;
        try {
            ok = measure(figures);
        } catch (...) {
        }
        _exit(ok && write(fds[1], figures, size) == static_cast<ssize_t>(size) ? 0 : 1);
    }
    close(fds[1]);
    const bool got = child > 0 && read(fds[0], figures, size) == static_cast<ssize_t>(size);
    close(fds[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace bench_child
