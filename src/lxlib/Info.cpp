/*
 * Builds the maker's web addresses and fills in contact data loaded from its server.
 * FetchContactData downloads the key=value text and gives it to ApplyContactData, which fills
 * Info. GFetched is set only after both succeed, so a failure is followed by a new try on the next
 * call.
 */
#include "Info.h"

#include "LXOnlineUpdate.h"
#include "LXUtil.h"
#include "LxIndy.h"
#include "Proxy.h"

#include <QRegularExpression>

namespace {
bool GFetched = false;
}

TLxMakerInfo TLxMakerInfo::Arkwell(const QString& ServerUrl)
{
    TLxMakerInfo i;
    const QString base = ServerUrl.isEmpty() ? ArkwellServerUrl() : ServerUrl;
    // The paths bring their own slash, so the base must end without one; the last two pages hang
    // on Homepage and ignore ServerUrl.
    i.ContactDataUrl = base + QStringLiteral("/contact.ini");
    i.FeedbackUrl = base + QStringLiteral("/feedback.php?prog=%s");
    i.FernwartungUrl = base + QStringLiteral("/fernwartung.htm");
    i.FernwartungToolUrl = base + QStringLiteral("/tv");
    i.ContactPageUrl = i.Homepage + QStringLiteral("/kontakt");
    i.ServicesPageUrl = i.Homepage + QStringLiteral("/dienstleistungen");
    return i;
}

void ApplyContactData(TLxMakerInfo& Info, const QString& Text)
{
    QString street, city, country, phone, fax;
    // "\r\n" stands first so that a Windows line end counts as one break, not two.
    for (const QString& line : Text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        QString key, value;
        SplitKeyValue(line, key, value, QStringLiteral("="));
        key = key.trimmed();
        value = LxCapText(value.trimmed(), LxServerTextMax);
        if (key.compare(QLatin1String("Street"), Qt::CaseInsensitive) == 0)
            street = value;
        else if (key.compare(QLatin1String("City"), Qt::CaseInsensitive) == 0)
            city = value;
        else if (key.compare(QLatin1String("Country"), Qt::CaseInsensitive) == 0)
            country = value;
        else if (key.compare(QLatin1String("Phone"), Qt::CaseInsensitive) == 0)
            phone = value;
        else if (key.compare(QLatin1String("Fax"), Qt::CaseInsensitive) == 0)
            fax = value;
    }
    // Replaced on each call, always with three entries; a key the text lacks leaves an empty one.
    // Of a repeated key the last value wins.
    Info.Address = QStringList { street, city, country };
    if (Info.TelFax.isEmpty())
        Info.TelFax = QStringLiteral("Tel: ") + phone + QLatin1Char('\n') + QStringLiteral("Fax: ") + fax;
}

bool FetchContactData(TLxMakerInfo& Info)
{
    // Without an address it returns at once and leaves Info as it is, with no fallback line.
    if (GFetched || Info.ContactDataUrl.isEmpty())
        return GFetched;
    try {
        TBusyCursorGuard busy;
        auto http = CreateLxHttpClient();
        InitSSL(*http);
        ApplyProxySettings(*http, GetProxySettings(Info.VendorID, Info.ProductID));
        const QByteArray data = http->Get(Info.ContactDataUrl, LxHttpSmallFileLimit);
        ApplyContactData(Info, QString::fromUtf8(data));
        GFetched = true;
    } catch (const std::exception&) {
        Info.Address = QStringList { LxAddressFallback };
    }
    return GFetched;
}

void ResetContactData() { GFetched = false; }
