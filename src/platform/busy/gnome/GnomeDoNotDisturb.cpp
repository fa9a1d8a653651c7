/*
 * Reads a boolean desktop setting through GLib's settings library, loaded at run time, and reports
 * busy while notification banners are switched off. Api() resolves the functions once, Open()
 * checks schema and key before it makes a settings object, and the back end keeps that object and
 * reads it at each Busy(). A piece that is not there ends in nullptr, which the factory passes on.
 */
#include "busy/gnome/GnomeDoNotDisturb.h"

#include <QLibrary>

// Function pointers with void* for the library's objects, so no GLib header is needed. The
// signatures must match the library's by hand; its gboolean is an int.
struct TGioBoolSetting::TApi {
    void* (*SchemaSourceGetDefault)() = nullptr;
    void* (*SchemaSourceLookup)(void*, const char*, int) = nullptr;
    int (*SchemaHasKey)(void*, const char*) = nullptr;
    void (*SchemaUnref)(void*) = nullptr;
    void* (*SettingsNew)(const char*) = nullptr;
    int (*GetBoolean)(void*, const char*) = nullptr;
    int (*SetBoolean)(void*, const char*, int) = nullptr;
    void (*Sync)() = nullptr;
    void (*ObjectUnref)(void*) = nullptr;
    bool Loaded = false;
};

namespace {

// F is deduced from the member passed in, so the symbol is cast to the type declared in TApi.
template <class F> bool Resolve(QLibrary& Lib, const char* Name, F& Func)
{
    Func = reinterpret_cast<F>(Lib.resolve(Name));
    return Func != nullptr;
}

// The library's functions, resolved once; nullptr when it is not there.
const TGioBoolSetting::TApi* Api()
{
    // Set up at the first call and kept, also when loading fails, so a library that is not there
    // is not looked for again.
    static TGioBoolSetting::TApi api = [] {
        TGioBoolSetting::TApi a;
        static QLibrary lib(QStringLiteral("gio-2.0"), 0);
        if (!lib.load())
            return a;
        // Loaded becomes true only when all the names were found, so users of Api() need not test
        // single pointers.
        a.Loaded = Resolve(lib, "g_settings_schema_source_get_default", a.SchemaSourceGetDefault)
            && Resolve(lib, "g_settings_schema_source_lookup", a.SchemaSourceLookup)
            && Resolve(lib, "g_settings_schema_has_key", a.SchemaHasKey)
            && Resolve(lib, "g_settings_schema_unref", a.SchemaUnref)
            && Resolve(lib, "g_settings_new", a.SettingsNew) && Resolve(lib, "g_settings_get_boolean", a.GetBoolean)
            && Resolve(lib, "g_settings_set_boolean", a.SetBoolean) && Resolve(lib, "g_settings_sync", a.Sync)
            && Resolve(lib, "g_object_unref", a.ObjectUnref);
        return a;
    }();
    return api.Loaded ? &api : nullptr;
}
} // namespace

std::unique_ptr<TGioBoolSetting> TGioBoolSetting::Open(const QString& Schema, const QString& Key)
{
    const TApi* api = Api();
    if (!api)
        return nullptr;
    // Without the schema the library would end the program: look first.
    void* source = api->SchemaSourceGetDefault();
    if (!source)
        return nullptr;
    const QByteArray schemaId = Schema.toUtf8();
    // The 1 makes the lookup search parent sources too. The schema found is a reference that must
    // be released, unlike the default source, which is borrowed.
    void* schema = api->SchemaSourceLookup(source, schemaId.constData(), 1);
    if (!schema)
        return nullptr;
    const QByteArray key = Key.toUtf8();
    // GLib ends the program when a key is read that the schema lacks, so it is tested before any
    // Get(). The schema is released before either way out.
    const bool hasKey = api->SchemaHasKey(schema, key.constData()) != 0;
    api->SchemaUnref(schema);
    if (!hasKey)
        return nullptr;
    // make_unique cannot reach the private constructor. If SettingsNew gives null, the destructor
    // finds FSettings null and releases nothing.
    std::unique_ptr<TGioBoolSetting> s(new TGioBoolSetting);
    s->FApi = api;
    s->FKey = key;
    s->FSettings = api->SettingsNew(schemaId.constData());
    if (!s->FSettings)
        return nullptr;
    return s;
}

TGioBoolSetting::~TGioBoolSetting()
{
    if (FSettings)
        FApi->ObjectUnref(FSettings);
}

bool TGioBoolSetting::Get() const { return FApi->GetBoolean(FSettings, FKey.constData()) != 0; }

bool TGioBoolSetting::Set(bool Value)
{
    const bool ok = FApi->SetBoolean(FSettings, FKey.constData(), Value ? 1 : 0) != 0;
    // GLib writes settings asynchronously; this waits for pending writes. The value returned is
    // that of SetBoolean alone.
    FApi->Sync();
    return ok;
}

namespace {

class TGnomeDoNotDisturb final : public IBusyState {
public:
    explicit TGnomeDoNotDisturb(std::unique_ptr<TGioBoolSetting> ShowBanners)
        : FShowBanners(std::move(ShowBanners))
    {
    }
    bool Busy() override { return !FShowBanners->Get(); }
    QString Name() const override { return QStringLiteral("gnome"); }

private:
    std::unique_ptr<TGioBoolSetting> FShowBanners;
};

bool GnomeSession()
{
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    // The variable is a list separated by colons: "ubuntu:GNOME" matches by its second entry,
    // while "GNOME-Flashback" alone does not, as whole entries are compared.
    return desktop.split(QLatin1Char(':')).contains(QStringLiteral("GNOME"), Qt::CaseInsensitive);
}

} // namespace

std::unique_ptr<IBusyState> CreateGnomeDoNotDisturb(bool OnlyOnGnome)
{
    if (OnlyOnGnome && !GnomeSession())
        return nullptr;
    auto banners = TGioBoolSetting::Open(QStringLiteral("org.gnome.desktop.notifications"), QStringLiteral("show-banners"));
    if (!banners)
        return nullptr;
    return std::make_unique<TGnomeDoNotDisturb>(std::move(banners));
}

std::unique_ptr<IBusyState> CreateGnomeDoNotDisturb() { return CreateGnomeDoNotDisturb(true); }
