// The program's HTTP operations: the POST of server requests and the GETs of the server test and
// the update download. Each call is bounded in time and size and shows nothing. The POST follows no
// redirect; the GETs follow one only to their address's scheme or from http up to https.
#pragma once

#include "foundation/byte_buffer.h"
#include "foundation/text_store/update.h"

#include <string>

// Posts body to url (lower-cased as a whole first; "http://" or "https://" taken off, the host is the
// text before the first "/") with agent as user agent and no header of its own. The answer is read in
// pieces of 1,024 bytes, each kept up to its first zero byte. Returns the reply's length (> 0); 0 when the
// request did not get through (reply untouched) or the answer was empty (reply empty); -2 when no
// connection was made (reply untouched); -4 when the answer was not valid HTTP or broke off (reply holds
// what came).
int HttpPostBuffer(const std::string& url, const CByteBuffer& body, std::string& reply,
                   const std::string& agent);

// Fetches url (unchanged, http or https only). Status 200: text := the page's lines without carriage
// returns, each followed by CR LF, and one CR LF more; returns 0. Another status s: -s, text untouched.
// No connection or a broken answer: -1 (text untouched, or the lines that came).
int HttpGetText(const std::string& url, std::string& text, const std::string& agent,
                const std::string& proxy);

// Fetches url's bytes into buffer (emptied first) with the receive time-out and the limit of the whole
// exchange in milliseconds, refusing an answer longer than maxBytes. Status 200: the byte count (0 or
// more). Another status s: -s, buffer empty. No connection, a broken or too large answer, or the limit
// reached: -1 (buffer holds what came).
int HttpGetBinary(const std::string& url, CByteBuffer& buffer, const std::string& agent,
                  const std::string& proxy, int receiveTimeoutMs,
                  long totalTimeoutMs = textstore::kDownloadTotalTimeoutMs,
                  std::size_t maxBytes = textstore::kMaxArchiveBytes);

// Fetches url's bytes into the file at path (created with mode 0644 or emptied; a link there is not
// followed) as HttpGetBinary does, without holding them in memory. Status 200: the byte count. Another
// status s: -s. No connection, a broken or too large answer, or the limit reached: -1. A failed write
// (the file cannot be made, a full disk): -1 with writeError set to its errno, else writeError is 0. The
// file holds what came.
long long HttpGetFile(const std::string& url, const std::string& path, const std::string& agent,
                      const std::string& proxy, int receiveTimeoutMs, long totalTimeoutMs, int& writeError);
