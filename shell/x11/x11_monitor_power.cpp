/*
 * Caches whether DPMS reports the monitors powered down, asking the server at most once per
 * AskEveryNs.
 */
#include "shell/x11/x11_monitor_power.h"

#include <X11/Xmd.h>
#include <X11/extensions/dpms.h>

namespace {

constexpr int64_t AskEveryNs = 1'000'000'000;

}  // namespace

X11MonitorPower::X11MonitorPower(Display* display) : display_(display)
{
    int event = 0;
    int error = 0;
    available_ = display != nullptr && DPMSQueryExtension(display, &event, &error) && DPMSCapable(display);
}

bool X11MonitorPower::Off(int64_t nowNs)
{
    if (!available_) {
        return false;
    }
    // Asks again on the first call, once a second has passed, or when nowNs has gone back before
    // the last ask.
    if (!asked_ || nowNs - askedNs_ >= AskEveryNs || nowNs < askedNs_) {
        CARD16 level = DPMSModeOn;
        BOOL enabled = False;
        // The monitors count as off only when DPMS is enabled and at some level other than on; a
        // failed query counts as on.
        off_ = DPMSInfo(display_, &level, &enabled) && enabled && level != DPMSModeOn;
        askedNs_ = nowNs;
        asked_ = true;
    }
    return off_;
}
