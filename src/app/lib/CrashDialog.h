#pragma once
// The crash dialog as a Qt message box: what happened, where the report is
// saved, the report itself behind "Details", and the three ways on.

#include "LxMadExcept.h"

class TQtCrashDialog final : public ICrashDialog {
public:
    TCrashAction Execute(
        const QString& Message, const QString& Report, const QString& ReportFolder, bool CanContinue) override;
};
