#include "update/server_address.h"

#include "foundation/config_store.h"
#include "foundation/language.h"
#include "foundation/text_store/update.h"
#include "foundation/translation.h"
#include "program_folder.h"
#include "romanisation/gbk_big5.h"
#include "test_http_server.h"

namespace {

// The status defaults to 200, so most cases vary only the body.
CannedReply Reply(const std::string& body, int status = 200) {
    CannedReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

using ServerAddressTest = ProgramFolderTest;

} // namespace

TEST(ServerAddressCheck, OkAndTestAcceptALabelOnlyAtTheStart) {
    struct Case {
        std::string text;
        AddressCheck result;
        std::string completed;
        std::string address;
    };
    const Case cases[] = {
        {"  (Main)HTTP://Host/Veldris  ", AddressCheck::Ok, "(Main)HTTP://Host/Veldris/",
         "http://host/veldris/"},
        {"http://host/", AddressCheck::Ok, "http://host/", "http://host/"},
        {"https://Host", AddressCheck::Ok, "https://Host/", "https://host/"},
        {"", AddressCheck::Empty, "", ""},
        {" \t ", AddressCheck::Empty, "", ""},
        {"(Main) http://host/", AddressCheck::BadFormat, "", ""},
        {"(Main http://host/", AddressCheck::BadFormat, "", ""},
        {"(Main)", AddressCheck::BadFormat, "", ""},
        {"host/veldris/", AddressCheck::BadFormat, "", ""},
        {"ftp://host/", AddressCheck::BadFormat, "", ""},
    };
    for (const Case& c : cases) {
        CheckedAddress checked = CheckServerAddress(c.text);
        EXPECT_EQ(checked.result, c.result) << c.text;
        EXPECT_EQ(checked.completed, c.completed) << c.text;
        EXPECT_EQ(checked.address, c.address) << c.text;
    }
}

TEST(ServerAddressCheck, RecommendCutsALabelAnywhereAndAddsTheScheme) {
    struct Case {
        std::string item;
        std::string address;
    };
    const Case cases[] = {
        {"(Main)HTTP://Host/V", "http://host/v/"},     {"http://host/v/(backup)", "http://host/v/"},
        {" Host.Example ", "http://host.example/"},    {"https://h/", "https://h/"},
        {"(open http://h/", "http://(open http://h/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecommendAddress(c.item), c.address) << c.item;
}

// The ini file's lines may end in CR LF or, as Linux editors write them, in LF alone; its header may have
// blanks around it.
TEST_F(ServerAddressTest, OfferedServersComeFromTheProgramIniThenTheCurrentAddress) {
    // With no ini file, only the current address is offered.
    EXPECT_EQ(OfferedServers("http://current/"), std::vector<std::string>{"http://current/"});
    const struct {
        std::string header;
        std::string lineEnd;
    } forms[] = {{"[HttpServer]", "\r\n"}, {"[HttpServer]", "\n"}, {"[HttpServer] ", "\r\n"}};
    for (const auto& [header, lineEnd] : forms) {
        SCOPED_TRACE(testing::PrintToString(header + lineEnd));
        // The ini is built so that blanks around a value are trimmed, an empty value such as b is
        // skipped, a repeated value such as d is kept, and keys after [Other] are ignored.
        Write(IniPath(), header + lineEnd + "a=  http://one/  " + lineEnd + "b=" + lineEnd +
                             "c=(Two)http://two/" + lineEnd + "d=http://one/" + lineEnd + "[Other]" +
                             lineEnd + "e=http://other/" + lineEnd);
        EXPECT_EQ(OfferedServers("(Two)http://two/"),
                  (std::vector<std::string>{"http://one/", "(Two)http://two/", "http://one/"}));
        EXPECT_EQ(OfferedServers("http://ONE/"), (std::vector<std::string>{"http://one/", "(Two)http://two/",
                                                                           "http://one/", "http://ONE/"}));
    }
}

TEST_F(ServerAddressTest, TestShowsWhatTheServerAnswered) {
    struct Case {
        CannedReply reply;
        std::string text;
        std::string caption;
    };
    // A [Success] or [Error] reply yields the text after the first line plus two CR LF pairs, with
    // a caption chosen by that first line. Any other body yields the translated text for an
    // unknown reply and an empty caption.
    const Case cases[] = {
        {Reply("[Success]\r\nWelcome"), "Welcome\r\n\r\n", TranslateText("ChengGong_LianJie_Dao_FuWu_Qi")},
        {Reply("[Error]\r\nClosed"), "Closed\r\n\r\n", TranslateText("LianJie_Dao_FuWu_Qi_ChanSheng_CuoWu")},
        {Reply("something else"), TranslateText("LianJie_Dao_FuWu_Qi_ChanSheng_WeiZhi_CuoWu"), ""},
    };
    for (const Case& c : cases) {
        TestHttpServer server([&](const RecordedRequest&) { return c.reply; });
        ServerTestMessage message = TestServerAddress(server.Base());
        EXPECT_EQ(message.text, c.text);
        EXPECT_EQ(message.caption, c.caption);
        ASSERT_EQ(server.RequestCount(), 1u);
        // Only the prefix is fixed, so the rest of the rand value may vary between calls.
        EXPECT_TRUE(server.Requests()[0].requestLine.starts_with("GET /veldris.asp?ask=test&rand=2"));
    }
    // A port with no listener makes the request fail, which gives a different message from any
    // server reply.
    ServerTestMessage none = TestServerAddress("http://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "/");
    EXPECT_EQ(none.text, TranslateText("WuFa_Yu_FuWu_Qi_QuDe_LianXi"));
}

TEST_F(ServerAddressTest, TestRepeatsBlockPagesTenTimes) {
    // A reply carrying the block phrase is retried. After ten requests, the result is the same
    // message as for an unknown reply.
    TestHttpServer server([](const RecordedRequest&) { return Reply(textstore::kBlockPhrase1); });
    ServerTestMessage message = TestServerAddress(server.Base());
    EXPECT_EQ(server.RequestCount(), 10u);
    EXPECT_EQ(message.text, TranslateText("LianJie_Dao_FuWu_Qi_ChanSheng_WeiZhi_CuoWu"));
}

TEST_F(ServerAddressTest, TestShowsServerTextInBig5OnTraditionalSystems) {
    // The language mode is reset after each setenv so that the new id takes effect. The second
    // setenv puts the id back before any expectation can fail.
    setenv("VELDRIS_LANGID", "0404", 1);
    ResetLanguageModeForTesting();
    const std::string gbkText = "\xb6\xab"; // a Simplified character that Big5 writes differently
    TestHttpServer server([&](const RecordedRequest&) { return Reply("[Error]\r\n" + gbkText); });
    ServerTestMessage message = TestServerAddress(server.Base());
    setenv("VELDRIS_LANGID", "0804", 1);
    ResetLanguageModeForTesting();
    // The conversion covers the whole text, including the appended line ends.
    EXPECT_EQ(message.text, GbkToBig5(gbkText + "\r\n\r\n"));
    EXPECT_NE(message.text, gbkText + "\r\n\r\n");
}

TEST_F(ServerAddressTest, RecommendPicksTheFastestSuccessfulServer) {
    TestHttpServer good([](const RecordedRequest&) { return Reply("[Success]\r\nok"); });
    TestHttpServer bad([](const RecordedRequest&) { return Reply("[Error]\r\nno"); });
    TestHttpServer alsoGood([](const RecordedRequest&) { return Reply("[Success]\r\nok"); });
    long long clock = 0;
    auto frozen = [&clock] { return clock; }; // every server takes 0 ms: the later one wins
    std::vector<std::string> items = {"(A)" + good.Base(), bad.Base(), alsoGood.Base(),
                                      "http://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "/"};
    // A server that replies [Error] and one with no listener never win. With equal times, index 2
    // beats index 0.
    EXPECT_EQ(RecommendServer(items, frozen), 2);
    // The label is cut before the request, and recommendation requests carry no rand parameter.
    EXPECT_EQ(good.Requests().at(0).requestLine, "GET /veldris.asp?ask=test HTTP/1.1");

    // Each call advances the clock by more than the last: the first server is the fastest.
    auto slowing = [&clock] { return clock += clock + 1; };
    // The frozen calls never moved the clock, so this run starts from 0 and reads 1, 3, 7, 15 and
    // so on.
    EXPECT_EQ(RecommendServer(items, slowing), 0);
    // -1 means no item gave a successful reply.
    EXPECT_EQ(RecommendServer({bad.Base()}, frozen), -1);
}
