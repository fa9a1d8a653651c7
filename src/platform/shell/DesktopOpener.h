#pragma once
// Opening addresses, documents and folders on a Linux desktop: the
// desktop's opener program ("xdg-open", else "gio open") is run by us and
// its exit status awaited, so that a missing browser or an unknown file type
// is reported instead of passing for success. The wait is bounded: an
// opener still running after it has started the opened program in its own
// foreground (xdg-open does that on desktops it does not know), which counts
// as opened; it is left running.

#include "shell/Shell.h"

#include <QList>
#include <QStringList>

class TDesktopShell : public TProcessShell {
public:
    TDesktopShell();

    bool OpenUrl(const QUrl& Url) override;
    QString OpenError() const override { return FError; }

    // The openers tried in order: a program (a name on the search path or a
    // full path) and its first arguments; the address is appended. The first
    // one that exists is run, the others are not tried after it.
    QList<QStringList> Openers;
    // How long the opener's exit is awaited (milliseconds).
    int WaitMs = 10000;

    static QList<QStringList> DefaultOpeners();

private:
    QString FError;
};
