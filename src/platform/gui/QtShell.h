#pragma once
// Opens documents, folders and web addresses with the desktop's default
// program and starts programs like TProcessShell. On Linux the desktop's
// opener is run and its exit status awaited (TDesktopShell); elsewhere the
// widget library's desktop services open them.

#include "shell/DesktopOpener.h"

class TQtShell final : public TDesktopShell {
public:
    bool OpenUrl(const QUrl& Url) override;
};
