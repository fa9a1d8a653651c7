#include "gui/QtShell.h"

#include <QDesktopServices>

bool TQtShell::OpenUrl(const QUrl& Url) { return Url.isValid() && QDesktopServices::openUrl(Url); }
