#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/sync/event.h"
#include "common/system/windows_version.h"

class WorkModule;

namespace Common::Conversion {
class ConversionContext;
}

// The job record as the text the engine server reads: the XML archive with the item "val".
std::u16string WriteConversionContext(const Common::Conversion::ConversionContext& record);

// The virtual printer: the CUPS queue of the printer's name with "_" for each blank ("Vorla PDF"
// is "Vorla_PDF"), reached through the CUPS server of the process (CUPS_SERVER, else the
// system's). Its information is the queue's attribute set, and its port is the device URI.
class Printer {
public:
    // Attribute names and their values, several values joined with ",".
    using Info = std::map<std::string, std::string>;

    // Throws Common::SystemError when the queue does not exist or the server does not answer.
    explicit Printer(const std::u16string& name);
    virtual ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    virtual bool GetInfo(Info& info);
    // Changes the queue's attributes that `info` names (printer-info, device-uri, ...).
    virtual bool SetInfo(const Info& info);
    // The device URI; empty when the information cannot be read.
    std::u16string GetPortName();

    const std::u16string& Name() const noexcept { return name_; }
    const std::string& QueueName() const noexcept { return queue_; }
    std::atomic<bool>& StopFlag() noexcept { return stop_; }

    // "Vorla PDF" -> "Vorla_PDF".
    static std::string QueueNameOf(const std::u16string& name);

    // The watch loop: first the jobs of the service's user that ended (or wait in the port)
    // while no service watched, then the queue's job events, polled at most a second apart,
    // until the stop flag is set (then cleared). A job's creation gives the user's default
    // printer back; a job of the service's user is handled as soon as the port has written its
    // whole file (the port then waits for its outcome), or when it finished without one seen.
    void WaitForChanges(WorkModule& work);
    // The print jobs of the service's user that the watch loop has seen on their way and not
    // yet finished.
    int OwnJobsUnderWay() const noexcept { return ownJobsUnderWay_; }
    // Until the watch loop has taken its subscription and listed the waiting jobs, at most the
    // limit; false when it did not come to that in time.
    bool WaitUntilWatching(std::chrono::milliseconds limit);
    // Before a new watch loop starts.
    void ResetWatching();
    // One print job of the queue whose port file is whole: its record (the oldest announced
    // one, or the default settings for a job nobody announced), its port file, the engine
    // server. Logs every failure; a job that fails after its port file was taken loses its
    // spool file. When `awaited` (the job's port waits for it, the job still being printed),
    // the port is told whether the job was converted or why not, once that is known. Nothing
    // is done once the plain server's idle end has begun (WorkModule::BeginHandOver).
    void HandleJob(WorkModule& work, int printJobId, bool announced = true, bool awaited = false);
    // The port files of the service's user whose jobs ended (or that the server forgot), and
    // those of jobs still being printed, whose port waits, oldest first; the files of
    // cancelled and aborted jobs are removed.
    struct WaitingFile {
        int jobId = 0;
        bool awaited = false;
    };
    std::vector<WaitingFile> WaitingPortFiles(const std::u16string& portName);
    // The output name a job's title gives: its last path part, without control characters or
    // leading dots, at most 200 bytes; empty for none and for lp's "(stdin)".
    static std::u16string OutputNameOf(const std::string& title);
    // Moves the port file to the job id and the port file's extension in its folder, waiting
    // for it 10 x 100 ms; false when it does not come or cannot be moved.
    static bool TakeSpoolFile(const std::u16string& jobId, std::u16string& outPath,
                              const std::u16string& portPath);
    // Starts the engine server program of the service's folder as the token's user; its
    // process.
    static pid_t StartEngineProcess(const std::filesystem::path& serviceFolder, uid_t token);
    // The file the port writes for a print job of a user: FOLDER/USER/JOB.ps for the device
    // URI "vorla-port:FOLDER"; empty for another URI.
    static std::u16string PortFileOf(const std::u16string& portName, const std::string& user,
                                     int printJobId);

    // The system version code the job handling goes by; tests give another.
    void SetVersionQueryForTesting(WindowsVersion::VersionQuery query) {
        versionQuery_ = std::move(query);
    }

private:
    void SetWatching();

    bool open_ = false;
    // Set once the watch loop watches.
    Event watching_{true};
    std::u16string name_;
    std::string queue_;
    std::atomic<bool> stop_{false};
    std::atomic<int> ownJobsUnderWay_{0};
    WindowsVersion::VersionQuery versionQuery_ = &WindowsVersion::QueryThisSystem;
};
