#include "update/ui/process_end.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex g_mutex;
std::function<void(int)>& Replacement() {
    static std::function<void(int)> end;
    return end;
}

} // namespace

void EndProcessNow(int exitCode) {
    std::function<void(int)> end;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        end = Replacement();
    }
    if (end) {
        end(exitCode);
        return;
    }
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

void SetEndProcessForTesting(std::function<void(int exitCode)> end) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Replacement() = std::move(end);
}
