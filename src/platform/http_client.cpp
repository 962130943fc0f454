#include "platform/http_client.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string_view>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

struct Transfer {
    const HttpRequest* request = nullptr;
    HttpResponse* response = nullptr;
    bool tooLarge = false;
    std::size_t received = 0; // body bytes
    curl_off_t lastDown = 0;
    curl_off_t lastUp = 0;
    Clock::time_point lastActivity = Clock::now();
    bool idleExpired = false;
    bool sawStatusLine = false; // a status line has come
    bool headerOpen = false;    // the header block of the last status line has not ended with its empty line
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::size_t bytes = size * count;
    if (transfer->received + bytes > transfer->request->maxBytes) {
        transfer->tooLarge = true;
        return 0; // stops the transfer
    }
    transfer->received += bytes;
    if (transfer->request->receiveBody)
        return transfer->request->receiveBody(data, bytes) ? bytes : 0;
    transfer->response->body.append(data, bytes);
    return bytes;
}

// Follows the header blocks of the answer (one for each interim answer and redirect): an answer whose last
// header block never reached its empty line broke off, however the connection ended. A header line is
// activity for the idle limit as a body byte is; the progress counts only body bytes.
std::size_t WatchHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    transfer->lastActivity = Clock::now();
    const std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {
        transfer->sawStatusLine = true;
        transfer->headerOpen = true;
    } else if (line == "\r\n" || line == "\n") {
        transfer->headerOpen = false;
    }
    return bytes;
}

// Ends the transfer when nothing has moved in either direction for the idle time-out.
int WatchProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto* transfer = static_cast<Transfer*>(user);
    Clock::time_point now = Clock::now();
    if (downloaded != transfer->lastDown || uploaded != transfer->lastUp) {
        transfer->lastDown = downloaded;
        transfer->lastUp = uploaded;
        transfer->lastActivity = now;
        return 0;
    }
    auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - transfer->lastActivity);
    if (idle.count() > transfer->request->idleTimeoutMs) {
        transfer->idleExpired = true;
        return 1;
    }
    return 0;
}

void InitialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    for (std::size_t i = 0; prefix[i]; ++i) {
        if (i >= text.size())
            return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

bool IsHttpAddress(const std::string& url) {
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

const char* RedirectProtocols(const std::string& url) {
    return StartsWithNoCase(url, "https://") ? "https" : "http,https";
}

void PerformHttpRequest(const HttpRequest& request, HttpResponse& response) {
    response = HttpResponse();
    if (!IsHttpAddress(request.url))
        return;
    InitialiseCurl();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return;
    CURL* c = curl.get();
    Transfer transfer;
    transfer.request = &request;
    transfer.response = &response;

    // Remove the headers that libcurl adds by itself; the request carries none of the program's own.
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    for (const char* header : {"Accept:", "Expect:", "Content-Type:"})
        headers.reset(curl_slist_append(headers.release(), header));

    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocols(request.url));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    if (!request.userAgent.empty())
        curl_easy_setopt(c, CURLOPT_USERAGENT, request.userAgent.c_str());
    if (!request.proxy.empty())
        curl_easy_setopt(c, CURLOPT_PROXY, request.proxy.c_str());
    if (!request.caFile.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, request.caFile.c_str());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs);
    // A name server that never answers would otherwise hold the clean-up until the resolver thread ends
    // by itself; with this the abandoned lookup finishes in the background.
    curl_easy_setopt(c, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, WatchHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, WatchProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    if (request.method == "POST") {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }

    CURLcode code = curl_easy_perform(c);
    const bool headersWhole = transfer.sawStatusLine && !transfer.headerOpen;
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // A status counts only with its whole header block: headers cut off after it are no answer.
    response.status = headersWhole ? static_cast<int>(status) : 0;
    if (code == CURLE_OK && !transfer.tooLarge && headersWhole) {
        response.outcome = HttpOutcome::Complete;
        return;
    }
    curl_off_t connected = 0;
    curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connected);
    if (connected == 0 && code != CURLE_SEND_ERROR) {
        // The address is unusable, the name did not resolve, or no connection was made in time.
        response.outcome = HttpOutcome::NotConnected;
        return;
    }
    if (!transfer.sawStatusLine && code != CURLE_UNSUPPORTED_PROTOCOL && code != CURLE_WEIRD_SERVER_REPLY) {
        // No status line: the request did not get through, or the server hung up without answering.
        response.outcome = HttpOutcome::NotSent;
        return;
    }
    // An answer came, but it was not valid HTTP (libcurl refused it, or its headers were cut off where the
    // connection ended), broke off or was too large; or a redirect led where it may not be followed.
    response.outcome = HttpOutcome::ReadFailed;
}

} // namespace platform
