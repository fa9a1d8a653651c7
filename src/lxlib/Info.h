#pragma once
// The maker's contact data and its other values (settings of the program
// identity), and the contact data fetched from the maker's server once per
// run for the about box.

#include <QString>
#include <QStringList>

struct TLxMakerInfo {
    QString Caption; // the about box's caption; empty: "Info über..."
    QString ProductName = QStringLiteral("Movendo");
    QString ProductID = QStringLiteral("MVD");
    QString Version = QStringLiteral("4.0");
    QString VendorID = QStringLiteral("Arkwell");
    QString Company = QStringLiteral("Arkwell Software GmbH");
    QString Company2 = QStringLiteral("Software für gesundes Arbeiten");
    QStringList Address; // filled from the contact data
    QString TelFax; // telephone and fax lines; filled from the contact data when empty
    QString Homepage = QStringLiteral("https://www.arkwell-software.de");
    QString EMail = QStringLiteral("info@arkwell-software.de");
    QString RightsYears = QStringLiteral("2009-2026");
    QString RightsHolder = QStringLiteral("Arkwell Software GmbH");
    QString Comment1;
    QString Comment2;
    QString Imprint = QStringLiteral("Arkwell Software GmbH, Geschäftsführer: Jonas Arkwell, Amtsgericht Freiburg "
                                     "HRB 712345, USt-IdNr. DE298765432");
    // On the maker's server (all HTTPS).
    QString ContactDataUrl;
    QString FeedbackUrl; // "%s": the product id in lower case
    QString FernwartungUrl;
    QString FernwartungToolUrl;
    QString ContactPageUrl;
    QString ServicesPageUrl;

    // The values of the maker Arkwell on its server ServerUrl.
    static TLxMakerInfo Arkwell(const QString& ServerUrl);
};

inline const QString LxAddressFallback = QStringLiteral("Unsere Anschrift finden Sie auf unserer Internetseite:");

// Fetches the contact data into Info, at most once per run with success:
// the address lines, and the telephone and fax lines while these are empty.
// On failure the address is the fallback line and the next call tries
// again. True when the data is there.
bool FetchContactData(TLxMakerInfo& Info);
// Parses the contact-data file's text into Info (no limit on the lines
// read; the text is limited by the transfer).
void ApplyContactData(TLxMakerInfo& Info, const QString& Text);
// Forgets an earlier success (tests).
void ResetContactData();
