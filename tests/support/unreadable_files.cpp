#include "unreadable_files.h"

#include <chrono>
#include <fcntl.h>
#include <future>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace test_files {

bool EndsWithoutAWriter(const std::string& fifo, const std::function<void()>& work) {
    std::promise<void> ended;
    std::future<void> done = ended.get_future();
    std::thread worker([&] {
        work();
        ended.set_value();
    });
    bool endedAlone = done.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    while (!endedAlone && done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        // Succeeds only while a reader has the FIFO open: that reader then reads the end of the data.
        const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            close(fd);
    }
    worker.join();
    return endedAlone;
}

bool RunWithoutPermissionOverride(const std::function<void()>& work) {
    bool dropped = false;
    std::thread worker([&] {
        // The capability calls act on the calling thread alone.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
        if (syscall(SYS_capget, &header, data) != 0)
            return;
        data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        if (syscall(SYS_capset, &header, data) != 0)
            return;
        dropped = true;
        work();
    });
    worker.join();
    return dropped;
}

} // namespace test_files
