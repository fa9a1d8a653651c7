/*
 * Tracks whether another program records sound, by running the PulseAudio client library on Qt's
 * event loop. The Io, Time and Defer functions fill the library's main loop table, so its
 * callbacks arrive from Qt's notifiers and timers. Once the context is ready, the code subscribes
 * to changes, lists the sources and after them the recording streams; the finished count becomes
 * the flag that Busy returns. A change event starts the listing again, or marks it for a repeat
 * while one is running. A lost connection clears the flag and is tried again after growing pauses.
 */
#include "busy/pulse/PulseMicrophone.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop-api.h>
#include <pulse/proplist.h>
#include <pulse/subscribe.h>

#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------
// The library's main loop interface on Qt's event loop: file descriptors
// through socket notifiers, time and deferred events through timers.

struct pa_io_event {
    pa_mainloop_api* Api = nullptr;
    int Fd = -1;
    pa_io_event_cb_t Callback = nullptr;
    pa_io_event_destroy_cb_t Destroy = nullptr;
    void* UserData = nullptr;
    // Both notifiers exist as long as the event does; a change of the wanted events only switches
    // them on or off.
    QSocketNotifier* Read = nullptr;
    QSocketNotifier* Write = nullptr;
};

struct pa_time_event {
    pa_mainloop_api* Api = nullptr;
    pa_time_event_cb_t Callback = nullptr;
    pa_time_event_destroy_cb_t Destroy = nullptr;
    void* UserData = nullptr;
    // Kept as given, clock bit included, because the callback is handed a pointer to it.
    timeval When {};
    QTimer* Timer = nullptr;
};

struct pa_defer_event {
    pa_mainloop_api* Api = nullptr;
    pa_defer_event_cb_t Callback = nullptr;
    pa_defer_event_destroy_cb_t Destroy = nullptr;
    void* UserData = nullptr;
    QTimer* Timer = nullptr;
};

namespace {

// The library marks a time of its monotonic clock with this bit in the
// microseconds; other times are of the time of day.
constexpr suseconds_t RtClockBit = suseconds_t(1) << 30;

// Milliseconds from now until When, on whichever clock When belongs to. The flag bit, 2^30, lies
// above the largest microsecond value, 999999, so it can be told apart and must be removed before
// the subtraction.
qint64 MsUntil(const timeval& When)
{
    timeval tv = When;
    timespec now {};
    if (tv.tv_usec & RtClockBit) {
        tv.tv_usec &= ~RtClockBit;
        clock_gettime(CLOCK_MONOTONIC, &now);
    } else {
        clock_gettime(CLOCK_REALTIME, &now);
    }
    const qint64 us = (qint64(tv.tv_sec) - now.tv_sec) * 1000000 + (qint64(tv.tv_usec) - now.tv_nsec / 1000);
    // Rounds up so that a timer does not fire before its time: 1500 us gives 2499 / 1000 = 2 ms. A
    // time already past gives 0, and the upper bound of one day, 86400000 ms, fits the int that
    // QTimer takes.
    return std::clamp<qint64>((us + 999) / 1000, 0, 24LL * 3600 * 1000);
}

pa_io_event* IoNew(pa_mainloop_api* Api, int Fd, pa_io_event_flags_t Events, pa_io_event_cb_t Callback, void* UserData)
{
    auto* e = new pa_io_event;
    e->Api = Api;
    e->Fd = Fd;
    e->Callback = Callback;
    e->UserData = UserData;
    e->Read = new QSocketNotifier(Fd, QSocketNotifier::Read);
    e->Write = new QSocketNotifier(Fd, QSocketNotifier::Write);
    // The callback may free the event, so nothing here may touch e once it returns.
    QObject::connect(e->Read, &QSocketNotifier::activated, e->Read,
        [e] { e->Callback(e->Api, e, e->Fd, PA_IO_EVENT_INPUT, e->UserData); });
    QObject::connect(e->Write, &QSocketNotifier::activated, e->Write,
        [e] { e->Callback(e->Api, e, e->Fd, PA_IO_EVENT_OUTPUT, e->UserData); });
    // Qt has no notifier for hangup or error. The read notifier covers them, and the callback is
    // told of input.
    e->Read->setEnabled(Events & (PA_IO_EVENT_INPUT | PA_IO_EVENT_HANGUP | PA_IO_EVENT_ERROR));
    e->Write->setEnabled(Events & PA_IO_EVENT_OUTPUT);
    return e;
}

void IoEnable(pa_io_event* e, pa_io_event_flags_t Events)
{
    e->Read->setEnabled(Events & (PA_IO_EVENT_INPUT | PA_IO_EVENT_HANGUP | PA_IO_EVENT_ERROR));
    e->Write->setEnabled(Events & PA_IO_EVENT_OUTPUT);
}

void IoFree(pa_io_event* e)
{
    // May come from inside the event's own callback: the notifiers go
    // when control is back in the event loop.
    e->Read->setEnabled(false);
    e->Write->setEnabled(false);
    e->Read->deleteLater();
    e->Write->deleteLater();
    // Runs before the delete, because the destroy callback is still given the event. The notifiers
    // outlive e until the loop deletes them, and their lambdas hold a bare pointer to it, so they
    // had to be disabled first.
    if (e->Destroy)
        e->Destroy(e->Api, e, e->UserData);
    delete e;
}

void IoSetDestroy(pa_io_event* e, pa_io_event_destroy_cb_t Destroy) { e->Destroy = Destroy; }

// Arms the timer for a new time, or leaves it stopped when When is null. TimeNew goes through here
// too, so a time event may start out unarmed.
void TimeRestart(pa_time_event* e, const timeval* When)
{
    e->Timer->stop();
    if (!When)
        return;
    e->When = *When;
    e->Timer->start(int(MsUntil(e->When)));
}

pa_time_event* TimeNew(pa_mainloop_api* Api, const timeval* When, pa_time_event_cb_t Callback, void* UserData)
{
    auto* e = new pa_time_event;
    e->Api = Api;
    e->Callback = Callback;
    e->UserData = UserData;
    e->Timer = new QTimer;
    // Fires once for each arming; to be called again the library has to restart the event with a
    // new time.
    e->Timer->setSingleShot(true);
    QObject::connect(e->Timer, &QTimer::timeout, e->Timer, [e] { e->Callback(e->Api, e, &e->When, e->UserData); });
    TimeRestart(e, When);
    return e;
}

void TimeFree(pa_time_event* e)
{
    // Stopped at once, since the timer itself lives on until the loop deletes it and its lambda
    // would use the freed event.
    e->Timer->stop();
    e->Timer->deleteLater();
    if (e->Destroy)
        e->Destroy(e->Api, e, e->UserData);
    delete e;
}

void TimeSetDestroy(pa_time_event* e, pa_time_event_destroy_cb_t Destroy) { e->Destroy = Destroy; }

pa_defer_event* DeferNew(pa_mainloop_api* Api, pa_defer_event_cb_t Callback, void* UserData)
{
    auto* e = new pa_defer_event;
    e->Api = Api;
    e->Callback = Callback;
    e->UserData = UserData;
    e->Timer = new QTimer;
    e->Timer->setInterval(0); // again at every pass of the loop while enabled
    QObject::connect(e->Timer, &QTimer::timeout, e->Timer, [e] { e->Callback(e->Api, e, e->UserData); });
    // A deferred event starts out enabled and repeats until DeferEnable turns it off or it is
    // freed.
    e->Timer->start();
    return e;
}

void DeferEnable(pa_defer_event* e, int Enable)
{
    if (Enable)
        e->Timer->start();
    else
        e->Timer->stop();
}

void DeferFree(pa_defer_event* e)
{
    e->Timer->stop();
    e->Timer->deleteLater();
    if (e->Destroy)
        e->Destroy(e->Api, e, e->UserData);
    delete e;
}

void DeferSetDestroy(pa_defer_event* e, pa_defer_event_destroy_cb_t Destroy) { e->Destroy = Destroy; }

// The event loop belongs to the application, so a request of the library to end it is ignored.
void Quit(pa_mainloop_api*, int) { }

// ---------------------------------------------------------------------------
// The client library, loaded at run time.

struct TPulseApi {
    // The types come from the library's headers through decltype, which needs the declarations but
    // no linking against the library.
    decltype(&pa_context_new) ContextNew = nullptr;
    decltype(&pa_context_unref) ContextUnref = nullptr;
    decltype(&pa_context_connect) ContextConnect = nullptr;
    decltype(&pa_context_disconnect) ContextDisconnect = nullptr;
    decltype(&pa_context_get_state) ContextGetState = nullptr;
    decltype(&pa_context_set_state_callback) ContextSetStateCallback = nullptr;
    decltype(&pa_context_set_subscribe_callback) ContextSetSubscribeCallback = nullptr;
    decltype(&pa_context_subscribe) ContextSubscribe = nullptr;
    decltype(&pa_context_get_source_info_list) GetSourceInfoList = nullptr;
    decltype(&pa_context_get_source_output_info_list) GetSourceOutputInfoList = nullptr;
    decltype(&pa_operation_unref) OperationUnref = nullptr;
    decltype(&pa_proplist_gets) ProplistGets = nullptr;
    bool Loaded = false;
};

template <class F> bool Resolve(QLibrary& Lib, const char* Name, F& Func)
{
    Func = reinterpret_cast<F>(Lib.resolve(Name));
    return Func != nullptr;
}

// Loads the library on the first call and keeps the outcome, a failure included, for the rest of
// the run. One missing function is enough to make the result nullptr, so callers never meet a
// half-filled table.
const TPulseApi* Api()
{
    static TPulseApi api = [] {
        TPulseApi a;
        // The 0 is the library's major version: on Linux this asks for libpulse.so.0.
        static QLibrary lib(QStringLiteral("pulse"), 0);
        if (!lib.load())
            return a;
        a.Loaded = Resolve(lib, "pa_context_new", a.ContextNew) && Resolve(lib, "pa_context_unref", a.ContextUnref)
            && Resolve(lib, "pa_context_connect", a.ContextConnect)
            && Resolve(lib, "pa_context_disconnect", a.ContextDisconnect)
            && Resolve(lib, "pa_context_get_state", a.ContextGetState)
            && Resolve(lib, "pa_context_set_state_callback", a.ContextSetStateCallback)
            && Resolve(lib, "pa_context_set_subscribe_callback", a.ContextSetSubscribeCallback)
            && Resolve(lib, "pa_context_subscribe", a.ContextSubscribe)
            && Resolve(lib, "pa_context_get_source_info_list", a.GetSourceInfoList)
            && Resolve(lib, "pa_context_get_source_output_info_list", a.GetSourceOutputInfoList)
            && Resolve(lib, "pa_operation_unref", a.OperationUnref) && Resolve(lib, "pa_proplist_gets", a.ProplistGets);
        return a;
    }();
    return api.Loaded ? &api : nullptr;
}

constexpr int FirstRetryMs = 5000;
constexpr int LastRetryMs = 10 * 60 * 1000;

// The connection to the sound server and the last known answer. The library's callbacks come from
// the event loop of the thread that made the object, so the fields are used without a lock.
class TPulseMicrophone final : public QObject, public IBusyState {
public:
    TPulseMicrophone(const TPulseApi& Api, const QString& Server)
        : FApi(Api)
        , FServer(Server.toUtf8())
    {
        // The table has to be complete before Connect, as the library creates its events through
        // it.
        FLoop.userdata = this;
        FLoop.io_new = &IoNew;
        FLoop.io_enable = &IoEnable;
        FLoop.io_free = &IoFree;
        FLoop.io_set_destroy = &IoSetDestroy;
        FLoop.time_new = &TimeNew;
        FLoop.time_restart = &TimeRestart;
        FLoop.time_free = &TimeFree;
        FLoop.time_set_destroy = &TimeSetDestroy;
        FLoop.defer_new = &DeferNew;
        FLoop.defer_enable = &DeferEnable;
        FLoop.defer_free = &DeferFree;
        FLoop.defer_set_destroy = &DeferSetDestroy;
        FLoop.quit = &Quit;
        FRetry.setSingleShot(true);
        connect(&FRetry, &QTimer::timeout, this, &TPulseMicrophone::Connect);
        Connect();
    }
    // Drop runs while FLoop still exists, because disconnecting frees the library's events through
    // that table.
    ~TPulseMicrophone() override { Drop(); }

    // Returns the result of the last finished listing without asking the server; false until the
    // first one is through.
    bool Busy() override { return FRecording; }
    QString Name() const override { return QStringLiteral("pulse"); }

private:
    // Starts a fresh attempt and returns before the connection stands; StateChanged reports how it
    // went. An immediate failure goes to Retry.
    void Connect()
    {
        Drop();
        FContext = FApi.ContextNew(&FLoop, "Movendo");
        if (!FContext)
            return Retry();
        FApi.ContextSetStateCallback(FContext, &StateChanged, this);
        FApi.ContextSetSubscribeCallback(FContext, &Event, this);
        // Never start a server: only one that runs is asked.
        if (FApi.ContextConnect(
                FContext, FServer.isEmpty() ? nullptr : FServer.constData(), PA_CONTEXT_NOAUTOSPAWN, nullptr)
            < 0)
            Retry();
    }

    void Drop()
    {
        if (!FContext)
            return;
        pa_context* c = FContext;
        // Cleared first, so that a callback arriving during the teardown no longer matches
        // FContext and returns. Taking the callbacks off also keeps our own disconnect from being
        // seen as a lost server and starting a retry.
        FContext = nullptr;
        FApi.ContextSetStateCallback(c, nullptr, nullptr);
        FApi.ContextSetSubscribeCallback(c, nullptr, nullptr);
        FApi.ContextDisconnect(c);
        FApi.ContextUnref(c);
        // Without a server nothing is known to record, and a listing cut off here must not block
        // the first one on the next connection.
        FRecording = false;
        FListing = FDirty = false;
    }

    void Retry()
    {
        Drop();
        FRetry.start(FRetryMs);
        // The pauses run 5, 10, 20, 40, 80, 160 and 320 seconds; the next doubling, 640, is cut to
        // 600 and stays there.
        FRetryMs = std::min(FRetryMs * 2, LastRetryMs);
    }

    static void StateChanged(pa_context* c, void* Self)
    {
        auto* self = static_cast<TPulseMicrophone*>(Self);
        if (c != self->FContext)
            return;
        switch (self->FApi.ContextGetState(c)) {
        case PA_CONTEXT_READY: {
            // The connection stands, so the next outage starts again with the short pause.
            self->FRetryMs = FirstRetryMs;
            const auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT);
            // Subscribed before listing, so that a change in between is still reported. Releasing
            // the operation only gives up our reference; the request goes on.
            if (pa_operation* op = self->FApi.ContextSubscribe(c, mask, nullptr, nullptr))
                self->FApi.OperationUnref(op);
            self->List();
            break;
        }
        // The timer is tied to self and does not fire if the object is gone by then.
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            // Dropped from the event loop: the library is still inside
            // this callback.
            QTimer::singleShot(0, self, [self] { self->Retry(); });
            break;
        default:
            break;
        }
    }

    // Which stream changed, and how, does not matter here: every event leads to a full listing.
    static void Event(pa_context* c, pa_subscription_event_type_t, uint32_t, void* Self)
    {
        auto* self = static_cast<TPulseMicrophone*>(Self);
        if (c == self->FContext)
            self->List();
    }

    // Lists the sources (to know the monitors), then the recordings. A
    // change while a listing runs is listed again after it.
    void List()
    {
        // However many events arrive during one listing, they lead to a single repeat. A second
        // listing alongside the first would mix up FMonitors and FCount.
        if (FListing) {
            FDirty = true;
            return;
        }
        FListing = true;
        FDirty = false;
        FMonitors.clear();
        // Only the working count is reset; FRecording keeps the old answer until the new listing
        // is complete, so Busy does not drop to false in between.
        FCount = 0;
        if (pa_operation* op = FApi.GetSourceInfoList(FContext, &SourceInfo, this))
            FApi.OperationUnref(op);
        else
            FListing = false;
    }

    // Called once for each source with End 0, then once more with End above 0, or below 0 on an
    // error.
    static void SourceInfo(pa_context* c, const pa_source_info* Info, int End, void* Self)
    {
        auto* self = static_cast<TPulseMicrophone*>(Self);
        if (c != self->FContext)
            return;
        if (End < 0) { // the listing failed
            self->FListing = false;
            return;
        }
        if (!End) {
            if (Info && Info->monitor_of_sink != PA_INVALID_INDEX)
                self->FMonitors.insert(Info->index);
            return;
        }
        // The recordings are asked for only now, because Counts needs the full set of monitors to
        // judge them.
        if (pa_operation* op = self->FApi.GetSourceOutputInfoList(c, &OutputInfo, self))
            self->FApi.OperationUnref(op);
        else
            self->FListing = false;
    }

    static void OutputInfo(pa_context* c, const pa_source_output_info* Info, int End, void* Self)
    {
        auto* self = static_cast<TPulseMicrophone*>(Self);
        if (c != self->FContext)
            return;
        if (End < 0) {
            self->FListing = false;
            return;
        }
        if (!End) {
            if (Info && self->Counts(*Info))
                ++self->FCount;
            return;
        }
        // Published only at the end of the list; after an error the previous answer stays.
        self->FRecording = self->FCount > 0;
        // Must come before the repeat below, or List would just set FDirty again and return.
        self->FListing = false;
        if (self->FDirty)
            self->List();
    }

    bool Counts(const pa_source_output_info& Info) const
    {
        if (Info.client == PA_INVALID_INDEX || Info.corked || FMonitors.contains(Info.source))
            return false;
        // Level meters of the mixers record only peaks.
        if (Info.resample_method && std::strcmp(Info.resample_method, "peaks") == 0)
            return false;
        // Our own streams (the program plays its sounds itself).
        const char* pid = Info.proplist ? FApi.ProplistGets(Info.proplist, PA_PROP_APPLICATION_PROCESS_ID) : nullptr;
        // A stream that names no process counts as foreign. With our process id 4711, a stream
        // marked "4711" is left out and one marked "4712" counts.
        return !pid || QByteArray(pid).toLongLong() != qint64(getpid());
    }

    // Refers to the static table inside Api(), which is not tied to this object's life.
    const TPulseApi& FApi;
    QByteArray FServer;
    // The library and each event keep a pointer to this table, so it must stay in place while a
    // context exists.
    pa_mainloop_api FLoop {};
    pa_context* FContext = nullptr;
    QTimer FRetry;
    int FRetryMs = FirstRetryMs;
    bool FListing = false;
    bool FDirty = false;
    QSet<uint32_t> FMonitors;
    int FCount = 0;
    bool FRecording = false;
};

} // namespace

// A set PULSE_SERVER is enough by itself, without a look at what it names. Otherwise the socket
// file must exist, for example /run/user/1000/pulse/native; no connection is tried.
bool PulseServerVisible()
{
    if (!qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("pulse/native")));
}

// Does not check that a server is there: the object is made anyway and keeps trying to connect.
std::unique_ptr<IBusyState> CreatePulseMicrophone(const QString& Server)
{
    const TPulseApi* api = Api();
    if (!api)
        return nullptr;
    return std::make_unique<TPulseMicrophone>(*api, Server);
}

std::unique_ptr<IBusyState> CreatePulseMicrophone()
{
    if (!PulseServerVisible())
        return nullptr;
    return CreatePulseMicrophone(QString());
}
