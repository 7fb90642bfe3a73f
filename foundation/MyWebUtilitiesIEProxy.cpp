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

// The proxy a desktop variable names.
struct DesktopProxy
{
    std::string host;
    int32_t port = 0;
};

// What a variable says: nothing (nullopt) when it names no server, so the
// next variable is asked; no proxy (a DesktopProxy without host) when it
// names one the client cannot speak to as an HTTP proxy.
//
// The value is a URL ("http://user:password@host:port/") or "host:port",
// which, unlike the system setting's text, says what it means: a bracketed
// host is an IPv6 address whose colons are its own, and a URL without a
// port means its scheme's. A SOCKS (or TLS) proxy is imported as nothing:
// the import cannot change the proxy's kind, and an HTTP client speaking to
// it would fail every query.
std::optional<DesktopProxy> proxyFromEnvironmentValue(const std::string &value)
{
    std::string_view s = value;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    const size_t scheme = s.find("://");
    if (scheme != std::string_view::npos) {
        if (!ini::sameName(std::string(s.substr(0, scheme)), "http"))
            return DesktopProxy{};
        s.remove_prefix(scheme + 3);
    }
    const size_t slash = s.find('/');
    if (slash != std::string_view::npos)
        s = s.substr(0, slash);
    const size_t at = s.rfind('@');
    if (at != std::string_view::npos)
        s.remove_prefix(at + 1);

    if (s.empty())
        return std::nullopt;
    std::string_view host = s;
    std::string_view portText;
    const size_t close = s.front() == '[' ? s.find(']') : std::string_view::npos;
    if (s.front() == '[' && close == std::string_view::npos)
        return std::nullopt;
    const size_t colon = s.find(':', close == std::string_view::npos ? 0 : close);
    if (colon != std::string_view::npos) {
        host = s.substr(0, colon);
        portText = s.substr(colon + 1);
    }
    if (host.empty() || host == "[]")
        return std::nullopt;
    constexpr int32_t httpPort = 80;
    return DesktopProxy{std::string(host),
                        portText.empty() ? httpPort : rtl::Round(StrToNumber(std::string(portText)))};
}

std::optional<DesktopProxy> environmentProxy()
{
    for (const char *name : {"http_proxy", "HTTP_PROXY"}) {
        const std::optional<std::string> value = environmentValue(name);
        if (!value || value->find_first_not_of(" \t\r\n") == std::string::npos)
            continue;
        if (std::optional<DesktopProxy> proxy = proxyFromEnvironmentValue(*value))
            return proxy->host.empty() ? std::nullopt : proxy;
    }
    return std::nullopt;
}

// A value of the Internet Settings key as the store holds it: held is false
// when the store has no value of that name (the desktop's variable then
// answers); a held value that cannot be read has no value.
struct StoredSetting
{
    bool held = false;
    std::optional<registry::Value> value;
};

StoredSetting storedSetting(const std::string &name)
{
    registry::Registry reg(registry::RootKey::CurrentUser);
    if (reg.openKey(std::string("\\") + InternetSettingsKey, false)) {
        for (const std::string &held : reg.valueNames())
            if (ini::sameName(held, name))
                return {true, reg.readValue(name)};
    }
    return {};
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

    // Asked only where the store holds nothing, so that a variable whose
    // port does not fit costs nothing while the store answers.
    std::optional<std::optional<DesktopProxy>> desktop;
    auto desktopProxy = [&desktop]() -> const std::optional<DesktopProxy> & {
        if (!desktop)
            desktop = environmentProxy();
        return *desktop;
    };

    const StoredSetting enable = storedSetting("ProxyEnable");
    if (enable.held ? !enable.value || StrToNumber(enableText(*enable.value)) == 0 : !desktopProxy())
        return;
    const StoredSetting proxy = storedSetting("ProxyServer");
    if (!proxy.held) {
        if (const std::optional<DesktopProxy> &d = desktopProxy()) {
            server = d->host;
            port = d->port;
        }
        return;
    }
    // A value of another type cannot be read as text; nothing is imported.
    if (!proxy.value || proxy.value->type != registry::ValueType::Text)
        return;

    std::string text = proxy.value->data;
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
