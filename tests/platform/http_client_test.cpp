#include "platform/http_client.h"

#include <gtest/gtest.h>

#include <string>

TEST(HttpClientTest, RedirectsKeepTheSchemeOrGoUpFromHttpToHttps) {
    struct Case {
        std::string url;
        std::string protocols;
    };
    const Case cases[] = {
        {"https://example.test/a.zip", "https"},
        {"HTTPS://EXAMPLE.TEST/", "https"},
        {"http://example.test/veldris.asp?ask=test", "http,https"},
        {"Http://example.test", "http,https"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::RedirectProtocols(c.url), c.protocols) << c.url;
}
