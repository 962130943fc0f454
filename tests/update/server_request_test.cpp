#include "update/server_request.h"

#include "foundation/config_store.h"
#include "foundation/language.h"
#include "foundation/text_store/update.h"
#include "foundation/translation.h"
#include "program_folder.h"
#include "test_http_server.h"

#include <regex>

namespace {

const std::string kBlockPage = std::string("<html>") + textstore::kBlockPhrase2 + "</html>";

class ServerRequestTest : public ProgramFolderTest {
protected:
    void StoreServer(const std::string& address) { ConfigValue("HttpServer", address, true); }
    // A dialog runner that answers from a list (then false) and counts its runs.
    ServerDialogRunner Dialog(std::vector<bool> answers, const std::string& storeOnOk = "") {
        return [this, answers, storeOnOk]() {
            bool ok = m_dialogRuns < answers.size() && answers[m_dialogRuns];
            ++m_dialogRuns;
            if (ok && !storeOnOk.empty())
                StoreServer(storeOnOk);
            return ok;
        };
    }
    std::size_t m_dialogRuns = 0;
};

CannedReply Reply(const std::string& body) {
    CannedReply reply;
    reply.body = body;
    return reply;
}

} // namespace

TEST_F(ServerRequestTest, PageUrlFromTheStoredAddress) {
    struct Case {
        std::string stored;
        std::string page;
    };
    const Case cases[] = {
        {"(Main Server)HTTP://Host.Example/Path", "http://host.example/path/veldris.asp"},
        {"http://host/veldris/", "http://host/veldris/veldris.asp"},
        {"(Secure)HTTPS://Host/", "https://host/veldris.asp"},
    };
    for (const Case& c : cases) {
        StoreServer(c.stored);
        EXPECT_EQ(GetServerUrl(Dialog({})), c.page) << c.stored;
        EXPECT_EQ(m_dialogRuns, 0u);
    }
}

TEST_F(ServerRequestTest, AnAddressWithoutSchemeAsksTwiceThenGivesUp) {
    StoreServer("host.example/veldris/");
    std::string reply = "untouched";
    std::string error;
    EXPECT_EQ(AskServer("body", "config", reply, error, "", Dialog({false, false})), -1);
    EXPECT_EQ(m_dialogRuns, 2u);
    EXPECT_EQ(reply, "untouched");
    EXPECT_EQ(error, TranslateText("WuFa_LianJie_Dao_FuWu_Qi"));
}

TEST_F(ServerRequestTest, RequestCarriesAskTimeVersionAndLanguage) {
    TestHttpServer server([](const RecordedRequest&) { return Reply("[Success]\r\nEND=Y"); });
    StoreServer("(Local)" + server.Base());
    struct Case {
        const char* langId;
        const char* language; // the language mode the request names
    };
    for (const Case& c : {Case{"0804", "1"}, Case{"0404", "2"}, Case{"0409", "3"}}) {
        setenv("VELDRIS_LANGID", c.langId, 1);
        ResetLanguageModeForTesting();
        std::string reply;
        std::string error = "old";
        EXPECT_EQ(AskServer("20260102030405", "config", reply, error, "", Dialog({})), 16);
        EXPECT_EQ(reply, "[Success]\r\nEND=Y");
        EXPECT_EQ(error, "");
        const RecordedRequest request = server.Requests().back();
        std::smatch match;
        std::regex line(R"(POST /veldris\.asp\?ask=config&rand=\d{14}&ver=1\.059a&language=(\d) HTTP/1\.1)");
        ASSERT_TRUE(std::regex_match(request.requestLine, match, line)) << request.requestLine;
        EXPECT_EQ(match[1].str(), c.language) << c.langId;
        EXPECT_EQ(request.body, "20260102030405");
        EXPECT_EQ(request.headers.at("user-agent"), "Veldris");
    }
    setenv("VELDRIS_LANGID", "0804", 1);
    ResetLanguageModeForTesting();
}

TEST_F(ServerRequestTest, BlockPagesAreSentAgainUpToTenAttempts) {
    TestHttpServer server([](const RecordedRequest&) { return Reply(kBlockPage); });
    std::string reply;
    std::string error = "old";
    EXPECT_EQ(AskServer("b", "config", reply, error, server.Base() + "veldris.asp", Dialog({})),
              static_cast<int>(kBlockPage.size()));
    EXPECT_EQ(server.RequestCount(), 10u);
    EXPECT_EQ(reply, kBlockPage);
    EXPECT_EQ(error, "");
}

TEST_F(ServerRequestTest, FailedTransfersCountAsAttemptsBeforeABlockPage) {
    std::size_t served = 0;
    TestHttpServer server([&served](const RecordedRequest&) {
        CannedReply reply;
        reply.closeWithoutAnswer = ++served <= 9;
        reply.body = kBlockPage;
        return reply;
    });
    StoreServer(server.Base());
    std::string reply;
    std::string error;
    std::vector<bool> always(20, true);
    EXPECT_EQ(AskServer("b", "config", reply, error, "", Dialog(always)),
              static_cast<int>(kBlockPage.size()));
    EXPECT_EQ(m_dialogRuns, 9u);
    EXPECT_EQ(server.RequestCount(), 10u);
}

TEST_F(ServerRequestTest, ServerDownOffersTheDialogUntilItIsDeclined) {
    StoreServer("http://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "/");
    std::string reply = "untouched";
    std::string error;
    EXPECT_EQ(AskServer("b", "config", reply, error, "", Dialog({true, true, false})), -2);
    EXPECT_EQ(m_dialogRuns, 3u);
    EXPECT_EQ(reply, "untouched");
    EXPECT_EQ(error, TranslateText("WuFa_LianJie_Dao_FuWu_Qi"));
}

TEST_F(ServerRequestTest, AnAddressEnteredAfterAFailureIsUsedByTheNextAttempt) {
    TestHttpServer server([](const RecordedRequest&) { return Reply("[Error]\r\nno"); });
    StoreServer("http://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "/");
    std::string reply;
    std::string error;
    // An error reply is a successful request.
    EXPECT_EQ(AskServer("b", "config", reply, error, "", Dialog({true}, server.Base())), 11);
    EXPECT_EQ(reply, "[Error]\r\nno");
    EXPECT_EQ(m_dialogRuns, 1u);
}
