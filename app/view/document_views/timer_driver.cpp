#include "app/view/document_views/timer_driver.h"

#include <wx/app.h>
#include <wx/timer.h>

#include <map>
#include <memory>
#include <vector>

#include "common/timers/timer_window.h"

namespace {

// The toolkit timers of the running ids. A stopped id's timer is retired and deleted once no
// tick runs: a tick's handler may stop its own timer, which the toolkit still uses then.
struct Timers {
    std::map<uint32_t, std::unique_ptr<wxTimer>> running;
    std::vector<std::unique_ptr<wxTimer>> retired;
    int ticking = 0;
};

Timers& TheTimers() {
    static Timers timers;
    return timers;
}

void DeleteRetired() {
    Timers& timers = TheTimers();
    if (timers.ticking == 0) {
        timers.retired.clear();
    }
}

bool Drive(uint32_t id, uint32_t period) {
    Timers& timers = TheTimers();
    DeleteRetired();
    const auto found = timers.running.find(id);
    if (period == 0) {
        if (found == timers.running.end()) {
            return false;
        }
        found->second->Stop();
        timers.retired.push_back(std::move(found->second));
        timers.running.erase(found);
        if (wxTheApp != nullptr) {
            wxTheApp->CallAfter([] { DeleteRetired(); });
        }
        return true;
    }
    std::unique_ptr<wxTimer>& timer = timers.running[id];
    if (!timer) {
        timer = std::make_unique<wxTimer>();
        timer->Bind(wxEVT_TIMER, [id](wxTimerEvent&) {
            Timers& all = TheTimers();
            ++all.ticking;
            TimerWindow::Instance().Tick(id);
            --all.ticking;
        });
    }
    return timer->Start(static_cast<int>(period));
}

}  // namespace

void InstallToolkitTimerDriver() {
    // The toolkit timers are made first, so that they are destroyed after the timers window,
    // which stops them as it goes.
    TheTimers();
    TimerWindow& window = TimerWindow::Instance();
    if (!window.HasDriver()) {
        window.SetDriver(Drive);
    }
}
