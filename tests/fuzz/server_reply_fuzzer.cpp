// Feeds arbitrary bytes to the readers of the server's replies: the block-page check, the success form
// with its key=value pairs, the update offer and the version compare.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "update/server_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);
    IsBlockPage(reply);
    std::map<std::string, std::string> pairs;
    if (!ParseSuccessReply(reply, pairs) && !pairs.empty())
        std::abort(); // a reply that is not a success leaves no pairs
    UpdateOffer offer;
    if (FindUpdateOffer(reply, offer) && offer.newestVersion.empty())
        std::abort(); // an offer always names its version
    const std::size_t half = size / 2;
    const std::string a = reply.substr(0, half);
    const std::string b = reply.substr(half);
    if (IsNewerVersion(a, b) && IsNewerVersion(b, a))
        std::abort(); // the compare is a strict order
    return 0;
}
