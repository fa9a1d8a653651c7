/*
 * Builds one busy source out of the probes that succeed, and holds the two sources the program
 * asks, one for the general state and one for calls. Probes run when a source is created; later
 * questions go only to the back ends kept then. Both global pointers are borrowed and share one
 * null source as their fallback.
 */
#include "busy/BusyState.h"

namespace {

class TAnyBusy final : public IBusyState {
public:
    explicit TAnyBusy(std::vector<std::unique_ptr<IBusyState>> Sources)
        : FSources(std::move(Sources))
    {
        // Joins the names in probe order, as in "gnome+freedesktop". It reads FSources because the
        // parameter has been moved from.
        for (const auto& s : FSources)
            FName += (FName.isEmpty() ? QString() : QStringLiteral("+")) + s->Name();
    }
    bool Busy() override
    {
        // Stops at the first yes, so back ends further down the list are not asked then.
        for (const auto& s : FSources)
            if (s->Busy())
                return true;
        return false;
    }
    QString Name() const override { return FName; }

private:
    std::vector<std::unique_ptr<IBusyState>> FSources;
    QString FName;
};

std::unique_ptr<IBusyState> gNullSource = CreateNullBusyState();
IBusyState* gSource = nullptr;
IBusyState* gCallSource = nullptr;

} // namespace

std::vector<TBusyProbe> BusyProbes()
{
    return { &CreateX11FullScreen, &CreateGnomeDoNotDisturb, &CreateFreedesktopDoNotDisturb };
}

std::unique_ptr<IBusyState> CreateBusyState(const std::vector<TBusyProbe>& Probes)
{
    std::vector<std::unique_ptr<IBusyState>> sources;
    for (TBusyProbe probe : Probes)
        if (auto source = probe())
            sources.push_back(std::move(source));
    if (sources.empty())
        return CreateNullBusyState();
    // A single back end is handed out unwrapped and keeps its own name.
    if (sources.size() == 1)
        return std::move(sources.front());
    return std::make_unique<TAnyBusy>(std::move(sources));
}

std::unique_ptr<IBusyState> CreateBusyState() { return CreateBusyState(BusyProbes()); }

IBusyState& BusyState() { return gSource ? *gSource : *gNullSource; }

void SetBusyState(IBusyState* source) { gSource = source; }

std::vector<TBusyProbe> CallProbes() { return { &CreatePulseMicrophone, &CreateSessionInhibitors }; }

std::unique_ptr<IBusyState> CreateCallState() { return CreateBusyState(CallProbes()); }

IBusyState& CallState() { return gCallSource ? *gCallSource : *gNullSource; }

void SetCallState(IBusyState* source) { gCallSource = source; }

#ifndef MOVENDO_HAVE_PULSE
// Keeps CallProbes() linking in a build without this back end; CreateBusyState passes over the
// null result.
std::unique_ptr<IBusyState> CreatePulseMicrophone() { return nullptr; }
#endif

#ifndef MOVENDO_HAVE_X11_IDLE
std::unique_ptr<IBusyState> CreateX11FullScreen() { return nullptr; }
#endif
