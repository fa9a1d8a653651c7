#pragma once
// Opens documents, folders and web addresses with the desktop's default
// program (QDesktopServices); starts programs like TProcessShell.

#include "shell/Shell.h"

class TQtShell final : public TProcessShell {
public:
    bool OpenUrl(const QUrl& Url) override;
};
