#pragma once
// The system's proxy configuration as a proxy list text.

#include <QString>

// The system's fixed proxy as a list text ("host:port", or entries such as
// "http=host:port;https=host:port"); empty when none is configured. On Linux
// it comes from the "https_proxy" (or "HTTPS_PROXY", "all_proxy")
// environment variable, without its scheme and trailing "/".
QString GetProxyInformation();
// The server and port of Protocol's entry in the list (the whole list when
// it has no entry for Protocol); server empty and port 0 without ":".
void GetProxyServer(const QString& ProxyList, const QString& Protocol, QString& Server, int& Port);
void GetProxyServer(const QString& Protocol, QString& Server, int& Port);
