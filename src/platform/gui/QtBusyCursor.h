#pragma once
// The busy cursor as the application's override cursor.

#include "BusyCursor.h"

class TQtBusyCursor final : public IBusyCursor {
public:
    ~TQtBusyCursor() override;
    void SetBusy(bool Busy) override;

private:
    bool FShown = false;
};
