#pragma once
// Opening documents, folders and web addresses with the desktop's default
// program, and starting programs. The default implementation starts
// programs but cannot open documents (that needs the desktop integration of
// the widget library, installed by the program at start); tests install a
// fake that records the calls.

#include <QString>
#include <QStringList>
#include <QUrl>

class IShell {
public:
    virtual ~IShell() = default;
    // Opens Url (a web address or a local file or folder) with its default
    // program; false when nothing could open it.
    virtual bool OpenUrl(const QUrl& Url) = 0;
    // Why the last OpenUrl failed, in German; empty when nothing is known.
    virtual QString OpenError() const { return QString(); }
    // Starts Program with Arguments in WorkDir without waiting; no shell is
    // involved.
    virtual bool StartDetached(const QString& Program, const QStringList& Arguments, const QString& WorkDir) = 0;
};

// Starts programs with QProcess; opens nothing.
class TProcessShell : public IShell {
public:
    bool OpenUrl(const QUrl& Url) override;
    bool StartDetached(const QString& Program, const QStringList& Arguments, const QString& WorkDir) override;
};

IShell& Shell();
void SetShell(IShell* shell); // nullptr restores TProcessShell
