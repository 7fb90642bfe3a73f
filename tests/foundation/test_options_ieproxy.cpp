#include "options_fixture.h"

#include "foundation/MyWebUtilitiesProxy.h"
#include "platform/rtl/Exceptions.h"

using namespace foundation;
using namespace std::string_literals;

namespace {

std::pair<std::string, int32_t> imported()
{
    std::pair<std::string, int32_t> r{"unset", -1};
    GetIEProxySettings(r.first, r.second);
    return r;
}

using Imported = std::pair<std::string, int32_t>;

TEST_F(OptionsTest, SystemProxyEnableForms)
{
    EXPECT_EQ(imported(), Imported("", 0));
    auto withEnable = [this](auto write) {
        setInternetSettings([&write](registry::Registry &r) {
            write(r);
            r.writeText("ProxyServer", "127.0.0.1:3128");
        });
        return imported();
    };
    const Imported off("", 0), on("127.0.0.1", 3128);
    EXPECT_EQ(withEnable([](auto &r) { r.writeInteger("ProxyEnable", 0); }), off);
    EXPECT_EQ(withEnable([](auto &r) { r.writeInteger("ProxyEnable", -1); }), on);
    EXPECT_EQ(withEnable([](auto &r) { r.writeBinary("ProxyEnable", "\x01\x00\x00\x00"s); }), on);
    EXPECT_EQ(withEnable([](auto &r) { r.writeBinary("ProxyEnable", "\x00\x01"s); }), off);
    // Longer than the read buffer: not read, so disabled; empty has no byte.
    EXPECT_EQ(withEnable([](auto &r) { r.writeBinary("ProxyEnable", std::string(1025, '\x01')); }), off);
    EXPECT_EQ(withEnable([](auto &r) { r.writeBinary("ProxyEnable", ""); }), off);
    EXPECT_EQ(withEnable([](auto &r) { r.writeText("ProxyEnable", "1"); }), off);

    setInternetSettings([](registry::Registry &r) {
        r.writeInteger("ProxyEnable", 1);
        r.writeInteger("ProxyServer", 5);
    });
    EXPECT_EQ(imported(), Imported("", 0)); // a server that is no text is not imported
}

TEST_F(OptionsTest, SystemProxyServerForms)
{
    auto withServer = [this](const std::string &text) {
        setInternetSettings([&text](registry::Registry &r) {
            r.writeInteger("ProxyEnable", 1);
            r.writeText("ProxyServer", text);
        });
        return imported();
    };
    EXPECT_EQ(withServer("ftp=127.0.0.1:21;HTTP=proxy.local:3128;https=127.0.0.1:443"), Imported("proxy.local", 3128));
    EXPECT_EQ(withServer("https=a:1;http=b:2"), Imported("b", 2));
    EXPECT_EQ(withServer("proxy.local"), Imported("proxy.local", 0));
    EXPECT_EQ(withServer("proxy.local:80x"), Imported("proxy.local", 80));
    EXPECT_THROW(withServer("proxy.local:99999999999"), rtl::ERangeError);

    // Without a stored setting the desktop's proxy variable answers.
    registry::Registry().deleteKey(std::string("\\") + foundation::InternetSettingsKey);
    m_env["http_proxy"] = "http://user:secret@127.0.0.1:3128/";
    EXPECT_EQ(imported(), Imported("127.0.0.1", 3128));
}

TEST_F(OptionsTest, SystemProxyFromTheDesktopsVariables)
{
    struct Case
    {
        const char *what;
        std::map<std::string, std::string> env;
        std::optional<int32_t> storedEnable; // the key is absent without it
        Imported expected;
    };
    const Case cases[] = {
        {"URL with user", {{"HTTP_PROXY", "http://user:pw@proxy.local:3128/"}}, {}, {"proxy.local", 3128}},
        {"lower case first", {{"http_proxy", "127.0.0.1:8080"}, {"HTTP_PROXY", "a:1"}}, {}, {"127.0.0.1", 8080}},
        {"no server in the first", {{"http_proxy", " "}, {"HTTP_PROXY", "a:1"}}, {}, {"a", 1}},
        {"scheme, @ in password, path",
         {{"http_proxy", " http://u:p@w@127.0.0.1:1080/path "}},
         {},
         {"127.0.0.1", 1080}},
        // The variable's own form, unlike the stored text: a bracketed
        // address keeps its colons, and a URL without a port means port 80.
        {"bracketed address", {{"http_proxy", "http://[::1]:3128/"}}, {}, {"[::1]", 3128}},
        {"bracketed address, no port", {{"http_proxy", "[::1]"}}, {}, {"[::1]", 80}},
        {"URL without port", {{"http_proxy", "http://px.lan/"}}, {}, {"px.lan", 80}},
        {"host alone", {{"http_proxy", "px.lan"}}, {}, {"px.lan", 80}},
        {"empty port", {{"http_proxy", "HTTP://px.lan:/"}}, {}, {"px.lan", 80}},
        {"unclosed bracket", {{"http_proxy", "http://[::1:3128/"}, {"HTTP_PROXY", "a:1"}}, {}, {"a", 1}},
        // A proxy that is no HTTP proxy cannot be taken as one.
        {"SOCKS 5", {{"http_proxy", "socks5://px.lan:1080"}, {"HTTP_PROXY", "a:1"}}, {}, {"", 0}},
        {"SOCKS 4", {{"HTTP_PROXY", "socks4://u@px.lan:1080/"}}, {}, {"", 0}},
        {"TLS", {{"HTTP_PROXY", "https://px.lan:443/"}}, {}, {"", 0}},
        {"stored switch, SOCKS variable", {{"http_proxy", "socks5://px.lan:1080"}}, 1, {"", 0}},
        {"stored switch wins", {{"http_proxy", "127.0.0.1:8080"}}, 0, {"", 0}},
        {"stored switch, server from the variable", {{"http_proxy", "127.0.0.1:8080"}}, 1, {"127.0.0.1", 8080}},
    };
    for (const Case &c : cases) {
        registry::Registry().deleteKey(std::string("\\") + foundation::InternetSettingsKey);
        if (c.storedEnable)
            setInternetSettings([&c](registry::Registry &r) { r.writeInteger("ProxyEnable", *c.storedEnable); });
        m_env = c.env;
        EXPECT_EQ(imported(), c.expected) << c.what;
    }

    // A stored switch that cannot be read is no switch; the variable does not
    // stand in for it.
    setInternetSettings([](registry::Registry &r) { r.writeInteger("ProxyEnable", 1); });
    const QString store = m_dir.filePath("config/zarvello/registry.ini");
    std::string text = zvotest::readFile(store);
    ASSERT_NE(text.find("=i:1"), std::string::npos);
    ASSERT_TRUE(zvotest::writeFile(store, text.replace(text.find("=i:1"), 4, "=i:x")));
    EXPECT_EQ(imported(), Imported("", 0));
}

TEST_F(OptionsTest, LoadTakesTheSystemProxyOnlyWhenTheFileSaysNo)
{
    m_env["HTTP_PROXY"] = "127.0.0.1:3128";
    writeOptions(header() + "UseProxy=false\r\nProxyKind=Socks4\r\nProxyServer=old\r\nProxyUsername=me\r\n");
    LoadOptions();
    EXPECT_TRUE(UseProxy);
    EXPECT_EQ(ProxyServer + ":" + std::to_string(ProxyPort) + " " + ProxyKind + " " + ProxyUsername,
              "127.0.0.1:3128 Socks4 me");

    writeOptions(header() + "UseProxy=true\r\nProxyServer=mine\r\nProxyPort=1\r\n");
    LoadOptions();
    EXPECT_EQ(ProxyServer + ":" + std::to_string(ProxyPort), "mine:1");

    // A SOCKS proxy on the desktop leaves the file's settings alone: the
    // import cannot make the kind SOCKS, and as an HTTP proxy it would fail
    // every query.
    m_env["HTTP_PROXY"] = "socks5://127.0.0.1:1080";
    writeOptions(header() + "UseProxy=false\r\nProxyServer=old\r\nProxyPort=8\r\n");
    LoadOptions();
    EXPECT_FALSE(UseProxy);
    EXPECT_EQ(ProxyServer + ":" + std::to_string(ProxyPort) + " " + ProxyKind, "old:8 HTTP");

    // A desktop proxy whose port does not fit imports nothing, and the load
    // goes on with every key the file holds.
    m_env["HTTP_PROXY"] = "http://px.lan:99999999999/";
    writeOptions(header() + "ConcurrentConnectionCount=3\r\nProxyKind=Socks5\r\nProxyServer=kept\r\nProxyPort=1\r\n" +
                 "ShowSplashScreen=false\r\n");
    LoadOptions();
    EXPECT_FALSE(UseProxy);
    EXPECT_EQ(ProxyServer + ":" + std::to_string(ProxyPort) + " " + ProxyKind, "kept:1 Socks5");
    EXPECT_EQ(ConcurrentConnectionCount, 3);
    EXPECT_FALSE(ShowSplashScreen);
}

} // namespace
