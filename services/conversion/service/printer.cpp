#include "services/conversion/service/printer.h"

#include <cups/cups.h>
#include <errno.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "common/errors/system_error.h"
#include "common/logger/logger.h"
#include "common/records/conversion_context.h"
#include "common/records/serialization.h"
#include "common/sessions/job_failure_reason.h"
#include "common/sessions/session_helpers.h"
#include "common/sync/event.h"
#include "platform/utf8/utf8.h"
#include "services/conversion/port_outcome/port_outcome.h"
#include "services/conversion/service/com_error.h"
#include "services/conversion/service/com_print_forge_proxy.h"
#include "services/conversion/service/engine_job_watch.h"
#include "services/conversion/service/impersonation_holder.h"
#include "services/conversion/service/printer_subscription.h"
#include "services/conversion/service/process_creator.h"
#include "services/conversion/service/work_module.h"

namespace {

namespace fs = std::filesystem;
using Common::Conversion::ConversionContext;

constexpr char16_t kSource[] = u"JobSpooler/Printer";
constexpr char kPortScheme[] = "vorla-port:";
// The first system code with the direct creation of the engine server.
constexpr uint32_t kDirectCreationVersion = 8;
constexpr auto kPollInterval = std::chrono::milliseconds(1000);
// While a client has announced a job, or a job of the user's is on its way through the queue,
// the events are looked for sooner: the client waits for them.
constexpr auto kPendingPollInterval = std::chrono::milliseconds(100);
constexpr auto kStopLook = std::chrono::milliseconds(25);
// How often the jobs of the user's on their way are asked how they stand.
constexpr auto kStateLookInterval = std::chrono::seconds(1);
constexpr int kSpoolTries = 10;
constexpr auto kSpoolPause = std::chrono::milliseconds(100);
constexpr int kCreationTries = 50;
constexpr auto kCreationPause = std::chrono::milliseconds(100);

void Log(std::u16string_view text) {
    Logger::Instance().WriteLine(text);
}

std::string Utf8(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

// Sets the job's failure event for whoever waits on it.
void SignalFailure(const std::u16string& conversionId) {
    Event failure(SecurityHelper::FailEventName(conversionId));
    failure.Set();
}

// A job id names one file of the port's folder and nothing else.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::string PrinterUri(const std::string& queue) {
    char uri[1024];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.c_str());
    return uri;
}

// One value of an attribute as text.
std::string ValueText(ipp_attribute_t* attribute, int index) {
    switch (ippGetValueTag(attribute)) {
        case IPP_TAG_INTEGER:
        case IPP_TAG_ENUM:
            return std::to_string(ippGetInteger(attribute, index));
        case IPP_TAG_BOOLEAN:
            return ippGetBoolean(attribute, index) ? "true" : "false";
        default: {
            const char* text = ippGetString(attribute, index, nullptr);
            return text != nullptr ? text : "";
        }
    }
}

// How long the virtual printer is asked for while its server does not answer, and how often.
constexpr auto kOpenLimit = std::chrono::seconds(5);
constexpr auto kOpenPause = std::chrono::milliseconds(200);

// Whether a failed request's status is the server's word on the request, not a server that
// could not be reached or was too busy to answer.
bool AnsweredForGood(ipp_status_t status) {
    switch (status) {
        case IPP_STATUS_ERROR_INTERNAL:
        case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        case IPP_STATUS_ERROR_TEMPORARY:
        case IPP_STATUS_ERROR_BUSY:
            return false;
        default:
            return true;
    }
}

// Get-Printer-Attributes of every attribute; null when the queue does not answer (the status
// is then cupsLastError()).
ipp_t* QueryAttributes(const std::string& queue) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 PrinterUri(queue).c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "all");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (response == nullptr || ippGetStatusCode(response) > IPP_STATUS_OK_CONFLICTING) {
        ippDelete(response);
        return nullptr;
    }
    return response;
}

}  // namespace

std::u16string WriteConversionContext(const ConversionContext& record) {
    return Common::Serialization::ToXmlBstr(record);
}

std::string Printer::QueueNameOf(const std::u16string& name) {
    std::string queue;
    Platform::Utf8::Encode(name, queue);
    std::replace(queue.begin(), queue.end(), ' ', '_');
    return queue;
}

Printer::Printer(const std::u16string& name) : name_(name), queue_(QueueNameOf(name)) {
    // A server that is busy for a moment (or still starting) is asked again for a few seconds;
    // its answer that the queue does not exist ends the start at once.
    const auto end = std::chrono::steady_clock::now() + kOpenLimit;
    ipp_t* response = QueryAttributes(queue_);
    while (response == nullptr && !AnsweredForGood(cupsLastError()) &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(kOpenPause);
        response = QueryAttributes(queue_);
    }
    if (response == nullptr) {
        Log(u"The print server's answer for the virtual printer: " +
            Platform::Utf8::Decode(cupsLastErrorString()));
        throw Common::SystemError(kSource, 49, ENOENT);
    }
    ippDelete(response);
    open_ = true;
}

Printer::~Printer() = default;

bool Printer::GetInfo(Info& info) {
    if (!open_)
        return false;
    ipp_t* response = QueryAttributes(queue_);
    if (response == nullptr)
        return false;
    info.clear();
    for (ipp_attribute_t* attribute = ippFirstAttribute(response); attribute != nullptr;
         attribute = ippNextAttribute(response)) {
        const char* name = ippGetName(attribute);
        if (name == nullptr || ippGetGroupTag(attribute) != IPP_TAG_PRINTER)
            continue;
        std::string value;
        for (int i = 0; i < ippGetCount(attribute); ++i)
            value += (i > 0 ? "," : "") + ValueText(attribute, i);
        info[name] = value;
    }
    ippDelete(response);
    return true;
}

bool Printer::SetInfo(const Info& info) {
    if (!open_)
        return false;
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 PrinterUri(queue_).c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    for (const auto& [name, value] : info) {
        const ipp_tag_t tag = name == "device-uri" ? IPP_TAG_URI : IPP_TAG_TEXT;
        ippAddString(request, IPP_TAG_PRINTER, tag, name.c_str(), nullptr, value.c_str());
    }
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/");
    const bool done =
        response != nullptr && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING;
    ippDelete(response);
    return done;
}

std::u16string Printer::GetPortName() {
    Info info;
    if (!GetInfo(info))
        return {};
    auto found = info.find("device-uri");
    return found == info.end() ? std::u16string() : Platform::Utf8::Decode(found->second);
}

std::u16string Printer::PortFileOf(const std::u16string& portName, const std::string& user,
                                   int printJobId) {
    const std::string uri = Utf8(portName);
    const std::size_t scheme = sizeof kPortScheme - 1;
    if (uri.compare(0, scheme, kPortScheme) != 0 || uri.size() == scheme || !IsPlainName(user) ||
        printJobId <= 0)
        return {};
    const fs::path file =
        fs::path(uri.substr(scheme)) / user / (std::to_string(printJobId) + ".ps");
    return Platform::Utf8::Decode(file.string());
}

std::vector<Printer::WaitingFile> Printer::WaitingPortFiles(const std::u16string& portName) {
    std::vector<WaitingFile> waiting;
    const std::u16string any = PortFileOf(portName, cupsUser(), 1);
    if (any.empty())
        return waiting;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::path(Utf8(any)).parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        const std::string extension = entry.path().extension().string();
        const std::size_t digits = name.size() - extension.size();
        if ((extension != ".ps" && extension != ".wait") || digits == 0 || digits > 10 ||
            !std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(digits),
                         [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const int jobId = std::atoi(name.c_str());
        const PrinterSubscription::Job job = PrinterSubscription::JobInfo(jobId);
        if (extension == ".wait") {
            // The waiting file of a port that ended without taking it away.
            if (job.state != PrinterSubscription::kProcessing)
                fs::remove(entry.path(), error);
            continue;
        }
        // A job the server no longer knows ended long ago: the port removes the file of a job
        // it fails, so what is left is a whole job.
        if (!job.known || job.state == PrinterSubscription::kCompleted) {
            waiting.push_back({jobId, false});
        } else if (job.state == PrinterSubscription::kProcessing) {
            // Its port has named the file only whole, and waits for the outcome.
            waiting.push_back({jobId, true});
        } else if (job.state == PrinterSubscription::kCanceled ||
                   job.state == PrinterSubscription::kAborted) {
            fs::remove(entry.path(), error);
        }
    }
    std::sort(waiting.begin(), waiting.end(),
              [](const WaitingFile& a, const WaitingFile& b) { return a.jobId < b.jobId; });
    return waiting;
}

void Printer::WaitForChanges(WorkModule& work) {
    if (!open_) {
        SetWatching();
        return;
    }
    PrinterSubscription subscription(queue_);
    if (!subscription.Valid()) {
        SetWatching();
        return;
    }
    const std::string own = cupsUser();
    // The jobs that ended while no service watched, taken up now: from here on the
    // subscription tells of every other.
    const std::vector<WaitingFile> waiting = WaitingPortFiles(GetPortName());
    std::set<int> takenUp;
    for (const WaitingFile& file : waiting)
        takenUp.insert(file.jobId);
    SetWatching();
    for (const WaitingFile& file : waiting) {
        if (stop_)
            break;
        HandleJob(work, file.jobId, false, file.awaited);
    }
    // The sender of each job seen, asked once.
    std::map<int, std::string> senders;
    // The jobs handled while they were printed, whose end needs nothing more.
    std::set<int> handled;
    // The jobs found ended without their event, whose event is no news any more.
    std::set<int> finished;
    auto lastStateLook = std::chrono::steady_clock::now();
    std::vector<PrinterSubscription::Change> changes;
    while (!stop_) {
        const auto read = std::chrono::steady_clock::now();
        auto pending = [&] {
            return work.Queue().Count() > 0 ||
                   std::any_of(senders.begin(), senders.end(),
                               [&](const auto& sender) { return sender.second == own; });
        };
        // A job announced during the wait shortens it.
        while (!stop_) {
            std::this_thread::sleep_for(kStopLook);
            const auto waited = std::chrono::steady_clock::now() - read;
            if (waited >= kPollInterval || (waited >= kPendingPollInterval && pending()))
                break;
        }
        if (stop_)
            continue;
        if (!subscription.Read(changes))
            changes.clear();
        for (const PrinterSubscription::Change& change : changes) {
            // A job found ended before its event came is done, unless it is printed again.
            if (finished.count(change.jobId) != 0) {
                if ((change.flags & PrinterSubscription::kJobDeleted) != 0 ||
                    PrinterSubscription::JobInfo(change.jobId).state >=
                        PrinterSubscription::kCanceled)
                    continue;
                finished.erase(change.jobId);
            }
            auto sender = senders.find(change.jobId);
            if (sender == senders.end())
                sender =
                    senders.emplace(change.jobId, PrinterSubscription::JobInfo(change.jobId).user)
                        .first;
            // Only the jobs of the service's own user are its own.
            const bool ours = sender->second == own && takenUp.count(change.jobId) == 0;
            if ((change.flags & PrinterSubscription::kJobDeleted) != 0)
                senders.erase(sender);
            if (!ours)
                continue;
            if ((change.flags & PrinterSubscription::kJobAdded) != 0)
                work.ResetPrinterGuard();
            if ((change.flags & PrinterSubscription::kJobDeleted) != 0 &&
                handled.erase(change.jobId) == 0)
                HandleJob(work, change.jobId, true);
        }
        // The jobs on their way whose port has written the whole file: the port waits for what
        // comes of it, and the print server learns it from the port.
        std::u16string portName;
        for (const auto& [jobId, user] : senders) {
            if (stop_)
                break;
            if (user != own || takenUp.count(jobId) != 0 || handled.count(jobId) != 0)
                continue;
            if (portName.empty())
                portName = GetPortName();
            std::error_code error;
            if (!fs::is_regular_file(fs::path(Utf8(PortFileOf(portName, own, jobId))), error))
                continue;
            handled.insert(jobId);
            HandleJob(work, jobId, true, true);
        }
        // A job can end without its event (one that lp cancels before it is printed, say):
        // the jobs on their way are asked now and then how they stand, and one that ended is
        // finished as its event would have finished it, so that none holds the service.
        const auto now = std::chrono::steady_clock::now();
        if (now - lastStateLook >= kStateLookInterval) {
            lastStateLook = now;
            std::vector<int> ended;
            for (const auto& [jobId, user] : senders) {
                if (user != own)
                    continue;
                const PrinterSubscription::Job job = PrinterSubscription::JobInfo(jobId);
                if (!job.known || job.state >= PrinterSubscription::kCanceled)
                    ended.push_back(jobId);
            }
            for (int jobId : ended) {
                if (stop_)
                    break;
                senders.erase(jobId);
                finished.insert(jobId);
                if (takenUp.count(jobId) == 0 && handled.erase(jobId) == 0)
                    HandleJob(work, jobId, true);
            }
        }
        ownJobsUnderWay_ =
            static_cast<int>(std::count_if(senders.begin(), senders.end(), [&](const auto& sender) {
                return sender.second == own;
            }));
    }
    ownJobsUnderWay_ = 0;
    stop_ = false;
}

void Printer::SetWatching() {
    watching_.Set();
}

void Printer::ResetWatching() {
    watching_.Reset();
}

bool Printer::WaitUntilWatching(std::chrono::milliseconds limit) {
    return watching_.Wait(static_cast<uint32_t>(limit.count())) == Event::kWaitObject0;
}

std::u16string Printer::OutputNameOf(const std::string& title) {
    // A title may be a path or an address: its last part names the document.
    std::string name = title.substr(
        title.find_last_of('/') == std::string::npos ? 0 : title.find_last_of('/') + 1);
    name.erase(std::remove_if(name.begin(), name.end(),
                              [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
               name.end());
    // What would make a hidden file, and what lp calls a job read from its input.
    name.erase(0, name.find_first_not_of(". "));
    if (name == "(stdin)")
        name.clear();
    // Room for ".pdf" in a file name, cut where no character is cut in two.
    constexpr std::size_t kLongest = 200;
    if (name.size() > kLongest) {
        std::size_t cut = kLongest;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return Platform::Utf8::Decode(name);
}

void Printer::HandleJob(WorkModule& work, int printJobId, bool announced, bool awaited) {
    // A service at its idle end leaves the job's file and record alone: the next service, which
    // its port has the bus start, takes it up.
    if (!work.BeginHandOver()) {
        Log(u"The service is ending: the print job is left to the next service");
        return;
    }
    struct HandOver {
        WorkModule& work;
        ~HandOver() { work.EndHandOver(); }
    } const handOver{work};
    ConversionContext record;
    record.SetSessionId(0);
    record.SetConversionId(Common::Conversion::NewConversionId());
    record.SetPsFile(u"");
    bool portFileTaken = false;
    // The file the port wrote, whose outcome the port waits for when `awaited`.
    std::string portFile;
    auto tellPort = [&](const std::string& reason) {
        if (awaited && !portFile.empty())
            PortOutcome::Write(portFile, {.converted = false, .reason = reason});
    };
    // A job that ends here, after its spool file was taken, fails: its client hears of it
    // (it waits without a time-out) and the spool file goes.
    // What the job was at when it failed, for those who hear of it; the log has the error's
    // own text.
    std::string stage = "the job could not be taken: ";
    auto fail = [&](std::u16string_view text) {
        Log(text);
        const std::string reason = stage + Utf8(text);
        tellPort(reason);
        if (!portFileTaken)
            return;
        std::error_code ignored;
        fs::remove(fs::path(Utf8(record.GetPsFile())), ignored);
        JobFailureReason::Write(record.GetConversionId(), reason);
        SignalFailure(record.GetConversionId());
    };
    try {
        portFile = Utf8(PortFileOf(GetPortName(), cupsUser(), printJobId));
        work.ResetPrinterGuard();
        const uint32_t version = WindowsVersion(versionQuery_).GetVersion();
        const PrinterSubscription::Job job = PrinterSubscription::JobInfo(printJobId);
        // The oldest record waits longest: each print job takes one, in the order they came.
        const bool recorded = announced && work.Queue().Count() > 0 && work.Queue().TryPop(record);
        std::u16string withdrawn;
        if (!recorded && announced && work.Queue().TakeWithdrawn(job.createdAt, withdrawn)) {
            // A print made while a since withdrawn job waited for it is that job's: its client
            // gave it up and waits for nothing, so nobody is asked to name it.
            std::u16string spoolFile;
            if (TakeSpoolFile(withdrawn, spoolFile, Platform::Utf8::Decode(portFile))) {
                std::error_code ignored;
                fs::remove(fs::path(Utf8(spoolFile)), ignored);
            }
            SignalFailure(withdrawn);
            Log(u"The print of a withdrawn job is dropped");
            tellPort("its client gave the job up before it was printed");
            return;
        }
        if (!recorded) {
            // A print nobody announced goes to the console's user, and without a console to
            // the service's own.
            uint32_t console =
                version >= kDirectCreationVersion ? SessionHelpers::GetActiveConsoleSessionId() : 0;
            if (console == SessionHelpers::kNoSession)
                console = SessionHelpers::GetProcessSessionId();
            record.SetSessionId(console);
        }
        // Without a name of its own the PDF is named after the printed document.
        if (record.GetConversionSetts().GetOutputFile().empty())
            record.GetConversionSetts().SetOutputFile(OutputNameOf(job.title));
        const std::u16string portPath = Platform::Utf8::Decode(portFile);
        std::u16string spoolFile;
        if (!TakeSpoolFile(record.GetConversionId(), spoolFile, portPath)) {
            // A job the print server aborted says why; the port's reason is its message.
            const PrinterSubscription::Job ended = PrinterSubscription::JobInfo(printJobId);
            const std::string reason =
                ended.state == PrinterSubscription::kAborted && !ended.message.empty()
                    ? "the print server aborted the job: " + ended.message
                : ended.state == PrinterSubscription::kCanceled
                    ? std::string("the print job was cancelled")
                    : std::string("the virtual printer's port wrote no file for the job");
            JobFailureReason::Write(record.GetConversionId(), reason);
            SignalFailure(record.GetConversionId());
            Log(u"printer port is unavailable");
            tellPort(reason);
            return;
        }
        portFileTaken = true;
        record.SetPsFile(spoolFile);

        stage = "the job's user has no session: ";
        const uid_t token = WorkModule::SessionToken(record.GetSessionId(), kSource, 205);
        stage = "the engine server cannot be started: ";
        ComPrintForgeProxy engine;
        if (version >= kDirectCreationVersion) {
            ImpersonationHolder impersonation(token);
            engine.Create();
        }
        if (!engine.HasEngine()) {
            if (version >= kDirectCreationVersion) {
                work.EngineJobs().AddProcess(StartEngineProcess(work.ServiceFolder(), token));
                ImpersonationHolder impersonation(token);
                for (int attempt = 0; attempt < kCreationTries && !engine.Create(); ++attempt)
                    std::this_thread::sleep_for(kCreationPause);
            } else {
                // The server signals its start-up event once its class object is there.
                std::unique_ptr<Event> started;
                if (!Event::Exists(SecurityHelper::HelperProcessEventName())) {
                    ImpersonationHolder impersonation(token);
                    started = std::make_unique<Event>(SecurityHelper::HelperProcessEventName());
                    work.EngineJobs().AddProcess(StartEngineProcess(work.ServiceFolder(), token));
                    started->Wait(Event::kInfinite);
                }
                ImpersonationHolder impersonation(token);
                if (!engine.Create())
                    throw ComError(ComError::kFail, engine.LastError());
            }
        }
        const std::u16string text = WriteConversionContext(record);
        if (!engine.HasEngine())
            throw ComError(ComError::kPointer, engine.LastError());
        // The answer may come at once: the events are held from before the hand-over.
        EngineJobWatch::Job watched{
            record.GetConversionId(),
            spoolFile,
            engine.Owner(),
            std::make_unique<Event>(SecurityHelper::SuccessEventName(record.GetConversionId())),
            std::make_unique<Event>(SecurityHelper::FailEventName(record.GetConversionId())),
            awaited ? portFile : std::string()};
        stage = "the engine server did not take the job: ";
        const int32_t result = engine.PsToPDF(Utf8(text), Utf8(spoolFile));
        if (result < 0)
            throw ComError(result, engine.LastError());
        work.EngineJobs().Add(std::move(watched));
    } catch (const Common::SystemError& error) {
        fail(error.Message());
    } catch (const ComError& error) {
        fail(error.Message());
    } catch (const std::exception& error) {
        fail(Platform::Utf8::Decode(error.what()));
    }
}

bool Printer::TakeSpoolFile(const std::u16string& jobId, std::u16string& outPath,
                            const std::u16string& portPath) {
    if (portPath.empty())
        return false;
    // The id comes from the client's record: it names a file beside the port file, no other.
    const std::string id = Utf8(jobId);
    if (!IsPlainName(id))
        return false;
    const fs::path port(Utf8(portPath));
    const std::string name = port.filename().string();
    const std::size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    for (int attempt = 0; attempt < kSpoolTries; ++attempt) {
        std::error_code error;
        const bool there = fs::exists(port, error);
        if (error)
            return false;
        if (there) {
            const fs::path target = port.parent_path() / (id + extension);
            fs::rename(port, target, error);
            if (error)
                return false;
            outPath = Platform::Utf8::Decode(target.string());
            return true;
        }
        std::this_thread::sleep_for(kSpoolPause);
    }
    return false;
}

pid_t Printer::StartEngineProcess(const fs::path& serviceFolder, uid_t token) {
    if (serviceFolder.empty())
        throw Common::SystemError(kSource, 311, ENOENT);
    ProcessCreator record(Platform::Utf8::Decode((serviceFolder / "printforge").string()), u"");
    ProcessCreator::Create(token, record);
    return record.Process();
}
