// Reading the server's replies: block pages, the success and error forms and the configuration pairs.
#pragma once

#include <map>
#include <string>

// True when the reply holds either content-filter block-page phrase (found at character boundaries).
bool IsBlockPage(const std::string& reply);

// The pairs of a success reply ("[Success]\r\n", then key=value lines cut at CR LF; a later key wins,
// lines without "=" are skipped). False (pairs empty) when the reply is not in the success form.
bool ParseSuccessReply(const std::string& reply, std::map<std::string, std::string>& pairs);

// True when newest is not empty and greater than running in a byte-wise comparison of unsigned bytes
// (a text that is the start of the other is the smaller).
bool IsNewerVersion(const std::string& newest, const std::string& running);

struct UpdateOffer {
    std::string newestVersion; // "rt3"
    std::string archiveUrl;    // "rt4"
};

// Decides from the configuration reply whether an update is offered: a complete success reply ("END"
// reads "Y") whose "rt3" is newer than the running version text.
bool FindUpdateOffer(const std::string& reply, UpdateOffer& offer);
