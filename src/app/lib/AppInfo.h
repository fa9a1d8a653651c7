#pragma once
// The program's names: product, version, maker, single-instance name.

#include <QString>

inline const QString MvdProductName = QStringLiteral("Movendo");
inline const QString MvdVersion = QStringLiteral("4.0");
// The application-and-version text: caption, hint and crash reports.
inline const QString MvdAppAndVer = MvdProductName + QLatin1Char(' ') + MvdVersion;
inline const QString MvdVendorID = QStringLiteral("Arkwell");
inline const QString MvdUniqueAppName = QStringLiteral("ArkwellMovendo");
