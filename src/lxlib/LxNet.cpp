/*
 * Takes the proxy address from the environment and splits it into host and port; the
 * three-argument overload passes the result of GetProxyInformation to the four-argument one.
 */
#include "LxNet.h"

#include <QtGlobal>

QString GetProxyInformation()
{
    QString s;
    // The first variable that is not blank wins, so https_proxy goes before all_proxy.
    for (const char* name : { "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" }) {
        s = qEnvironmentVariable(name).trimmed();
        if (!s.isEmpty())
            break;
    }
    const qsizetype scheme = s.indexOf(QLatin1String("://"));
    if (scheme >= 0)
        s = s.mid(scheme + 3);
    // Credentials in the address are not the list's business.
    const qsizetype at = s.lastIndexOf(QLatin1Char('@'));
    if (at >= 0)
        s = s.mid(at + 1);
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

void GetProxyServer(const QString& ProxyList, const QString& Protocol, QString& Server, int& Port)
{
    Server.clear();
    Port = 0;
    QString s = ProxyList;
    if (s.isEmpty())
        return;
    const QString tag = Protocol + QLatin1Char('=');
    const qsizetype p = s.indexOf(tag, 0, Qt::CaseInsensitive);
    // For "https", the list "http=a:80;https=b:81" gives "b:81"; without a matching tag the whole
    // text is split.
    if (p >= 0) {
        s = s.mid(p + tag.size());
        const qsizetype end = s.indexOf(QLatin1Char(';'));
        if (end >= 0)
            s.truncate(end);
    }
    const qsizetype colon = s.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return;
    Server = s.left(colon);
    bool ok = false;
    const int port = s.mid(colon + 1).toInt(&ok);
    // An unreadable port becomes 0, but Server keeps the host.
    Port = ok ? port : 0;
}

void GetProxyServer(const QString& Protocol, QString& Server, int& Port)
{
    GetProxyServer(GetProxyInformation(), Protocol, Server, Port);
}
