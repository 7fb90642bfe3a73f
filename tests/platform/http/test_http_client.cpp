#include "platform/http/HttpClient.h"
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

using namespace std::chrono_literals;
using http::EHttpError;
using http::ErrorKind;
using http::HttpClient;
using zvotest::CannedHttpReply;
using zvotest::LocalHttpServer;

namespace {

// A loopback port nobody listens on: that of a server that has gone.
uint16_t closedPort()
{
    return LocalHttpServer().port();
}

// Runs the request and answers the error it raised, or none.
std::optional<EHttpError> failureOf(HttpClient &client, const std::string &url)
{
    try {
        client.get(url);
    } catch (const EHttpError &e) {
        return e;
    }
    return std::nullopt;
}

// The failure as "<kind> <HTTP status> <socket error>", or "none".
std::string failureText(HttpClient &client, const std::string &url)
{
    static const char *const names[] = {"ConnectionClosed", "HttpStatus", "Socket", "Aborted", "Other"};
    const auto e = failureOf(client, url);
    return e ? names[int(e->kind())] + (" " + std::to_string(e->httpStatus())) + " " + std::to_string(e->socketError())
             : "none";
}

// Sets environment variables for the scope of a test; tests run without any.
class ScopedEnv
{
public:
    void set(const char *name, const std::string &value)
    {
        m_names.emplace_back(name);
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        for (const std::string &name : m_names)
            ::unsetenv(name.c_str());
    }

private:
    std::vector<std::string> m_names;
};

class HttpClientTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.isRunning()); }
    LocalHttpServer server;
    HttpClient client;
};

} // namespace

TEST_F(HttpClientTest, GetFollowsRedirectsAndSendsUserAgentAndReferrerEachTime)
{
    server.setResponse("/start", CannedHttpReply::redirect(server.url("/middle"), 301));
    server.setResponse("/middle", CannedHttpReply::redirect("/page?x=1", 302));
    server.setResponse("/page", CannedHttpReply::ok("<html>result</html>"));
    client.setUserAgent("Mozilla/4.0 (compatible; MSIE 5.5; Windows NT 5.0)");
    client.setReferer("http://engine.example/");

    EXPECT_EQ(client.get(server.url("/start")), "<html>result</html>");
    EXPECT_EQ(client.responseCode(), 200);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].target, "/page?x=1");
    for (const auto &r : requests) {
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 5.5; Windows NT 5.0)");
        EXPECT_EQ(r.header("Referer"), "http://engine.example/");
        EXPECT_EQ(r.clientAddress, "127.0.0.1");
    }

    // The client is reused by the update window for every file.
    server.setResponse("/second", CannedHttpReply::ok("two"));
    EXPECT_EQ(client.get(server.url("/second")), "two");
}

TEST_F(HttpClientTest, EndlessRedirectsAreBoundedAndNeverFollowedToOtherSchemes)
{
    server.setResponse("/loop", CannedHttpReply::redirect("/loop"));
    client.setMaxRedirects(3);
    EXPECT_EQ(failureText(client, server.url("/loop")), "Other 0 0");
    EXPECT_EQ(server.requestCount(), 4u);

    // A page must not be able to make the client read a local file.
    server.setResponse("/evil", CannedHttpReply::redirect("file:///etc/passwd"));
    EXPECT_EQ(failureText(client, server.url("/evil")), "Other 0 0");
}

TEST_F(HttpClientTest, ErrorStatusesCarryTheirCodeAndPage)
{
    for (int status : {400, 404, 500, 503}) {
        server.setResponse("/e", CannedHttpReply::withStatus(status, "page " + std::to_string(status)));
        auto failure = failureOf(client, server.url("/e"));
        ASSERT_TRUE(failure) << status;
        EXPECT_EQ(failureText(client, server.url("/e")), "HttpStatus " + std::to_string(status) + " 0");
        EXPECT_EQ(failure->body(), "page " + std::to_string(status));
    }
    // The redirect's own page is not taken for the error page of its target.
    server.setResponse("/moved", [&] {
        auto r = CannedHttpReply::redirect("/gone");
        r.body = "redirect page";
        return r;
    }());
    server.setResponse("/gone", CannedHttpReply::withStatus(404, "gone"));
    auto failure = failureOf(client, server.url("/moved"));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->httpStatus(), 404);
    EXPECT_EQ(failure->body(), "gone");
}

TEST_F(HttpClientTest, ConnectionFailuresAreClassifiedForTheWorker)
{
    server.setResponse("/close", CannedHttpReply::closeWithoutReply());
    EXPECT_EQ(failureText(client, server.url("/close")), "ConnectionClosed 0 0");
    server.setResponse("/reset", CannedHttpReply::reset());
    EXPECT_EQ(failureText(client, server.url("/reset")), "Socket 0 10054");
    EXPECT_EQ(failureText(client, "http://127.0.0.1:" + std::to_string(closedPort()) + "/"), "Socket 0 10061");
}

// A server that sends nothing trips the stall time-out; one that drips a byte
// now and then never does and needs the bound of the whole transfer.
TEST_F(HttpClientTest, StalledOrDrippingTransferFailsWithTimeOut)
{
    server.setResponse("/hang", CannedHttpReply::hang());
    server.setResponse("/drip", CannedHttpReply::trickle(std::string(1000, 'x'), 1, 100ms));
    const struct
    {
        const char *path;
        int stallSeconds, limitMs;
    } cases[] = {{"/hang", 1, 0}, {"/drip", 30, 1000}};
    for (const auto &c : cases) {
        client.setStallTimeoutSeconds(c.stallSeconds);
        client.setTransferTimeLimitMs(c.limitMs);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(failureText(client, server.url(c.path)), "Socket 0 10060") << c.path;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << c.path;
    }
}

TEST_F(HttpClientTest, AbortFromAnotherThreadEndsAStalledTransferAtOnce)
{
    server.setResponse("/hang", CannedHttpReply::hang());
    server.setResponse("/slow", CannedHttpReply::trickle(std::string(4000, 'x'), 10, 100ms));

    for (const char *path : {"/hang", "/slow"}) {
        client.clearAbort();
        const size_t before = server.requestCount();
        std::atomic<std::chrono::steady_clock::time_point> abortedAt{};
        std::thread stopper([&] {
            server.waitForRequests(before + 1, 5s);
            std::this_thread::sleep_for(100ms);
            abortedAt = std::chrono::steady_clock::now();
            client.abort();
        });
        auto failure = failureOf(client, server.url(path));
        const auto returnedAt = std::chrono::steady_clock::now();
        stopper.join();
        ASSERT_TRUE(failure) << path;
        EXPECT_EQ(failure->kind(), ErrorKind::Aborted) << path;
        EXPECT_LT(returnedAt - abortedAt.load(), 1s) << path;
    }

    // The abort stays in force for the next request until cleared.
    server.setResponse("/ok", CannedHttpReply::ok("fine"));
    EXPECT_EQ(failureText(client, server.url("/ok")), "Aborted 0 0");
    client.clearAbort();
    EXPECT_EQ(client.get(server.url("/ok")), "fine");
}

TEST_F(HttpClientTest, ProgressCallbackSeesTheTransferAndCanAbortIt)
{
    server.setResponse("/slow", CannedHttpReply::trickle(std::string(3000, 'y'), 300, 20ms));
    int64_t lastSeen = 0;
    client.setProgressCallback([&](int64_t received, int64_t) {
        lastSeen = received;
        return true;
    });
    EXPECT_EQ(client.get(server.url("/slow")).size(), 3000u);
    EXPECT_EQ(lastSeen, 3000);

    // The worker's progress handler stops a transfer by raising the silent abort.
    client.setProgressCallback([](int64_t received, int64_t) -> bool {
        if (received > 0)
            throw rtl::EAbort();
        return true;
    });
    EXPECT_EQ(failureText(client, server.url("/slow")), "Aborted 0 0");

    // Any other failure of the callback reaches the caller as it is.
    client.setProgressCallback([](int64_t, int64_t) -> bool { throw std::logic_error("bug"); });
    EXPECT_THROW(client.get(server.url("/slow")), std::logic_error);

    client.setProgressCallback([](int64_t, int64_t) { return false; });
    EXPECT_EQ(failureText(client, server.url("/slow")), "Aborted 0 0");
}

TEST_F(HttpClientTest, PageOverTheSizeLimitIsAFailedRequest)
{
    EXPECT_EQ(HttpClient().maxBodySize(), 16 * 1024 * 1024);
    client.setMaxBodySize(1000);
    server.setResponse("/fits", CannedHttpReply::ok(std::string(1000, 'a')));
    EXPECT_EQ(client.get(server.url("/fits")).size(), 1000u);

    server.setResponse("/declared", CannedHttpReply::ok(std::string(1001, 'b')));
    EXPECT_EQ(failureText(client, server.url("/declared")), "Other 0 0");

    // Without a declared length the limit holds while the page arrives.
    auto open = CannedHttpReply::ok(std::string(50000, 'c'));
    open.sendContentLength = false;
    server.setResponse("/undeclared", open);
    EXPECT_EQ(failureText(client, server.url("/undeclared")), "Other 0 0");
}

TEST_F(HttpClientTest, EnvironmentProxySettingsAreIgnored)
{
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(closedPort());
    ScopedEnv env;
    for (const char *name : {"http_proxy", "HTTP_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"})
        env.set(name, nowhere);
    server.setResponse("/direct", CannedHttpReply::ok("direct"));
    EXPECT_EQ(client.get(server.url("/direct")), "direct");

    // A configured proxy is used even for addresses that no_proxy exempts.
    env.set("no_proxy", "*");
    env.set("NO_PROXY", "*");
    LocalHttpServer proxy;
    proxy.setResponse("/through", CannedHttpReply::ok("via proxy"));
    client.proxyParams().server = "127.0.0.1";
    client.proxyParams().port = proxy.port();
    client.proxyParams().username = "user";
    client.proxyParams().password = "p@ss:word";
    const std::string target = "http://127.0.0.1:" + std::to_string(closedPort()) + "/through";
    EXPECT_EQ(client.get(target), "via proxy");
    const auto seen = proxy.requests();
    ASSERT_EQ(seen.size(), 1u);
    // Basic user:p@ss:word
    EXPECT_EQ(seen[0].header("Proxy-Authorization"), "Basic dXNlcjpwQHNzOndvcmQ=");
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(HttpClientTest, ProxyWithImpossiblePortFailsWithoutConnectingDirectly)
{
    server.setResponse("/x", CannedHttpReply::ok("direct"));
    client.createIOHandler();
    client.socksInfo()->version = http::SocksVersion::Socks4;
    client.socksInfo()->host = "127.0.0.1";
    client.socksInfo()->port = 0;
    auto failure = failureOf(client, server.url("/x"));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), ErrorKind::Socket);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HttpClientTest, ProxyRefusingTheTunnelIsAnHttpErrorWithItsStatus)
{
    LocalHttpServer proxy;
    proxy.setDefaultResponse(CannedHttpReply::withStatus(407, "authenticate first"));
    client.proxyParams().server = "127.0.0.1";
    client.proxyParams().port = proxy.port();
    EXPECT_EQ(failureText(client, "https://127.0.0.1:" + std::to_string(server.port()) + "/"), "HttpStatus 407 0");
    ASSERT_EQ(proxy.requestCount(), 1u);
    EXPECT_EQ(proxy.requests()[0].method, "CONNECT");
}
