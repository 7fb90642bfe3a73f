#include "foundation/MyOptions.h"
#include "foundation/MyUtilities.h"
#include "foundation/MyWebUtilitiesProxy.h"
#include "platform/ini/IniDocument.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Rounding.h"

#include <QByteArray>
#include <QtGlobal>

namespace foundation {

namespace {

std::optional<std::string> environmentValue(const std::string &name)
{
    if (const EnvironmentSource source = ScopedProxyEnvironmentSource::valueOr({}))
        return source(name);
    if (!qEnvironmentVariableIsSet(name.c_str()))
        return std::nullopt;
    return qgetenv(name.c_str()).toStdString();
}

// "host:port" of a proxy variable given as "host:port" or as a URL
// ("http://user:password@host:port/"); empty when there is none.
std::string proxyServerFromEnvironmentValue(const std::string &value)
{
    std::string_view s = value;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    const size_t scheme = s.find("://");
    if (scheme != std::string_view::npos)
        s.remove_prefix(scheme + 3);
    const size_t slash = s.find('/');
    if (slash != std::string_view::npos)
        s = s.substr(0, slash);
    const size_t at = s.rfind('@');
    if (at != std::string_view::npos)
        s.remove_prefix(at + 1);
    return std::string(s);
}

std::string environmentProxyServer()
{
    for (const char *name : {"http_proxy", "HTTP_PROXY"}) {
        const std::optional<std::string> value = environmentValue(name);
        if (!value)
            continue;
        const std::string server = proxyServerFromEnvironmentValue(*value);
        if (!server.empty())
            return server;
    }
    return {};
}

// A value of the Internet Settings key: what the store holds, else the
// environment's answer for the two proxy values.
std::optional<registry::Value> internetSetting(const std::string &name)
{
    registry::Registry reg(registry::RootKey::CurrentUser);
    if (reg.openKey(std::string("\\") + InternetSettingsKey, false)) {
        // A value the store holds but cannot read counts as none, without
        // the environment's answer.
        for (const std::string &held : reg.valueNames())
            if (ini::sameName(held, name))
                return reg.readValue(name);
    }
    const bool enable = ini::sameName(name, "ProxyEnable");
    if (!enable && !ini::sameName(name, "ProxyServer"))
        return std::nullopt;
    const std::string server = environmentProxyServer();
    if (server.empty())
        return std::nullopt;
    if (enable)
        return registry::Value{registry::ValueType::Integer, 1, {}};
    return registry::Value{registry::ValueType::Text, 0, server};
}

// A longer binary value than this is not read, and counts as disabled.
constexpr size_t EnableBufferSize = 1024;

std::string enableText(const registry::Value &value)
{
    switch (value.type) {
    case registry::ValueType::Integer: return std::to_string(value.integer);
    case registry::ValueType::Binary:
        // An empty value has no first byte to read.
        if (value.data.empty() || value.data.size() > EnableBufferSize)
            return {};
        return std::to_string(uint8_t(value.data[0]));
    default: return {};
    }
}

} // namespace

ProxySettingsSnapshot ProxySettingsSnapshot::Current()
{
    ProxySettingsSnapshot s;
    s.UseProxy = foundation::UseProxy;
    s.ProxyKind = foundation::ProxyKind;
    s.ProxyServer = foundation::ProxyServer;
    s.ProxyPort = foundation::ProxyPort;
    s.ProxyUsername = foundation::ProxyUsername;
    s.ProxyPassword = foundation::ProxyPassword;
    return s;
}

void GetIEProxySettings(std::string &server, int32_t &port)
{
    server.clear();
    port = 0;

    const std::optional<registry::Value> enable = internetSetting("ProxyEnable");
    if (!enable || StrToNumber(enableText(*enable)) == 0)
        return;
    const std::optional<registry::Value> proxy = internetSetting("ProxyServer");
    // A value of another type cannot be read as text; nothing is imported.
    if (!proxy || proxy->type != registry::ValueType::Text)
        return;

    std::string text = proxy->data;
    const int http = StrPos(text, "http=", false);
    if (http > 0) {
        text = CopyFrom(text, http + 5);
        const size_t semicolon = text.find(';');
        if (semicolon != std::string::npos)
            text.resize(semicolon);
    }
    const size_t colon = text.find(':');
    if (colon != std::string::npos) {
        port = rtl::Round(StrToNumber(text.substr(colon + 1)));
        text.resize(colon);
    }
    server = text;
}

} // namespace foundation
