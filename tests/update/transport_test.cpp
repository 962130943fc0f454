/*
 * Tests the update code's HTTP transport (HttpPostBuffer, HttpGetText, HttpGetBinary) and
 * platform::PerformHttpRequest against loopback servers started inside each test. TestHttpServer
 * answers with a CannedReply built per request and records what it received, ConnectionCounter
 * only counts connections, and TestTlsServer answers over HTTPS. Each test calls the transport,
 * then checks its return code, the output argument and the server's record. The codes these tests
 * expect: a POST gives the kept reply's length, 0 when the request did not get through, -2 without
 * a connection and -4 for an unreadable answer; a GET gives 0 or the byte count, minus the status
 * for a status other than 200, and -1 for failures.
 */
#include "update/http_transport.h"

#include "platform/http_client.h"
#include "test_http_server.h"
#include "test_tls_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include <stdlib.h>

namespace {

// Copies the string into a buffer of exactly its length; for an empty string the copy is skipped
// and the buffer has length zero.
CByteBuffer Body(const std::string& bytes) {
    CByteBuffer buffer(static_cast<int>(bytes.size()));
    if (!bytes.empty())
        std::memcpy(buffer.m_pData, bytes.data(), bytes.size());
    return buffer;
}

// Status defaults to 200, so most callers pass only the body.
CannedReply Reply(const std::string& body, int status = 200) {
    CannedReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

class TransportTest : public ::testing::Test {
protected:
    // libcurl honours these proxy variables, so they are cleared before each test; otherwise a
    // proxy set in the environment could take the loopback requests away from the test servers.
    void SetUp() override {
        for (const char* name :
             {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
            unsetenv(name);
    }
};

} // namespace

// The scheme, path and query are all upper or mixed case, yet the request line must arrive fully
// lower-cased.
TEST_F(TransportTest, PostLowerCasesTheWholeUrlAndSendsOnlyItsOwnHeaders) {
    TestHttpServer server([](const RecordedRequest&) { return Reply("[Success]\r\nEND=Y"); });
    std::string url =
        "HTTP://127.0.0.1:" + std::to_string(server.Port()) + "/VELDRIS/Veldris.asp?ASK=Config&ver=1.059A";
    std::string reply;
    CByteBuffer body = Body("20260101120000");
    // 16 is the length of the reply: 9 for "[Success]", 2 for CRLF and 5 for "END=Y". The
    // content-length of 14 below is the length of the 14-digit body.
    EXPECT_EQ(HttpPostBuffer(url, body, reply, "Veldris"), 16);
    EXPECT_EQ(reply, "[Success]\r\nEND=Y");
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].requestLine, "POST /veldris/veldris.asp?ask=config&ver=1.059a HTTP/1.1");
    EXPECT_EQ(requests[0].headers["user-agent"], "Veldris");
    EXPECT_EQ(requests[0].headers["content-length"], "14");
    EXPECT_EQ(requests[0].body, "20260101120000");
    EXPECT_EQ(requests[0].headers.count("content-type"), 0u);
    EXPECT_EQ(requests[0].headers.count("accept"), 0u);
}

TEST_F(TransportTest, PostSendsEveryBodyByteWhateverItsLength) {
    TestHttpServer server([](const RecordedRequest&) { return Reply("ok"); });
    // Zero, exactly 1024, one past it, its double and an uneven 5000 bytes. The a-to-z pattern
    // makes a dropped, doubled or shifted byte change the compared body.
    for (std::size_t length : {0u, 1u, 1024u, 1025u, 2048u, 5000u}) {
        std::string bytes(length, 'b');
        for (std::size_t i = 0; i < length; ++i)
            bytes[i] = static_cast<char>('a' + i % 26);
        std::string reply;
        CByteBuffer body = Body(bytes);
        // 2 is the length of the reply "ok".
        EXPECT_EQ(HttpPostBuffer(server.Base() + "p", body, reply, "Veldris"), 2) << length;
        auto requests = server.Requests();
        EXPECT_EQ(requests.back().body, bytes) << length;
        EXPECT_EQ(requests.back().headers["content-length"], std::to_string(length));
    }
}

TEST_F(TransportTest, PostReplyKeepsEachPieceUpToItsFirstZeroByte) {
    struct Case {
        std::string answer;
        std::string reply;
    };
    const std::string k1024(1024, 'x');
    // The reply is taken in 1024-byte pieces, each cut at its first zero byte. In the third case
    // the first piece is "a\0b" plus 1021 'c' (3 + 1021 = 1024 bytes), which keeps only "a"; the
    // next piece "tail" has no zero and stays whole, giving "atail".
    const Case cases[] = {
        {std::string("abc\0def", 7), "abc"},
        {k1024 + std::string("yz\0w", 4), k1024 + "yz"},
        {std::string("a\0b", 3) + std::string(1021, 'c') + "tail", "atail"},
    };
    for (const Case& c : cases) {
        TestHttpServer server([&](const RecordedRequest&) { return Reply(c.answer); });
        std::string reply;
        CByteBuffer body = Body("");
        // The result counts the kept bytes, not the bytes the server sent.
        EXPECT_EQ(HttpPostBuffer(server.Base(), body, reply, "Veldris"), static_cast<int>(c.reply.size()));
        EXPECT_EQ(reply, c.reply);
    }
}

// An empty answer gives 0 and clears the reply; a close without any answer also gives 0 but leaves
// the reply as it was; a refused connection gives -2.
TEST_F(TransportTest, PostFailuresAndEmptyAnswers) {
    CByteBuffer body = Body("x");
    {
        TestHttpServer server([](const RecordedRequest&) { return Reply(""); });
        std::string reply = "old";
        EXPECT_EQ(HttpPostBuffer(server.Base(), body, reply, "Veldris"), 0);
        EXPECT_EQ(reply, "");
    }
    {
        TestHttpServer server([](const RecordedRequest&) {
            CannedReply reply;
            reply.closeWithoutAnswer = true;
            return reply;
        });
        std::string reply = "old";
        EXPECT_EQ(HttpPostBuffer(server.Base(), body, reply, "Veldris"), 0);
        EXPECT_EQ(reply, "old");
    }
    std::string reply = "old";
    // Nothing listens on this port, so the connection is refused.
    EXPECT_EQ(HttpPostBuffer("http://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "/", body, reply, "V"),
              -2);
    EXPECT_EQ(reply, "old");
}

TEST_F(TransportTest, GetTextEndsEveryLineWithCrLfAndAddsOneMore) {
    struct Case {
        std::string page;
        std::string text;
    };
    // Every line ends in CRLF whatever its original ending, one more CRLF is added, and a lone CR
    // is dropped: "x\ry\n" becomes "xy\r\n\r\n". An empty page gives only "\r\n".
    const Case cases[] = {
        {"a\nb", "a\r\nb\r\n\r\n"},
        {"a\nb\n", "a\r\nb\r\n\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n\r\n"},
        {"", "\r\n"},
        {"[Success]\r\nOK", "[Success]\r\nOK\r\n\r\n"},
        {"x\ry\n", "xy\r\n\r\n"},
    };
    for (const Case& c : cases) {
        TestHttpServer server([&](const RecordedRequest&) { return Reply(c.page); });
        std::string text = "old";
        EXPECT_EQ(HttpGetText(server.Base() + "veldris.asp?ask=test", text, "Veldris", ""), 0);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(server.Requests().at(0).requestLine, "GET /veldris.asp?ask=test HTTP/1.1");
        EXPECT_EQ(server.Requests().at(0).headers["user-agent"], "Veldris");
    }
}

// On a status other than 200 the text result is left untouched, but the binary buffer is emptied.
TEST_F(TransportTest, GetStatusOtherThan200GivesItsNegativeAndLeavesTheResultEmpty) {
    TestHttpServer server([](const RecordedRequest&) { return Reply("missing", 404); });
    std::string text = "old";
    EXPECT_EQ(HttpGetText(server.Base(), text, "Veldris", ""), -404);
    EXPECT_EQ(text, "old");
    CByteBuffer buffer = Body("old");
    EXPECT_EQ(HttpGetBinary(server.Base(), buffer, "", "", 1000), -404);
    EXPECT_EQ(buffer.GetLength(), 0);
}

TEST_F(TransportTest, GetBinaryReturnsTheBytesAndTheirCount) {
    // The i * 7 bytes include zeros, so unlike a POST reply the binary result must keep every
    // byte. The lengths include zero and values on both sides of 512.
    for (std::size_t length : {0u, 512u, 513u, 70000u}) {
        std::string page(length, '\0');
        for (std::size_t i = 0; i < length; ++i)
            page[i] = static_cast<char>(i * 7);
        TestHttpServer server([&](const RecordedRequest&) { return Reply(page); });
        CByteBuffer buffer;
        EXPECT_EQ(HttpGetBinary(server.Base() + "a.zip", buffer, "", "", 1000), static_cast<int>(length));
        ASSERT_EQ(buffer.GetLength(), static_cast<int>(length));
        EXPECT_EQ(std::memcmp(buffer.m_pData, page.data(), length), 0);
        // With empty strings for the other arguments, no User-Agent header is sent.
        EXPECT_EQ(server.Requests().at(0).headers.count("user-agent"), 0u);
    }
}

// Unlike a POST, a GET gives -1 for a refused connection as well as for a scheme other than http
// or https.
TEST_F(TransportTest, GetRefusesOtherSchemesAndGivesUpOnASilentServer) {
    CByteBuffer buffer;
    std::string text = "old";
    EXPECT_EQ(HttpGetBinary("file:///etc/hostname", buffer, "", "", 1000), -1);
    EXPECT_EQ(HttpGetText("ftp://127.0.0.1/", text, "", ""), -1);
    EXPECT_EQ(text, "old");
    EXPECT_EQ(HttpGetText("http://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "/", text, "", ""), -1);

    TestHttpServer server(
        [](const RecordedRequest&) {
            CannedReply reply;
            reply.silent = true;
            return reply;
        },
        std::chrono::seconds(20));
    // The silent server lives 20 seconds, so the -1 must come from the client giving up with 300
    // as its last argument, not from the server closing.
    EXPECT_EQ(HttpGetBinary(server.Base(), buffer, "", "", 300), -1);
}

TEST_F(TransportTest, GetsFollowRedirectsOnlyWithinTheirSchemeOrUpToHttps) {
    // The targets stand on another loopback address: a page server, and a listener that takes any
    // connection and closes it (a client that goes there, whatever it speaks, shows up in its count).
    TestHttpServer page([](const RecordedRequest&) { return Reply("moved here"); }, std::chrono::seconds(60),
                        "127.0.0.2");
    ConnectionCounter elsewhere("127.0.0.2");
    const std::string elsewherePort = std::to_string(elsewhere.Port());
    char folder[] = "/tmp/veldris-redirect-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string localFile = std::string(folder) + "/page.txt";
    FILE* file = std::fopen(localFile.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("local file", file);
    std::fclose(file);

    enum class Target { Page, Elsewhere, Stays };
    struct Case {
        std::string name;
        std::string location;
        Target target; // where the GETs end up
    };
    const Case cases[] = {
        {"http to another host and port", page.Base() + "page", Target::Page},
        {"http up to https", "https://127.0.0.2:" + elsewherePort + "/page", Target::Elsewhere},
        {"http to ftp", "ftp://127.0.0.2:" + elsewherePort + "/page", Target::Stays},
        {"http to a local file", "file://" + localFile, Target::Stays},
    };
    for (const Case& c : cases) {
        TestHttpServer server([&](const RecordedRequest&) {
            CannedReply reply;
            reply.raw = "HTTP/1.1 302 Found\r\nLocation: " + c.location +
                        "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            return reply;
        });
        // The page server and the counter live across all cases, so each case compares against the
        // counts taken before its own two GETs.
        const std::size_t pageRequests = page.RequestCount();
        const int connections = elsewhere.Count();
        std::string text = "old";
        const int textResult = HttpGetText(server.Base(), text, "Veldris", "");
        CByteBuffer buffer;
        const int binaryResult = HttpGetBinary(server.Base(), buffer, "", "", 60000);
        switch (c.target) {
        case Target::Page:
            EXPECT_EQ(textResult, 0) << c.name;
            EXPECT_EQ(text, "moved here\r\n\r\n") << c.name;
            // 10 is the length of "moved here"; the binary result has no CRLFs added.
            EXPECT_EQ(binaryResult, 10) << c.name;
            // One request from each of the two GETs.
            EXPECT_EQ(page.RequestCount(), pageRequests + 2) << c.name;
            break;
        case Target::Elsewhere:
            // The listener counts a connection before it closes it, and the client waits for that close;
            // only its accepting may lag behind.
            for (int i = 0; i < 3000 && elsewhere.Count() < connections + 2; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_EQ(elsewhere.Count(), connections + 2) << c.name;
            break;
        case Target::Stays:
            // A redirect that is not followed comes back as minus its status, with the text and
            // the buffer left as they were.
            EXPECT_EQ(textResult, -302) << c.name;
            EXPECT_EQ(text, "old") << c.name;
            EXPECT_EQ(binaryResult, -302) << c.name;
            EXPECT_EQ(buffer.GetLength(), 0) << c.name;
            EXPECT_EQ(elsewhere.Count(), connections) << c.name;
            break;
        }
    }
    // The temporary folder and its file are removed after all cases.
    std::filesystem::remove_all(folder);
}

TEST_F(TransportTest, AnAnswerThatIsNotHttpIsABadAnswerNotAMissingConnection) {
    const std::string answers[] = {
        "garbage\r\n\r\n",
        "HTTP/1.1 abc\r\n\r\n",
        "HTTP/9.9 200 OK\r\nContent-Length: 2\r\n\r\nok",
        "HTTP/1.1 2000 OK\r\nContent-Length: 2\r\n\r\nok",
        // libcurl reports these two as a weird server reply, before their header block has ended.
        "HTTP/1.1 200 OK\r\nno header line\r\nContent-Length: 2\r\n\r\nok",
        "HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\nok",
        // Headers cut off where the connection ends: no answer, although libcurl finds nothing wrong.
        "HTTP/1.1 200 OK\r\nContent-Le",
        "HTTP/1.1 200 OK\r\n",
        "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n",
        "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Le",
    };
    CByteBuffer body = Body("x");
    for (const std::string& answer : answers) {
        TestHttpServer server([&](const RecordedRequest&) {
            CannedReply reply;
            reply.raw = answer;
            return reply;
        });
        // The server request's "the answer could not be read", not "no connection was made" (-2) nor "the
        // request did not get through" (0).
        std::string reply = "old";
        // The reply is cleared here, whereas a refused connection and a request that did not get
        // through leave it untouched.
        EXPECT_EQ(HttpPostBuffer(server.Base(), body, reply, "Veldris"), -4) << answer;
        EXPECT_EQ(reply, "") << answer;
        for (const char* method : {"GET", "POST"}) {
            platform::HttpRequest request;
            request.method = method;
            request.url = server.Base();
            platform::HttpResponse response;
            platform::PerformHttpRequest(request, response);
            EXPECT_EQ(response.outcome, platform::HttpOutcome::ReadFailed) << method << " " << answer;
            EXPECT_EQ(response.status, 0) << method << " " << answer;
        }
        std::string text = "old";
        EXPECT_EQ(HttpGetText(server.Base(), text, "Veldris", ""), -1) << answer;
        EXPECT_EQ(text, "old") << answer;
        CByteBuffer buffer;
        EXPECT_EQ(HttpGetBinary(server.Base(), buffer, "", "", 60000), -1) << answer;
    }
}

TEST_F(TransportTest, AServerThatHangsUpWithoutAWholeStatusLineLetsNoRequestThrough) {
    // None of these answers has a complete status line ending in CRLF; "HTTP/1.1 200 OK\r\n" in
    // the previous test does, and gives -4 there instead of 0.
    for (const std::string answer : {"", "HTTP/1.1 200 OK", "HTT"}) {
        TestHttpServer server([&](const RecordedRequest&) {
            CannedReply reply;
            if (answer.empty())
                reply.closeWithoutAnswer = true;
            else
                reply.raw = answer;
            return reply;
        });
        std::string reply = "old";
        CByteBuffer body = Body("x");
        EXPECT_EQ(HttpPostBuffer(server.Base(), body, reply, "Veldris"), 0) << answer;
        EXPECT_EQ(reply, "old") << answer;
    }
}

TEST_F(TransportTest, AnHttpsGetFollowsNoRedirectDownToHttp) {
    // Where an https page sends the GET (the GETs follow redirects): to an http listener, which counts
    // every connection whatever is said there, or to a second https server.
    ConnectionCounter plain("127.0.0.2");
    TestTlsServer secure("HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\nmoved here");
    const std::string down = "http://127.0.0.2:" + std::to_string(plain.Port()) + "/page";
    struct Case {
        std::string location;
        bool reachesSecure;
    };
    // The first case redirects from https to https and must reach the second server; the second
    // redirects down to plain http and must not connect at all.
    const Case cases[] = {{secure.Base() + "page", true}, {down, false}};
    for (const Case& c : cases) {
        // A new redirecting server for each case, so its count starts at zero and must end at
        // exactly one.
        TestTlsServer redirecting("HTTP/1.1 302 Found\r\nLocation: " + c.location +
                                  "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        // The second https server persists across cases, so only the increase during this case is
        // checked.
        const int securedBefore = secure.RequestCount();
        platform::HttpRequest request;
        request.url = redirecting.Base();
        // Both servers show the fixture's self-signed certificate, so it is given as the CA file;
        // otherwise neither handshake could succeed.
        request.caFile = TestTlsServer::CertificateFile();
        request.followRedirects = true;
        platform::HttpResponse response;
        platform::PerformHttpRequest(request, response);
        EXPECT_EQ(redirecting.RequestCount(), 1) << c.location;
        if (c.reachesSecure) {
            EXPECT_EQ(response.outcome, platform::HttpOutcome::Complete) << c.location;
            EXPECT_EQ(response.body, "moved here") << c.location;
            EXPECT_EQ(secure.RequestCount(), securedBefore + 1) << c.location;
        } else {
            EXPECT_EQ(response.outcome, platform::HttpOutcome::ReadFailed) << c.location;
            // The refused redirect still reports the 302 it received, while the outcome is
            // ReadFailed.
            EXPECT_EQ(response.status, 302) << c.location;
            EXPECT_EQ(plain.Count(), 0) << c.location;
        }
    }
}
