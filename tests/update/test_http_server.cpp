#include "test_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// A socket bound to an ephemeral port of a loopback address ("127.0.0.x").
int BindLocal(const std::string& host = "127.0.0.1") {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = 0;
    if (fd < 0 || inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
        (ntohl(address.sin_addr.s_addr) >> 24) != 127 ||
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    return fd;
}

int PortOf(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// Reads what the peer sent next; false when it closes, the server stops, or half a minute passes
// without data (a client on a busy machine may pause for seconds between its writes).
bool ReadMore(int fd, std::string& data, const std::atomic<bool>& stop) {
    pollfd p{fd, POLLIN, 0};
    int ready = 0;
    for (int waited = 0; ready == 0 && waited < 30000 && !stop; waited += 50)
        ready = poll(&p, 1, 50);
    if (ready <= 0)
        return false;
    char buffer[4096];
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0)
        return false;
    data.append(buffer, static_cast<std::size_t>(n));
    return true;
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

const char* Reason(int status) {
    return status == 200 ? "OK" : status == 404 ? "Not Found" : "Status";
}

// The status line and headers of a plain answer with a body of the given length.
std::string Head(int status, std::size_t length) {
    return "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) +
           "\r\nContent-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n";
}

bool SendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// One chunk of a chunked answer.
std::string Chunk(const std::string& data) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + data + "\r\n";
}

// The client has closed its end (it sends nothing more once its request is out).
bool PeerClosed(int fd) {
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    return poll(&p, 1, 0) != 0;
}

constexpr auto kHoldLimit = std::chrono::minutes(3);
constexpr auto kKeepAlivePause = std::chrono::milliseconds(250);

} // namespace

int ListenLocal(const std::string& host, int& port) {
    int fd = BindLocal(host);
    port = fd >= 0 && listen(fd, 16) == 0 ? PortOf(fd) : 0;
    return fd;
}

int AcceptSoon(int listener) {
    pollfd p{listener, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0)
        return -1;
    return accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

TestHttpServer::TestHttpServer(Handler handler, std::chrono::seconds lifetime, const std::string& address)
    : handler_(std::move(handler)), deadline_(std::chrono::steady_clock::now() + lifetime),
      address_(address) {
    listener_ = ListenLocal(address_, port_);
    thread_ = std::thread([this] { Serve(); });
}

TestHttpServer::~TestHttpServer() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (listener_ >= 0)
        close(listener_);
}

std::string TestHttpServer::Base() const {
    return "http://" + address_ + ":" + std::to_string(port_) + "/";
}

std::vector<RecordedRequest> TestHttpServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::size_t TestHttpServer::RequestCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

void TestHttpServer::Serve() {
    while (!stop_ && std::chrono::steady_clock::now() < deadline_ && listener_ >= 0) {
        int connection = AcceptSoon(listener_);
        if (connection < 0)
            continue;
        Answer(connection);
        close(connection);
    }
}

void TestHttpServer::Answer(int connection) {
    std::string data;
    std::size_t headerEnd;
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos)
        if (!ReadMore(connection, data, stop_))
            return;
    RecordedRequest request;
    std::string head = data.substr(0, headerEnd);
    std::size_t lineEnd = head.find("\r\n");
    request.requestLine = head.substr(0, lineEnd);
    std::size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        std::size_t end = head.find("\r\n", pos);
        if (end == std::string::npos)
            end = head.size();
        std::string line = head.substr(pos, end - pos);
        std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::size_t value = line.find_first_not_of(' ', colon + 1);
            request.headers[Lower(line.substr(0, colon))] =
                value == std::string::npos ? "" : line.substr(value);
        }
        pos = end + 2;
    }
    std::size_t length = 0;
    if (request.headers.count("content-length"))
        length = std::stoul(request.headers["content-length"]);
    request.body = data.substr(headerEnd + 4);
    while (request.body.size() < length && ReadMore(connection, request.body, stop_)) {
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
    }
    CannedReply reply = handler_(request);
    if (reply.closeWithoutAnswer)
        return;
    if (!reply.raw.empty()) {
        SendLines(connection, reply.raw, reply.rawLinePause);
        return;
    }
    if (reply.hold) {
        AnswerHeld(connection, reply);
        return;
    }
    if (reply.silent) {
        while (!stop_ && std::chrono::steady_clock::now() < deadline_)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return;
    }
    if (reply.sharedBody) {
        SendAll(connection, Head(reply.status, reply.sharedBody->size())) &&
            SendAll(connection, *reply.sharedBody);
        return;
    }
    std::string answer = Head(reply.status, reply.body.size()) + reply.body;
    std::size_t sent = 0;
    while (sent < answer.size() && !stop_ && std::chrono::steady_clock::now() < deadline_) {
        std::size_t piece = answer.size() - sent;
        const std::size_t headerSize = answer.size() - reply.body.size();
        if (reply.trickle.count() > 0 && sent < headerSize) {
            piece = headerSize - sent;
        } else if (reply.trickle.count() > 0) {
            std::this_thread::sleep_for(reply.trickle);
            piece = 1;
        }
        ssize_t n = send(connection, answer.data() + sent, piece, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
}

void TestHttpServer::SendLines(int connection, const std::string& data, std::chrono::milliseconds pause) {
    if (pause.count() <= 0) {
        SendAll(connection, data);
        return;
    }
    for (std::size_t at = 0; at < data.size() && !stop_ && std::chrono::steady_clock::now() < deadline_;) {
        const std::size_t lf = data.find('\n', at);
        const std::size_t end = lf == std::string::npos ? data.size() : lf + 1;
        std::this_thread::sleep_for(pause);
        if (!SendAll(connection, data.substr(at, end - at)))
            return;
        at = end;
    }
}

void TestHttpServer::AnswerHeld(int connection, const CannedReply& reply) {
    const std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) +
                             "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    if (!SendAll(connection, head) || (!reply.body.empty() && !SendAll(connection, Chunk(reply.body))))
        return;
    std::atomic<bool> alive{true};
    HeldExchange exchange;
    exchange.clientThere = [&] { return alive && !PeerClosed(connection); };
    exchange.keepAlive = [&] {
        alive = alive && !stop_ && !PeerClosed(connection) &&
                SendAll(connection, Chunk(std::string(1, reply.filler)));
        return alive.load();
    };
    reply.hold(exchange);
    if (alive)
        SendAll(connection, Chunk(""));
}

CannedReply HeldAnswer::Reply() {
    CannedReply reply;
    reply.body = m_body;
    reply.filler = m_filler;
    reply.hold = [this](const HeldExchange& exchange) { Hold(exchange); };
    return reply;
}

void HeldAnswer::Hold(const HeldExchange& exchange) {
    const auto limit = std::chrono::steady_clock::now() + kHoldLimit;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_exchange = &exchange;
    m_holding = !m_over;
    m_changed.notify_all();
    while (m_holding && std::chrono::steady_clock::now() < limit) {
        if (m_changed.wait_for(lock, kKeepAlivePause, [this] { return !m_holding; }))
            break;
        lock.unlock();
        const bool alive = exchange.keepAlive();
        lock.lock();
        if (!alive)
            break;
    }
    m_holding = false;
    m_over = true;
    m_exchange = nullptr;
    m_changed.notify_all();
}

bool HeldAnswer::Holding() {
    // Asks the connection itself: the client's hang-up counts from the moment it happened.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_holding && m_exchange->clientThere();
}

void HeldAnswer::Release() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holding = false;
    m_over = true;
    m_changed.notify_all();
}

bool HeldAnswer::WaitUntilHolding() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_for(lock, kHoldLimit, [this] { return m_holding || m_over; });
    return m_holding;
}

ConnectionCounter::ConnectionCounter(const std::string& address) {
    listener_ = ListenLocal(address, port_);
    thread_ = std::thread([this] {
        while (!stop_ && listener_ >= 0) {
            int connection = AcceptSoon(listener_);
            if (connection < 0)
                continue;
            ++count_;
            close(connection);
        }
    });
}

ConnectionCounter::~ConnectionCounter() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (listener_ >= 0)
        close(listener_);
}

int UnusedLocalPort() {
    // Bound but never listening, and kept so until the program ends: connections to the port are
    // refused, and no server of a test program running beside this one can take the port meanwhile.
    static const int fd = BindLocal();
    return fd >= 0 ? PortOf(fd) : 1;
}
