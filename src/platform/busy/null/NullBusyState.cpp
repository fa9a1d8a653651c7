/*
 * Supplies a busy state that answers false on every call and keeps no data of its own.
 */
#include "busy/BusyState.h"

namespace {

class TNullBusyState final : public IBusyState {
public:
    bool Busy() override { return false; }
    QString Name() const override { return QStringLiteral("null"); }
};

} // namespace

std::unique_ptr<IBusyState> CreateNullBusyState() { return std::make_unique<TNullBusyState>(); }
