#pragma once
// A small HTTP server on 127.0.0.1 with an ephemeral port for the tests. It answers one connection at a
// time from a handler, records every request, and stops when destroyed or when its lifetime ends.

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct RecordedRequest {
    std::string requestLine;                    // "POST /path?query HTTP/1.1"
    std::map<std::string, std::string> headers; // names lower-cased
    std::string body;
};

struct CannedReply {
    int status = 200;
    std::string body;
    bool silent = false; // keep the connection open and answer nothing
    bool closeWithoutAnswer = false;
    // Above zero: the header goes out at once, then the body one byte at a time with this pause before each.
    std::chrono::milliseconds trickle{0};
};

class TestHttpServer {
public:
    using Handler = std::function<CannedReply(const RecordedRequest&)>;
    explicit TestHttpServer(Handler handler, std::chrono::seconds lifetime = std::chrono::seconds(60));
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int Port() const { return port_; }
    // "http://127.0.0.1:<port>/"
    std::string Base() const;
    std::vector<RecordedRequest> Requests() const;
    std::size_t RequestCount() const;

private:
    void Serve();
    void Answer(int connection);

    Handler handler_;
    std::chrono::steady_clock::time_point deadline_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
    std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens, and nothing can while this test program runs.
int UnusedLocalPort();
