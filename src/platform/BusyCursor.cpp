/*
 * Keeps the current busy cursor sink; without one, calls go to a sink that does nothing.
 */
#include "BusyCursor.h"

namespace {

class TNullBusyCursor final : public IBusyCursor {
public:
    void SetBusy(bool) override { }
};

TNullBusyCursor gNull;
IBusyCursor* gSink = &gNull;

} // namespace

IBusyCursor& BusyCursorSink() { return *gSink; }

// The pointer is kept but not owned, so reset it with null before the sink is destroyed.
void SetBusyCursorSink(IBusyCursor* sink) { gSink = sink ? sink : &gNull; }
