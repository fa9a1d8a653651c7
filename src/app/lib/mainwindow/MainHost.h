#pragma once
// What the main window offers the services around it (the update check,
// the side dialogs): they reach the window through this interface and do
// not include the window's class, which includes them.

class QWidget;
class TSettings;

class TMainWindowHost {
public:
    // The window the services' dialogs belong to.
    virtual QWidget* HostWindow() = 0;
    virtual const TSettings& HostSettings() const = 0;

protected:
    ~TMainWindowHost() = default;
};
