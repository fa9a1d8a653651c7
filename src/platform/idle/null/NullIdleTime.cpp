/*
 * Answers a constant 0 and has Measures() return false, by which a caller can tell this from real
 * recent input.
 */
#include "idle/IdleTime.h"

namespace {

class TNullIdleTime final : public IIdleTime {
public:
    qint64 IdleMSecs() override { return 0; }
    QString Name() const override { return QStringLiteral("null"); }
    bool Measures() const override { return false; }
};

} // namespace

std::unique_ptr<IIdleTime> CreateNullIdleTime() { return std::make_unique<TNullIdleTime>(); }
