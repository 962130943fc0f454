#pragma once
// One HTTP exchange over libcurl, synchronous and bounded in time and size.

#include <cstddef>
#include <functional>
#include <string>

namespace platform {

struct HttpRequest {
    std::string method = "GET"; // "GET" or "POST"
    std::string url;            // only http:// and https:// addresses are fetched
    std::string body;           // bytes sent with a POST; Content-Length is its length
    std::string userAgent;      // empty: no User-Agent header
    std::string proxy;          // empty: the environment's proxy settings
    std::string caFile;         // empty: the system's certificate authorities; else only those of this file
    // Longest wait for a connection, the resolving of the host name included.
    long connectTimeoutMs = 5000;
    // Longest wait without any byte going out or coming in; the exchange is abandoned after it.
    long idleTimeoutMs = 30000;
    // Longest time the whole exchange may take, however steadily bytes arrive.
    long totalTimeoutMs = 120000;
    // An answer longer than this is refused (the exchange fails).
    std::size_t maxBytes = 1 << 20;
    // Redirects are followed only to the address's own scheme or from http up to https.
    bool followRedirects = false;
    // Set: the answer's body goes to this function piece by piece, and not into the response; it returns
    // false to end the exchange, which then fails.
    std::function<bool(const char* data, std::size_t size)> receiveBody;
};

enum class HttpOutcome {
    Complete,     // the whole answer arrived
    NotConnected, // the address is unusable, the name does not resolve or no connection was made
    NotSent,      // connected, but the request went out incomplete or no answer header came back
    ReadFailed,   // the answer was not valid HTTP, its headers or body broke off, it took too long or was
                  // larger than the limit
};

struct HttpResponse {
    HttpOutcome outcome = HttpOutcome::NotConnected;
    int status = 0;   // the HTTP status code, 0 when no header block arrived whole
    std::string body; // the answer's bytes (what arrived before a failure), unless the request takes them
};

// True when url begins with "http://" or "https://" (letter case ignored).
bool IsHttpAddress(const std::string& url);

// The schemes that a redirect of a request for url may lead to, as a libcurl protocol list: an https
// address stays on https, an http address may stay on http or go up to https.
const char* RedirectProtocols(const std::string& url);

// Sends the request and fills response. The request carries no header of its own beyond Host,
// User-Agent (when given) and Content-Length (POST).
void PerformHttpRequest(const HttpRequest& request, HttpResponse& response);

} // namespace platform
