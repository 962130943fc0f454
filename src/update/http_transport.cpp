#include "update/http_transport.h"

#include "foundation/text_store/update.h"
#include "platform/atomic_file.h"
#include "platform/fs_path.h"
#include "platform/http_client.h"
#include "platform/mbcs.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t kPostReadPiece = 1024;

// The answer as the reply text: each 1,024-byte piece up to its first zero byte.
std::string ReplyText(const std::string& body) {
    std::string reply;
    for (std::size_t at = 0; at < body.size(); at += kPostReadPiece) {
        std::size_t piece = std::min(kPostReadPiece, body.size() - at);
        const char* data = body.data() + at;
        const void* zero = std::memchr(data, 0, piece);
        reply.append(data, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - data) : piece);
    }
    return reply;
}

// Every line of the page (carriage returns dropped) followed by CR LF, then one CR LF more.
std::string PageLines(const std::string& body) {
    std::string text;
    std::size_t pos = 0;
    while (pos < body.size()) {
        std::size_t end = body.find('\n', pos);
        if (end == std::string::npos)
            end = body.size();
        for (std::size_t i = pos; i < end; ++i)
            if (body[i] != '\r')
                text += body[i];
        text += "\r\n";
        pos = end + 1;
    }
    text += "\r\n";
    return text;
}

} // namespace

int HttpPostBuffer(const std::string& url, const CByteBuffer& body, std::string& reply,
                   const std::string& agent) {
    std::string lower = platform::MbcsToLower(url);
    std::string scheme = textstore::kSchemeHttp;
    if (lower.starts_with(textstore::kSchemeHttp)) {
        lower.erase(0, std::strlen(textstore::kSchemeHttp));
    } else if (lower.starts_with(textstore::kSchemeHttps)) {
        lower.erase(0, std::strlen(textstore::kSchemeHttps));
        scheme = textstore::kSchemeHttps;
    }
    std::size_t slash = lower.find('/');
    std::string host = lower.substr(0, slash);
    std::string path = slash == std::string::npos ? std::string("/") : lower.substr(slash);
    if (host.empty())
        return -2;

    platform::HttpRequest request;
    request.method = "POST";
    request.url = scheme + host + path;
    if (body.GetLength() > 0)
        request.body.assign(reinterpret_cast<const char*>(body.m_pData),
                            static_cast<std::size_t>(body.GetLength()));
    request.userAgent = agent;
    request.connectTimeoutMs = textstore::kConnectTimeoutMs;
    request.idleTimeoutMs = textstore::kPostIdleTimeoutMs;
    request.totalTimeoutMs = textstore::kPostTotalTimeoutMs;
    request.maxBytes = textstore::kMaxReplyBytes;
    platform::HttpResponse response;
    platform::PerformHttpRequest(request, response);
    switch (response.outcome) {
    case platform::HttpOutcome::NotConnected:
        return -2;
    case platform::HttpOutcome::NotSent:
        return 0;
    case platform::HttpOutcome::ReadFailed:
        reply = ReplyText(response.body);
        return -4;
    case platform::HttpOutcome::Complete:
        break;
    }
    reply = ReplyText(response.body);
    return static_cast<int>(reply.size());
}

int HttpGetText(const std::string& url, std::string& text, const std::string& agent,
                const std::string& proxy) {
    platform::HttpRequest request;
    request.url = url;
    request.userAgent = agent;
    request.proxy = proxy;
    request.connectTimeoutMs = textstore::kConnectTimeoutMs;
    request.idleTimeoutMs = textstore::kTextIdleTimeoutMs;
    request.totalTimeoutMs = textstore::kTextTotalTimeoutMs;
    request.maxBytes = textstore::kMaxReplyBytes;
    request.followRedirects = true;
    platform::HttpResponse response;
    platform::PerformHttpRequest(request, response);
    if (response.status != 0 && response.status != 200)
        return -response.status;
    if (response.outcome == platform::HttpOutcome::Complete) {
        text = PageLines(response.body);
        return 0;
    }
    if (response.outcome == platform::HttpOutcome::ReadFailed && !response.body.empty()) {
        // The lines that arrived whole, each with its CR LF.
        std::size_t lastBreak = response.body.rfind('\n');
        text = lastBreak == std::string::npos ? std::string()
                                              : PageLines(response.body.substr(0, lastBreak + 1));
        if (text.size() >= 2)
            text.resize(text.size() - 2);
    }
    return -1;
}

namespace {

// The GET of the update's files: no redirect down from https, bounded by the archive's size limit.
platform::HttpRequest DownloadRequest(const std::string& url, const std::string& agent,
                                      const std::string& proxy, int receiveTimeoutMs, long totalTimeoutMs) {
    platform::HttpRequest request;
    request.url = url;
    request.userAgent = agent;
    request.proxy = proxy;
    request.connectTimeoutMs = textstore::kConnectTimeoutMs;
    request.idleTimeoutMs = receiveTimeoutMs;
    request.totalTimeoutMs = totalTimeoutMs;
    request.maxBytes = textstore::kMaxArchiveBytes;
    request.followRedirects = true;
    return request;
}

} // namespace

int HttpGetBinary(const std::string& url, CByteBuffer& buffer, const std::string& agent,
                  const std::string& proxy, int receiveTimeoutMs, long totalTimeoutMs, std::size_t maxBytes) {
    buffer.SetLength(0);
    platform::HttpRequest request = DownloadRequest(url, agent, proxy, receiveTimeoutMs, totalTimeoutMs);
    request.maxBytes = maxBytes;
    platform::HttpResponse response;
    platform::PerformHttpRequest(request, response);
    if (response.status != 0 && response.status != 200)
        return -response.status;
    int count = static_cast<int>(response.body.size());
    if (buffer.SetLength(count) < 0)
        return -1;
    if (count > 0)
        std::memcpy(buffer.m_pData, response.body.data(), response.body.size());
    return response.outcome == platform::HttpOutcome::Complete ? count : -1;
}

long long HttpGetFile(const std::string& url, const std::string& path, const std::string& agent,
                      const std::string& proxy, int receiveTimeoutMs, long totalTimeoutMs, int& writeError) {
    writeError = 0;
    const std::string target = platform::ToFileSystemPath(path);
    const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        writeError = errno;
        return -1;
    }
    long long count = 0;
    platform::HttpRequest request = DownloadRequest(url, agent, proxy, receiveTimeoutMs, totalTimeoutMs);
    request.receiveBody = [&](const char* data, std::size_t size) {
        writeError = platform::WriteAll(fd, std::string_view(data, size));
        count += static_cast<long long>(size);
        return writeError == 0;
    };
    platform::HttpResponse response;
    platform::PerformHttpRequest(request, response);
    if (close(fd) != 0 && writeError == 0)
        writeError = errno;
    if (response.status != 0 && response.status != 200)
        return -response.status;
    return response.outcome == platform::HttpOutcome::Complete && writeError == 0 ? count : -1;
}
