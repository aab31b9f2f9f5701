#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace Platform {

// A request the office program refused or could not answer; the message says why.
class OfficeFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The user's headless LibreOffice, one long-lived instance reached over UNO through the bridge
// program vorla-officebridge (the office's C++ interfaces), which speaks lines of tab-separated
// fields on a socket pair (office_protocol.h). The instance
// lives in the runtime folder ("office": its profile, its process id) and is shared by every
// process of the user: it is started on the first request that finds none running (which may
// take a minute), and one that stops answering a request within the time limit is killed and
// started anew by the next request.
class OfficeInstance {
public:
    explicit OfficeInstance(std::chrono::milliseconds callLimit = std::chrono::seconds(120));
    // Ends the bridge; the office program keeps running for later requests.
    ~OfficeInstance();
    OfficeInstance(const OfficeInstance&) = delete;
    OfficeInstance& operator=(const OfficeInstance&) = delete;

    // Whether the office program and the bridge program are installed.
    static bool IsAvailable();
    // Sends one request (its name, then its arguments) and returns the answer's fields;
    // throws OfficeFailure when the office program refuses it, cannot be started or stops
    // answering (then it is killed).
    std::vector<std::string> Call(const std::vector<std::string>& request);
    // Asks the office program to end and waits for it; kills it when it does not.
    void Quit();
    // The titles of the dialogs the office program shows now, waiting for a person to answer
    // them; empty when none is shown, and when no instance runs (none is started for asking).
    std::vector<std::string> OpenDialogs();
    // The office program's process, 0 when none was reached yet.
    pid_t OfficeProcess() const;

    // Ends the instance that runs for the runtime folder, if any (tests, logout): asks it to
    // quit, and kills it when it does not take the request.
    static void StopRunning(const std::filesystem::path& runtimeFolder);

private:
    // The instance's folder and the name of the pipe it listens on, made from the folder.
    void UseFolder(const std::filesystem::path& folder);
    void Ensure();
    void StartOffice();
    // Throws OfficeFailure when the office program does not take the bridge within the limit.
    void StartBridge(std::chrono::milliseconds startLimit);
    std::string ReadLine(std::chrono::steady_clock::time_point deadline);
    // Kills the bridge and, when `office`, the office program too.
    void Drop(bool office);

    mutable std::mutex mutex_;
    std::chrono::milliseconds callLimit_;
    std::filesystem::path folder_;
    std::string pipeName_;
    pid_t office_ = 0;
    pid_t bridge_ = 0;
    int toBridge_ = -1;
    int fromBridge_ = -1;
    std::string buffer_;
};

// The URL of a local path for the office program: file:// and the absolute path with
// everything but unreserved characters and "/" percent-encoded.
std::string OfficeFileUrl(const std::filesystem::path& path);

}  // namespace Platform
