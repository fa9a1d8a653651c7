#pragma once
// Where the busy (hourglass) cursor is shown. Library code switches it
// through this sink; the program installs the widget implementation, and
// without one nothing is shown.

class IBusyCursor {
public:
    virtual ~IBusyCursor() = default;
    virtual void SetBusy(bool Busy) = 0;
};

IBusyCursor& BusyCursorSink();
void SetBusyCursorSink(IBusyCursor* sink); // nullptr: nothing is shown
