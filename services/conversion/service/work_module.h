#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "services/conversion/service/default_printer_guard.h"
#include "services/conversion/service/engine_job_watch.h"
#include "services/conversion/service/job_queue.h"
#include "services/conversion/service/printer.h"

// The conversion service's one shared state: the job queue, the virtual printer, the default
// printer guard and the saved browser switch, and the printer watch thread.
class WorkModule {
public:
    // The process's work module, made on first use; throws when the printer cannot be opened
    // (the next call tries again).
    static WorkModule& Instance();

    // A work module of its own, for tests.
    WorkModule(const std::u16string& printerName, std::filesystem::path serviceFolder);
    ~WorkModule();
    WorkModule(const WorkModule&) = delete;
    WorkModule& operator=(const WorkModule&) = delete;

    // Starts the printer watch thread, once, and returns when it watches the printer (or after
    // a few seconds): no job can be announced before the jobs left from before are listed.
    void Create();
    // Stops and joins it; nothing when none runs.
    void Release();
    // The watch thread's loop: until the printer's stop flag is set.
    void PrinterNotificationsLoop();

    // The uid of a session's user: the service's own session (0 outside a login manager's) is
    // the service's user, any other the login manager's. Common::SystemError of the source and
    // line (ENXIO) without one.
    static uid_t SessionToken(uint32_t sessionId, const char16_t* source, int32_t line);

    // Whether the session's user is the service's own; a refusal is logged.
    bool ForOwnUser(uint32_t sessionId);

    // A client has left the bus: each of its announced jobs for which the user has printed
    // nothing since is withdrawn, as its Delete_Job would have done; a job of a client that
    // printed and left waits for its print. Otherwise the next print, whoever made it, would
    // take the job of a client that died before it printed.
    void ClientLeft(const std::string& client);

    bool SetPrinterGuard(uint32_t sessionId);
    bool ResetPrinterGuard();
    void SetAlwaysUseDefaultPrinter(bool value);

    bool LoadClientSettings(const std::u16string& request, std::u16string& reply);
    bool SaveClientSettings(const std::u16string& request);

    // Starts the main program beside the service for the console user, with the command line
    // as the client sent it.
    bool StartMainApp(const std::u16string& commandLine);

    // A print job's hand-over, from the taking of its record and port file until the engine
    // server has it (or it failed): a plain server's idle end does not come while one is under
    // way, and once that end has begun no hand-over starts, so that the job stays for the next
    // service. False when the end has begun; each true is matched by an EndHandOver.
    bool BeginHandOver();
    void EndHandOver();
    // Begins the idle end when no hand-over is under way and `idle` holds, in one step with
    // the beginning of a hand-over; answers whether it has begun.
    bool EndHandOversIf(const std::function<bool()>& idle);

    JobQueue& Queue() noexcept { return queue_; }
    // The jobs handed to an engine server and not yet answered.
    EngineJobWatch& EngineJobs() noexcept { return engineJobs_; }
    // The folder of the service's program, where the programs it starts are.
    const std::filesystem::path& ServiceFolder() const noexcept { return serviceFolder_; }
    Printer& VirtualPrinter() noexcept { return *printer_; }

    static constexpr char16_t kSettingsKey[] = u"Software\\Vorla PDF\\Settings\\Plugins Settings";
    static constexpr char16_t kBrowserKey[] = u"Software\\Microsoft\\Internet Explorer\\Main";
    static constexpr char16_t kBrowserValue[] = u"AlwaysUseDefaultPrinter";

private:
    std::filesystem::path serviceFolder_;
    std::mutex threadGuard_;
    std::unique_ptr<std::thread> watchThread_;
    JobQueue queue_;
    std::unique_ptr<Printer> printer_;
    std::mutex slots_;
    std::shared_ptr<std::u16string> savedBrowserValue_;
    // Held by the bus calls and the watch thread alike, under its own lock.
    std::mutex guardSlot_;
    std::shared_ptr<DefaultPrinterGuard> printerGuard_;
    EngineJobWatch engineJobs_;
    std::mutex handOverGuard_;
    int handOvers_ = 0;
    bool handOversEnded_ = false;
};
