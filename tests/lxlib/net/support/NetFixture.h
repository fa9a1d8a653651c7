#pragma once
// The shared set-up of the transfer tests: an authority made for the test,
// trusted by the test only, and a loopback HTTPS server with its certificate.

#include "LxIndy.h"
#include "LxNetHttp.h"
#include "Proxy.h"
#include "TestHttpsServer.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TNetFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Dir.filePath(QStringLiteral("store")));
        Pki = std::make_unique<TTestPki>(Dir.path());
        SetLxHttpTestCaFile(Pki->CaFile());
        InstallLxNetHttp();
        ResetProxySettings();
        Server = std::make_unique<TTestHttpsServer>(Pki->Issue({ QStringLiteral("127.0.0.1") }));
        ASSERT_TRUE(Server->Start());
    }
    void TearDown() override
    {
        SetLxHttpTestCaFile(QString());
        SetLxHttpFactory(nullptr);
        SetLxHttpAvailableCheck(nullptr);
        ResetProxySettings();
    }
    // A client as every transfer of the program makes it, without a proxy.
    std::unique_ptr<TLxHttpClient> Client()
    {
        auto http = CreateLxHttpClient();
        InitSSL(*http);
        return http;
    }

    QTemporaryDir Dir;
    std::unique_ptr<TTestPki> Pki;
    std::unique_ptr<TTestHttpsServer> Server;
};
