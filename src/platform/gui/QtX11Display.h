#pragma once
// Lends Qt's X connection (X11 and XWayland) to the X11 back ends for as
// long as it lives, so that the program keeps a single connection to the X
// server. Make it once the application object exists and before the back
// ends; it ends before the application object does.

class TQtX11Display {
public:
    TQtX11Display();
    ~TQtX11Display();
    TQtX11Display(const TQtX11Display&) = delete;
    TQtX11Display& operator=(const TQtX11Display&) = delete;

private:
    bool FLent = false;
};
