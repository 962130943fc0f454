#pragma once
// An HTTPS server on 127.0.0.1 with an ephemeral port, for the tests: it shows the certificate of
// tests/fixtures/update (valid for 127.0.0.1 and 127.0.0.2, signed by itself), answers every request with
// the same bytes and counts the requests. It stops when destroyed or when its lifetime ends.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class TestTlsServer {
public:
    // answer: the whole answer, status line and headers included.
    explicit TestTlsServer(std::string answer, std::chrono::seconds lifetime = std::chrono::seconds(60));
    ~TestTlsServer();
    TestTlsServer(const TestTlsServer&) = delete;
    TestTlsServer& operator=(const TestTlsServer&) = delete;

    // "https://127.0.0.1:<port>/"
    std::string Base() const;
    int RequestCount() const { return m_requests; }
    // The certificate a client must trust to reach this server.
    static std::string CertificateFile();

private:
    void Serve();

    const std::string m_answer;
    const std::chrono::steady_clock::time_point m_deadline;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<int> m_requests{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
