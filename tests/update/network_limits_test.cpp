// Time limits of the HTTP exchanges against servers that stall: a server that trickles its answer or its
// header lines, and a name server that never answers. Both run on this machine only: the trickling server on
// 127.0.0.1, the silent name server on the loopback of a network namespace of the test's own.
#include "platform/http_client.h"
#include "update/http_transport.h"

#include "test_http_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

// How many threads this process runs.
long ThreadCount() {
    long count = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++count;
    return count;
}

TEST(NetworkLimitsTest, AnswerThatKeepsTricklingIsCutAtTheTotalCap) {
    // One byte every 200 ms never trips the idle limit; only the cap on the whole exchange ends it. The
    // whole answer would take 100 s and the server stays for longer, so an answer cut short can only be
    // the cap's doing, however busy the machine is.
    TestHttpServer server(
        [](const RecordedRequest&) {
            CannedReply reply;
            reply.body = std::string(500, 'x');
            reply.trickle = std::chrono::milliseconds(200);
            return reply;
        },
        std::chrono::seconds(150));
    platform::HttpRequest request;
    request.url = server.Base();
    request.idleTimeoutMs = 1000;
    request.totalTimeoutMs = 1500;
    platform::HttpResponse response;
    platform::PerformHttpRequest(request, response);
    EXPECT_NE(response.outcome, platform::HttpOutcome::Complete);
    EXPECT_LT(response.body.size(), 500u);
}

// Header lines that come one by one keep the exchange alive as body bytes do: only the cap on the whole
// exchange ends a header that keeps trickling. A header line every 100 ms, against an idle limit of 1.5 s,
// keeps the margin of the test above on a busy machine.
TEST(NetworkLimitsTest, HeaderLinesThatTrickleCountAsActivity) {
    struct Case {
        const char* what;
        int headerLines;
        long totalTimeoutMs;
        platform::HttpOutcome outcome;
    };
    const Case cases[] = {
        {"a header of 4 s, longer than the idle limit, arrives whole", 40, 60000,
         platform::HttpOutcome::Complete},
        {"a header that would take 200 s is cut at the cap", 2000, 3000, platform::HttpOutcome::ReadFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string raw = "HTTP/1.1 200 OK\r\n";
        for (int line = 0; line < c.headerLines; ++line)
            raw += "X-Wait: " + std::to_string(line) + "\r\n";
        raw += "Content-Length: 4\r\nConnection: close\r\n\r\ndone";
        TestHttpServer server([&raw](const RecordedRequest&) {
            CannedReply reply;
            reply.raw = raw;
            reply.rawLinePause = std::chrono::milliseconds(100);
            return reply;
        });
        platform::HttpRequest request;
        request.url = server.Base();
        request.idleTimeoutMs = 1500;
        request.totalTimeoutMs = c.totalTimeoutMs;
        platform::HttpResponse response;
        platform::PerformHttpRequest(request, response);
        EXPECT_EQ(response.outcome, c.outcome);
        EXPECT_EQ(response.body, c.outcome == platform::HttpOutcome::Complete ? "done" : "");
    }
}

// Inside a new network and mount namespace: loopback up, a UDP socket on 127.0.0.1:53 that reads
// nothing, and a resolver configuration that names it with a long time-out. Returns false when the
// namespace cannot be made.
bool EnterNamespaceWithSilentNameServer() {
    if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0)
        return false;
    // Keep the bind mount below out of the machine's own mount table.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq loopback{};
    std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
    if (control < 0 || ioctl(control, SIOCGIFFLAGS, &loopback) != 0)
        return false;
    loopback.ifr_flags = static_cast<short>(loopback.ifr_flags | IFF_UP);
    if (ioctl(control, SIOCSIFFLAGS, &loopback) != 0)
        return false;
    close(control);

    int silent = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(53);
    if (silent < 0 || bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return false; // left open: it must stay bound while the lookup runs

    char config[] = "/tmp/veldris_resolv_XXXXXX";
    int fd = mkstemp(config);
    if (fd < 0)
        return false;
    const char text[] = "nameserver 127.0.0.1\noptions timeout:30 attempts:3\n";
    bool written = write(fd, text, sizeof text - 1) == static_cast<ssize_t>(sizeof text - 1);
    close(fd);
    bool mounted = written && mount(config, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
    unlink(config);
    return mounted;
}

TEST(NetworkLimitsTest, UnansweredNameLookupEndsAtTheConnectLimit) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        long report[2] = {-1, 0}; // threads after the call (-1: no namespace), result
        if (EnterNamespaceWithSilentNameServer()) {
            std::string text;
            report[1] = HttpGetText("http://updates.veldris.test/veldris/", text, "", "");
            report[0] = ThreadCount();
        }
        ssize_t ignored = write(pipeFds[1], report, sizeof report);
        (void)ignored;
        _exit(0);
    }
    close(pipeFds[1]);
    long report[2] = {-2, 0};
    // The child ends by itself; a read that never completes would show up as the test's own time-out.
    ssize_t got = read(pipeFds[0], report, sizeof report);
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof report));
    if (report[0] == -1)
        GTEST_SKIP() << "this machine does not allow a network namespace (unshare needs CAP_SYS_ADMIN)";
    EXPECT_EQ(report[1], -1);
    // Connect limit 5 s, resolving included. The resolver waits 90 s for the silent name server on a thread
    // of its own, which the call leaves behind when the limit ends it; had the call waited until the
    // resolver gave up, that thread would have ended. So a thread beside the child's own shows that the
    // limit ended the call, however busy the machine is.
    EXPECT_GT(report[0], 1) << "the call waited until the name lookup gave up";
}

} // namespace
