#include "options_fixture.h"

#include "foundation/MyWebUtilitiesProxy.h"
#include "platform/rtl/Exceptions.h"

using namespace std::string_literals;

namespace {

struct Imported
{
    std::string server;
    int32_t port = -1;
};

Imported import()
{
    Imported r;
    GetIEProxySettings(r.server, r.port);
    return r;
}

TEST_F(OptionsTest, SystemProxyEnableForms)
{
    EXPECT_EQ(import().server, "");

    setInternetSettings([](registry::Registry &r) {
        r.writeInteger("ProxyEnable", 0);
        r.writeText("ProxyServer", "127.0.0.1:3128");
    });
    Imported off = import();
    EXPECT_EQ(off.server, "");
    EXPECT_EQ(off.port, 0);

    setInternetSettings([](registry::Registry &r) { r.writeBinary("ProxyEnable", "\x01\x00\x00\x00"s); });
    EXPECT_EQ(import().server, "127.0.0.1");
    EXPECT_EQ(import().port, 3128);

    setInternetSettings([](registry::Registry &r) { r.writeBinary("ProxyEnable", "\x00\x01"s); });
    EXPECT_EQ(import().server, "");
    // Longer than the read buffer: not read, so disabled.
    setInternetSettings([](registry::Registry &r) { r.writeBinary("ProxyEnable", std::string(1025, '\x01')); });
    EXPECT_EQ(import().server, "");
    setInternetSettings([](registry::Registry &r) { r.writeBinary("ProxyEnable", ""); });
    EXPECT_EQ(import().server, "");
    setInternetSettings([](registry::Registry &r) { r.writeText("ProxyEnable", "1"); });
    EXPECT_EQ(import().server, "");

    setInternetSettings([](registry::Registry &r) {
        r.writeInteger("ProxyEnable", -1);
        r.writeInteger("ProxyServer", 5);
    });
    EXPECT_EQ(import().server, ""); // a server that is no text is not imported
}

TEST_F(OptionsTest, SystemProxyServerForms)
{
    auto importServer = [this](const std::string &text) {
        setInternetSettings([&text](registry::Registry &r) {
            r.writeInteger("ProxyEnable", 1);
            r.writeText("ProxyServer", text);
        });
        return import();
    };
    Imported list = importServer("ftp=127.0.0.1:21;HTTP=proxy.local:3128;https=127.0.0.1:443");
    EXPECT_EQ(list.server, "proxy.local");
    EXPECT_EQ(list.port, 3128);
    Imported last = importServer("https=a:1;http=b:2");
    EXPECT_EQ(last.server, "b");
    EXPECT_EQ(last.port, 2);
    Imported noPort = importServer("proxy.local");
    EXPECT_EQ(noPort.server, "proxy.local");
    EXPECT_EQ(noPort.port, 0);
    Imported oddPort = importServer("proxy.local:80x");
    EXPECT_EQ(oddPort.port, 80);
    EXPECT_THROW(importServer("proxy.local:99999999999"), rtl::ERangeError);
}

TEST_F(OptionsTest, SystemProxyFromTheEnvironment)
{
    m_env["http_proxy"] = "http://user:secret@127.0.0.1:3128/";
    Imported url = import();
    EXPECT_EQ(url.server, "127.0.0.1");
    EXPECT_EQ(url.port, 3128);

    m_env.clear();
    m_env["HTTP_PROXY"] = "proxy.local:8080";
    EXPECT_EQ(import().server, "proxy.local");
    EXPECT_EQ(import().port, 8080);
}

TEST_F(OptionsTest, LoadTakesTheSystemProxyOnlyWhenTheFileSaysNo)
{
    m_env["http_proxy"] = "127.0.0.1:3128";
    writeOptions(header()
                 + "UseProxy=false\r\nProxyKind=Socks4\r\nProxyServer=old\r\nProxyPort=1\r\nProxyUsername=me\r\n");
    LoadOptions();
    EXPECT_TRUE(UseProxy);
    EXPECT_EQ(ProxyServer, "127.0.0.1");
    EXPECT_EQ(ProxyPort, 3128);
    EXPECT_EQ(ProxyKind, "Socks4");
    EXPECT_EQ(ProxyUsername, "me");

    const ProxySettingsSnapshot snapshot = ProxySettingsSnapshot::Current();
    EXPECT_TRUE(snapshot.UseProxy);
    EXPECT_EQ(snapshot.ProxyKind, "Socks4");
    EXPECT_EQ(snapshot.ProxyServer, "127.0.0.1");
    EXPECT_EQ(snapshot.ProxyPort, 3128);
    EXPECT_EQ(snapshot.ProxyUsername, "me");

    writeOptions(header() + "UseProxy=true\r\nProxyServer=mine\r\nProxyPort=1\r\n");
    LoadOptions();
    EXPECT_EQ(ProxyServer, "mine");
    EXPECT_EQ(ProxyPort, 1);
}

} // namespace
