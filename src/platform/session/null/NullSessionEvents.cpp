/*
 * Emits no signal itself, so listeners can connect to it and simply hear nothing.
 */
#include "session/SessionEvents.h"

namespace {

class TNullSessionEvents final : public ISessionEvents {
public:
    QString Name() const override { return QStringLiteral("null"); }
};

} // namespace

std::unique_ptr<ISessionEvents> CreateNullSessionEvents() { return std::make_unique<TNullSessionEvents>(); }
