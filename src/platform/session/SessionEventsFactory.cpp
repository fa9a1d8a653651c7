/*
 * Runs the probes for session events, keeps every source that works and joins them into one object
 * that forwards their signals. No source gives the null back end, one is returned as it is, more
 * are wrapped in TAllSessionEvents.
 */
#include "session/SessionEvents.h"

namespace {

// Several back ends as one: each one's events pass through.
class TAllSessionEvents final : public ISessionEvents {
public:
    explicit TAllSessionEvents(std::vector<std::unique_ptr<ISessionEvents>> Sources)
        : FSources(std::move(Sources))
    {
        // Sources has been moved from by now, so the loop reads FSources. With both back ends
        // FName becomes "logind+screensaver".
        for (const auto& s : FSources) {
            FName += (FName.isEmpty() ? QString() : QStringLiteral("+")) + s->Name();
            connect(s.get(), &ISessionEvents::LockChanged, this, &ISessionEvents::LockChanged);
            connect(s.get(), &ISessionEvents::SleepChanged, this, &ISessionEvents::SleepChanged);
        }
    }
    QString Name() const override { return FName; }

private:
    std::vector<std::unique_ptr<ISessionEvents>> FSources;
    QString FName;
};

ISessionEvents* gSource = nullptr;

} // namespace

std::vector<TSessionProbe> SessionProbes() { return { &CreateLogindSessionEvents, &CreateScreenSaverSessionEvents }; }

std::unique_ptr<ISessionEvents> CreateSessionEvents(const std::vector<TSessionProbe>& Probes)
{
    std::vector<std::unique_ptr<ISessionEvents>> sources;
    for (TSessionProbe probe : Probes)
        if (auto source = probe())
            sources.push_back(std::move(source));
    if (sources.empty())
        return CreateNullSessionEvents();
    // front() is an lvalue, so the move is needed to hand over the unique_ptr.
    if (sources.size() == 1)
        return std::move(sources.front());
    return std::make_unique<TAllSessionEvents>(std::move(sources));
}

std::unique_ptr<ISessionEvents> CreateSessionEvents() { return CreateSessionEvents(SessionProbes()); }

ISessionEvents& SessionEvents()
{
    if (gSource)
        return *gSource;
    static const std::unique_ptr<ISessionEvents> null = CreateNullSessionEvents();
    return *null;
}

// Connections made to the earlier source do not move to the new one, so set the source before its
// listeners are made. The caller keeps ownership.
void SetSessionEvents(ISessionEvents* source) { gSource = source; }
