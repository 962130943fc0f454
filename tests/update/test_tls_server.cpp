#include "test_tls_server.h"

#include "test_http_server.h"

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <memory>

namespace {

struct ContextFree {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
struct SslFree {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};

} // namespace

TestTlsServer::TestTlsServer(std::string answer, std::chrono::seconds lifetime)
    : m_answer(std::move(answer)), m_deadline(std::chrono::steady_clock::now() + lifetime) {
    m_listener = ListenLocal("127.0.0.1", m_port);
    m_thread = std::thread([this] { Serve(); });
}

TestTlsServer::~TestTlsServer() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        close(m_listener);
}

std::string TestTlsServer::Base() const {
    return "https://127.0.0.1:" + std::to_string(m_port) + "/";
}

std::string TestTlsServer::CertificateFile() {
    return VELDRIS_FIXTURES_DIR "/update/test_server_cert.pem";
}

void TestTlsServer::Serve() {
    // A client that hangs up before the answer is written must not end the test program with SIGPIPE.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    std::unique_ptr<SSL_CTX, ContextFree> context(SSL_CTX_new(TLS_server_method()));
    if (!context || SSL_CTX_use_certificate_chain_file(context.get(), CertificateFile().c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context.get(), VELDRIS_FIXTURES_DIR "/update/test_server_key.pem",
                                    SSL_FILETYPE_PEM) != 1)
        return;
    while (!m_stop && std::chrono::steady_clock::now() < m_deadline) {
        const int connection = AcceptSoon(m_listener);
        if (connection < 0)
            continue;
        // A client that stalls cannot hold the server: each read and write waits half a minute at most.
        timeval limit{30, 0};
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        std::unique_ptr<SSL, SslFree> ssl(SSL_new(context.get()));
        if (ssl && SSL_set_fd(ssl.get(), connection) == 1 && SSL_accept(ssl.get()) == 1) {
            std::string request;
            char buffer[4096];
            int n = 0;
            while (request.find("\r\n\r\n") == std::string::npos &&
                   (n = SSL_read(ssl.get(), buffer, sizeof buffer)) > 0)
                request.append(buffer, static_cast<std::size_t>(n));
            if (request.find("\r\n\r\n") != std::string::npos) {
                ++m_requests;
                SSL_write(ssl.get(), m_answer.data(), static_cast<int>(m_answer.size()));
                SSL_shutdown(ssl.get());
            }
        }
        ERR_clear_error();
        close(connection);
    }
}
