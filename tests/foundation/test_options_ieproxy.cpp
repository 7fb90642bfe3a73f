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
    registry::Registry().deleteKey(std::string("\\") + registry::kInternetSettingsKey);
    m_env["http_proxy"] = "http://user:secret@127.0.0.1:3128/";
    EXPECT_EQ(imported(), Imported("127.0.0.1", 3128));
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
}

} // namespace
