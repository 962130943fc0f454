/*
 * Checks the parsing of update-server replies. IsNewerVersion compares version strings,
 * FindUpdateOffer takes the version and archive address out of a complete success reply, and
 * IsBlockPage looks for the stored block phrases in a reply body.
 */
#include "update/server_reply.h"

#include "foundation/text_store/update.h"

#include <gtest/gtest.h>

TEST(ServerReplyTest, NewerVersionComparesBytes) {
    struct Case {
        const char* newest;
        bool newer;
    };
    // Bytes are compared one by one, and at the first difference the larger byte is newer. For
    // example, 1.1 beats 1.059A because 1 exceeds 0 in the third byte. A string that only extends
    // 1.059A, even with a blank, is newer, while an equal, shorter or empty string is not.
    const Case cases[] = {{"1.059A", false}, {"1.059", false}, {"", false},   {"1.058Z", false},
                          {"1.060A", true},  {"1.059B", true}, {"1.1", true}, {"2", true},
                          {"1.059a", true},  {"1.059A ", true}};
    for (const Case& c : cases)
        EXPECT_EQ(IsNewerVersion(c.newest, "1.059A"), c.newer) << c.newest;
    EXPECT_TRUE(IsNewerVersion("1.059\xb0", "1.059A")); // bytes compare unsigned
}

TEST(ServerReplyTest, OfferNeedsACompleteSuccessReplyWithANewerVersion) {
    struct Case {
        std::string reply;
        bool offered;
        std::string version;
        std::string url;
    };
    // A reply needs a [Success] first line, CR LF line ends, an END=Y line and a non-empty rt3
    // newer than 1.059A. A later rt3 replaces an earlier one, rt4 is optional, and lines without =
    // are skipped. When the result is false, both offer fields stay empty.
    const Case cases[] = {
        {"[Success]\r\nrt3=1.060A\r\nrt4=http://h/u.zip?a=b\r\nEND=Y\r\n", true, "1.060A",
         "http://h/u.zip?a=b"},
        {"[Success]\r\nrt3=1.060A\r\nrt3=1.061\r\nrt4=x\r\nEND=Y", true, "1.061", "x"},
        {"[Success]\r\nrt3=1.060A\r\nno pair here\r\nEND=Y", true, "1.060A", ""},
        {"[Success]\r\nrt3=1.060A\r\nrt4=x", false, "", ""},
        {"[Success]\r\nrt3=1.060A\r\nEND=N", false, "", ""},
        {"[Success]\r\nrt3=1.059A\r\nEND=Y", false, "", ""},
        {"[Success]\r\nrt3=\r\nEND=Y", false, "", ""},
        {"[Error]\r\nrt3=1.060A\r\nEND=Y", false, "", ""},
        {"[Success]\nrt3=1.060A\nEND=Y", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        UpdateOffer offer;
        EXPECT_EQ(FindUpdateOffer(c.reply, offer), c.offered) << c.reply;
        EXPECT_EQ(offer.newestVersion, c.version);
        EXPECT_EQ(offer.archiveUrl, c.url);
    }
}

TEST(ServerReplyTest, BlockPagesAreFoundAnywhereAtCharacterBoundaries) {
    // The phrase is found in the middle of other text, not only at the start.
    EXPECT_TRUE(IsBlockPage(std::string("xx") + textstore::kBlockPhrase1 + "yy"));
    EXPECT_TRUE(IsBlockPage(std::string("\xb0\xa1") + textstore::kBlockPhrase2));
    EXPECT_FALSE(IsBlockPage("[Success]\r\nEND=Y"));
    // After a lone lead byte the phrase's bytes pair up differently: no phrase at a character boundary.
    EXPECT_FALSE(IsBlockPage(std::string("\xb0") + textstore::kBlockPhrase1));
}
