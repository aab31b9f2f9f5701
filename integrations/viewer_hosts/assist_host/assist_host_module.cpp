#include "integrations/viewer_hosts/assist_host/assist_host_module.h"

#include <signal.h>
#include <systemd/sd-daemon.h>
#include <systemd/sd-journal.h>

#include <sdbus-c++/sdbus-c++.h>
#include <atomic>
#include <iostream>
#include <string>
#include <thread>

#include "common/bus/bus_event_loop.h"
#include "common/bus/service_interfaces.h"
#include "common/errors/system_error.h"
#include "common/logger/logger.h"
#include "integrations/viewer_hosts/assist_host/com_previewer_switcher.h"
#include "platform/utf8/utf8.h"

namespace {

using Clock = std::chrono::steady_clock;

void Log(std::u16string_view text) {
    Logger::Instance().WriteLine(text);
}

}  // namespace

CAssistHostModule::CAssistHostModule(bool asService) : asService_(asService) {}

void CAssistHostModule::SetTimesForTesting(std::chrono::milliseconds idle,
                                           std::chrono::milliseconds pause) {
    idle_ = idle;
    pause_ = pause;
}

void CAssistHostModule::LogEvent(std::string_view text) const {
    const std::string message(text);
    sd_journal_send("MESSAGE=%s", message.c_str(), "PRIORITY=%i", LOG_INFO, "SYSLOG_IDENTIFIER=%s",
                    kServiceName, nullptr);
    if (!asService_)
        std::cout << message << std::endl;
}

CAssistHostModule::HResult CAssistHostModule::ServiceMain() {
    const HResult result = Run();
    if (asService_)
        LogEvent("Service stopped");
    return result;
}

CAssistHostModule::HResult CAssistHostModule::Run() {
    Log(u"Try to start Helper Service");
    // The signals are taken by the loop below, on this thread only: every thread started from
    // here on has them blocked.
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGUSR1})
        sigaddset(&signals, signal);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    try {
        Log(u"Helper Service started");
        auto connection = sdbus::createSessionBusConnection();
        std::atomic<int64_t> lastCall{Clock::now().time_since_epoch().count()};
        CCOMPreviewerSwitcher switcher(*connection);
        switcher.SetActivityCallback(
            [&lastCall] { lastCall = Clock::now().time_since_epoch().count(); });
        bool registered = true;
        try {
            connection->requestName(Common::Bus::AssistHost::kService);
        } catch (const sdbus::Error& error) {
            // Another process serves the name: this one has nothing to do.
            Log(Platform::Utf8::Decode(error.getName() + " " + error.getMessage()));
            registered = false;
        }
        if (registered) {
            Common::Bus::BusEventLoop loop(*connection);
            if (asService_) {
                LogEvent("Service started");
                sd_notify(0, "READY=1");
            }
            const timespec tick{0, 100 * 1000 * 1000};
            while (true) {
                // The session has ended: nobody can call the service any more.
                if (loop.Ended())
                    break;
                siginfo_t info{};
                const int signal = sigtimedwait(&signals, &info, &tick);
                if (signal == SIGTERM || signal == SIGINT) {
                    if (asService_)
                        sd_notify(0, "STOPPING=1");
                    break;
                }
                if (signal == SIGHUP || signal == SIGUSR1) {
                    LogEvent("Bad service request");
                } else if (!asService_) {
                    const auto idle = Clock::now() - Clock::time_point(Clock::duration(lastCall));
                    if (idle > idle_) {
                        connection->releaseName(Common::Bus::AssistHost::kService);
                        std::this_thread::sleep_for(pause_);
                        break;
                    }
                }
            }
        }
    } catch (const Common::SystemError& error) {
        Log(error.Message());
        return Common::Bus::kFail;
    } catch (const sdbus::Error& error) {
        Log(Platform::Utf8::Decode(error.getName() + " " + error.getMessage()));
        return Common::Bus::kFail;
    }
    Log(u"Helper Service stopped");
    return Common::Bus::kOk;
}
