#pragma once
// Starting Movendo with the desktop session: an XDG autostart entry in the
// user's "autostart" folder. The package installs none, so nothing starts
// with the session until the user asks for it.

#include <QString>
#include <QStringList>

class TCustomIniFile;

class TAutostart {
public:
    // The entry's file name (the desktop entry's name as installed).
    static inline const QString EntryName = QStringLiteral("de.arkwell.Movendo.desktop");
    // The key in section "Settings" of Settings.ini that switches it at start.
    static inline const QString IniKey = QStringLiteral("Autostart");

    // UserConfigDir: the user's configuration folder ($XDG_CONFIG_HOME);
    // SystemConfigDirs: the system's ($XDG_CONFIG_DIRS), where an
    // administrator may have put an entry for everyone. Empty: the
    // system's own. Program: what the entry starts; empty: this program.
    explicit TAutostart(QString UserConfigDir = QString(), QStringList SystemConfigDirs = QStringList(),
        QString Program = QString());

    // The entry that applies: the user's, else the first of the system's;
    // it starts the program unless it is hidden or switched off.
    bool IsEnabled() const;
    // Writes or removes the user's entry (a system entry is overridden with a
    // hidden one). False when that failed; ErrorText() says why, in German.
    bool SetEnabled(bool On);
    QString ErrorText() const { return FErrorText; }

    // At start: the key IniKey, when present, switches the entry; a missing
    // key leaves the entry as it is. False when switching failed.
    bool ApplyFromIni(TCustomIniFile& Ini);

    // The user's entry file.
    QString UserEntryPath() const;
    // The "Exec" value that starts Program: its bare name when the search
    // path finds that very program, else its quoted path. Empty when the
    // path cannot be written in an entry (a line break in it).
    static QString ExecValue(const QString& Program);

private:
    QString FUserConfigDir;
    QStringList FSystemConfigDirs;
    QString FProgram;
    QString FErrorText;
};
