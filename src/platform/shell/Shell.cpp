/*
 * Keeps the shell in use in gShell, which is never null: it starts as, and falls back to,
 * gDefault.
 */
#include "shell/Shell.h"

#include <QProcess>

bool TProcessShell::OpenUrl(const QUrl&) { return false; }

bool TProcessShell::StartDetached(const QString& Program, const QStringList& Arguments, const QString& WorkDir)
{
    return QProcess::startDetached(Program, Arguments, WorkDir);
}

namespace {
TProcessShell gDefault;
IShell* gShell = &gDefault;
} // namespace

IShell& Shell() { return *gShell; }

// The caller keeps ownership of shell.
void SetShell(IShell* shell) { gShell = shell ? shell : &gDefault; }
