/*
 * Opens a URL through the desktop shell on Unix other than macOS, elsewhere through Qt.
 */
#include "gui/QtShell.h"

#include <QDesktopServices>

bool TQtShell::OpenUrl(const QUrl& Url)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return TDesktopShell::OpenUrl(Url);
#else
    return Url.isValid() && QDesktopServices::openUrl(Url);
#endif
}
