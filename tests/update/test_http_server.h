#pragma once
// A small HTTP server on 127.0.0.1 (or another loopback address) with an ephemeral port for the tests. It
// answers one connection at a time from a handler, records every request, and stops when destroyed or
// when its lifetime ends.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct RecordedRequest {
    std::string requestLine;                    // "POST /path?query HTTP/1.1"
    std::map<std::string, std::string> headers; // names lower-cased
    std::string body;
};

// What the handler of a held answer can do with the exchange while it holds it.
struct HeldExchange {
    std::function<bool()> clientThere; // the client has not hung up
    std::function<bool()> keepAlive; // sends one filler byte more of the body; false when the client has gone
};

struct CannedReply {
    int status = 200;
    std::string body;
    bool silent = false; // keep the connection open and answer nothing
    bool closeWithoutAnswer = false;
    // Above zero: the header goes out at once, then the body one byte at a time with this pause before each.
    std::chrono::milliseconds trickle{0};
    // Set: the answer goes out chunked, its body at once, and then stays open while hold runs (see
    // HeldExchange). The answer ends when hold returns.
    std::function<void(const HeldExchange&)> hold{};
    char filler = '\0';
    std::string raw{}; // not empty: these bytes go out as the whole answer, status line and headers included
    // Above zero: the raw answer goes out one line at a time (up to and with its LF), this pause before each.
    std::chrono::milliseconds rawLinePause{0};
    // Set: the body, sent from where it is without a copy (for answers too large to copy in a memory test).
    std::shared_ptr<const std::string> sharedBody{};
};

// An answer that the test holds back until it has seen what it waits for. Meanwhile the exchange stays
// alive: a filler byte of the body goes out four times a second, so that however busy the machine is, the
// client's own idle limit does not end the exchange first. The filler must be a byte that the client drops
// from the answer: a zero byte for the server requests (the reply ends at the first one), a carriage return
// for pages.
class HeldAnswer {
public:
    HeldAnswer(std::string body, char filler) : m_body(std::move(body)), m_filler(filler) {}
    // The reply for the server's handler.
    CannedReply Reply();
    // True while the answer is held: the request is in, the client is still there, and neither Release()
    // nor the limit (three minutes, reached only when nothing ever releases it) has ended the hold.
    bool Holding();
    void Release();
    // Waits up to the limit until Holding() or the hold is over; true when Holding().
    bool WaitUntilHolding();

private:
    void Hold(const HeldExchange& exchange);

    const std::string m_body;
    const char m_filler;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holding = false;
    bool m_over = false;
    const HeldExchange* m_exchange = nullptr; // while m_holding
};

class TestHttpServer {
public:
    using Handler = std::function<CannedReply(const RecordedRequest&)>;
    explicit TestHttpServer(Handler handler, std::chrono::seconds lifetime = std::chrono::seconds(60),
                            const std::string& address = "127.0.0.1");
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int Port() const { return port_; }
    // "http://<address>:<port>/"
    std::string Base() const;
    std::vector<RecordedRequest> Requests() const;
    std::size_t RequestCount() const;

private:
    void Serve();
    void Answer(int connection);
    void AnswerHeld(int connection, const CannedReply& reply);
    // Sends data at once, or one line at a time with the pause before each.
    void SendLines(int connection, const std::string& data, std::chrono::milliseconds pause);

    Handler handler_;
    std::chrono::steady_clock::time_point deadline_;
    std::string address_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
    std::thread thread_;
};

// A listener on a loopback address that counts the connections made to it and closes each at once, for
// any protocol a client may speak there.
class ConnectionCounter {
public:
    explicit ConnectionCounter(const std::string& address);
    ~ConnectionCounter();
    ConnectionCounter(const ConnectionCounter&) = delete;
    ConnectionCounter& operator=(const ConnectionCounter&) = delete;

    int Port() const { return port_; }
    int Count() const { return count_; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> count_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A socket listening on an ephemeral port of a loopback address; port receives the port (0 on failure).
int ListenLocal(const std::string& host, int& port);
// The next connection to the listener, or -1 when none comes within 50 ms.
int AcceptSoon(int listener);

// A port on 127.0.0.1 where nothing listens, and nothing can while this test program runs.
int UnusedLocalPort();
