#include "update/server_reply.h"

#include "foundation/text_store/update.h"
#include "platform/mbcs.h"
#include "update/version.h"

#include <cstring>

bool IsBlockPage(const std::string& reply) {
    return platform::MbcsFind(reply, textstore::kBlockPhrase1) != platform::kNotFound ||
           platform::MbcsFind(reply, textstore::kBlockPhrase2) != platform::kNotFound;
}

bool ParseSuccessReply(const std::string& reply, std::map<std::string, std::string>& pairs) {
    pairs.clear();
    const std::string head = textstore::kReplySuccess;
    if (reply.compare(0, head.size(), head) != 0)
        return false;
    const std::string lineEnd = textstore::kReplyLineEnd;
    std::size_t pos = head.size();
    while (pos < reply.size()) {
        std::size_t end = reply.find(lineEnd, pos);
        if (end == std::string::npos)
            end = reply.size();
        std::string line = reply.substr(pos, end - pos);
        std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            pairs[line.substr(0, equals)] = line.substr(equals + 1);
        pos = end + lineEnd.size();
    }
    return true;
}

bool IsNewerVersion(const std::string& newest, const std::string& running) {
    // std::string compares its bytes as unsigned values.
    return !newest.empty() && newest.compare(running) > 0;
}

bool FindUpdateOffer(const std::string& reply, UpdateOffer& offer) {
    std::map<std::string, std::string> pairs;
    if (!ParseSuccessReply(reply, pairs))
        return false;
    if (pairs[textstore::kReplyEndKey] != textstore::kReplyEndValue)
        return false;
    const std::string& newest = pairs[textstore::kReplyNewestVersion];
    if (!IsNewerVersion(newest, GetVersionString()))
        return false;
    offer.newestVersion = newest;
    offer.archiveUrl = pairs[textstore::kReplyArchiveUrl];
    return true;
}
