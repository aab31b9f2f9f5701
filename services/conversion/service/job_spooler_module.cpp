#include "services/conversion/service/job_spooler_module.h"

#include <signal.h>
#include <systemd/sd-daemon.h>
#include <systemd/sd-journal.h>

#include <sdbus-c++/sdbus-c++.h>
#include <atomic>
#include <optional>
#include <thread>

#include "common/bus/bus_event_loop.h"
#include "common/bus/service_interfaces.h"
#include "common/errors/system_error.h"
#include "common/logger/logger.h"
#include "platform/utf8/utf8.h"
#include "services/conversion/service/com_conversion.h"
#include "services/conversion/service/work_module.h"

namespace {

using Clock = std::chrono::steady_clock;

// At most as many calls are answered after the pause.
constexpr int kDrainLimit = 1000;

void Log(std::u16string_view text) {
    Logger::Instance().WriteLine(text);
}

// The service's event log is the journal.
void Journal(const char* text) {
    sd_journal_print(LOG_INFO, "Vorla PDF Service: %s", text);
}

}  // namespace

JobSpoolerModule::JobSpoolerModule(bool asService)
    : asService_(asService), work_([]() -> WorkModule& { return WorkModule::Instance(); }) {}

void JobSpoolerModule::SetWorkModuleForTesting(std::function<WorkModule&()> work) {
    work_ = std::move(work);
}

void JobSpoolerModule::SetTimesForTesting(std::chrono::milliseconds idle,
                                          std::chrono::milliseconds pause) {
    idle_ = idle;
    pause_ = pause;
}

void JobSpoolerModule::SetIdleEndHookForTesting(std::function<void(IdleEnd)> hook) {
    idleEndHook_ = std::move(hook);
}

void JobSpoolerModule::IdleEndStep(IdleEnd step) {
    if (idleEndHook_)
        idleEndHook_(step);
}

void JobSpoolerModule::OnStop() {
    try {
        work_().Release();
    } catch (const Common::SystemError& error) {
        Log(error.Message());
    }
    if (asService_)
        sd_notify(0, "STOPPING=1");
    stopping_ = true;
}

JobSpoolerModule::HResult JobSpoolerModule::Run() {
    Log(u"Try to start PDF Conversion Service");
    // The signals are taken by the loop below, on this thread only: every thread started from
    // here on has them blocked.
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGUSR1})
        sigaddset(&signals, signal);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    try {
        WorkModule& work = work_();
        auto connection = sdbus::createSessionBusConnection();
        std::atomic<int64_t> lastCall{Clock::now().time_since_epoch().count()};
        {
            COMConversion conversion(*connection, work);
            conversion.SetActivityCallback(
                [&lastCall] { lastCall = Clock::now().time_since_epoch().count(); });
            // The printer is watched only once the name is ours: a second service that cannot
            // have it would take up the other's finished jobs without their clients' records.
            // The calls wait until the loop runs, so the jobs left from before are all counted
            // before a client can announce a new one.
            connection->requestName(Common::Bus::JobSpooler::kService);
            work.Create();
            // The idle time counts from when the jobs left from before are taken up.
            lastCall = Clock::now().time_since_epoch().count();
            Log(u"PDF Conversion Service started");
            std::optional<Common::Bus::BusEventLoop> loop(std::in_place, *connection);
            if (asService_) {
                sd_notify(0, "READY=1");
                Journal("Service started");
            }
            // A plain server keeps its queued jobs, a print job's hand-over to the engine server
            // and the jobs it watches on their way through the engine server: their clients and
            // ports wait for them. It also stays while a print of the user's is on its way and a
            // withdrawn job may own it: the next service would not know that nobody wants it.
            auto idle = [&] {
                const auto since = Clock::now() - Clock::time_point(Clock::duration(lastCall));
                return since > idle_ && work.Queue().Count() == 0 &&
                       work.EngineJobs().Count() == 0 &&
                       !(work.Queue().HasWithdrawn() &&
                         work.VirtualPrinter().OwnJobsUnderWay() > 0);
            };
            bool leaving = false;
            const timespec tick{0, 100 * 1000 * 1000};
            while (!stopping_) {
                // The session has ended: nobody can call the service any more.
                if (loop->Ended())
                    break;
                siginfo_t info{};
                const int signal = sigtimedwait(&signals, &info, &tick);
                if (signal == SIGTERM || signal == SIGINT) {
                    OnStop();
                } else if (signal == SIGHUP || signal == SIGUSR1) {
                    Journal("Bad service request");
                } else if (!asService_ && idle() &&
                           conversion.CloseIntakeIf([&] { return work.EndHandOversIf(idle); })) {
                    leaving = true;
                    Log(u"PDF Conversion Service is idle: it takes no more jobs and ends");
                    IdleEndStep(IdleEnd::kIntakeClosed);
                    // A job printed from now on is the next service's: this one lets go of the
                    // printer before anyone can start that one.
                    work.Release();
                    connection->releaseName(Common::Bus::JobSpooler::kService);
                    IdleEndStep(IdleEnd::kNameReleased);
                    std::this_thread::sleep_for(pause_);
                    break;
                }
            }
            loop.reset();
            // Calls that came in the pause, sent before the name went, have their answer: a
            // job is handed back for the next service, anything else is done.
            for (int i = 0; leaving && i < kDrainLimit && connection->processPendingRequest();
                 ++i) {
            }
        }
        work.Release();
        if (asService_)
            Journal("Service stopped");
    } catch (const Common::SystemError& error) {
        Log(error.Message());
        return Common::Bus::kFail;
    } catch (const sdbus::Error& error) {
        Log(Platform::Utf8::Decode(error.getName() + " " + error.getMessage()));
        return Common::Bus::kFail;
    }
    Log(u"PDF Conversion Service stopped");
    return Common::Bus::kOk;
}
