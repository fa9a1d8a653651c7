#pragma once
// GNOME's do-not-disturb is its setting "show-banners" of
// "org.gnome.desktop.notifications": false while it is on. The settings
// library is loaded only when this back end is tried.

#include "busy/BusyState.h"

#include <QString>

#include <memory>

// One boolean key of the desktop's settings, through the settings library
// of GLib (loaded at run time, so the program does not link it).
class TGioBoolSetting {
public:
    // nullptr when the library, the schema or the key is missing.
    static std::unique_ptr<TGioBoolSetting> Open(const QString& Schema, const QString& Key);
    ~TGioBoolSetting();
    TGioBoolSetting(const TGioBoolSetting&) = delete;
    TGioBoolSetting& operator=(const TGioBoolSetting&) = delete;

    bool Get() const;
    bool Set(bool Value);

    struct TApi; // the library's functions

private:
    TGioBoolSetting() = default;
    const TApi* FApi = nullptr;
    void* FSettings = nullptr;
    QByteArray FKey;
};

// The back end; OnlyOnGnome: nullptr unless the session is a GNOME one.
std::unique_ptr<IBusyState> CreateGnomeDoNotDisturb(bool OnlyOnGnome);
