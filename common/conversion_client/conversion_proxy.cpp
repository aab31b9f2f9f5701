#include "common/conversion_client/conversion_proxy.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "common/bus/service_connection.h"
#include "common/logger/logger.h"
#include "common/office_managers/office_managers.h"
#include "common/records/serialization.h"
#include "common/sessions/job_failure_reason.h"
#include "common/sessions/session_helpers.h"
#include "common/singleton/singleton.h"
#include "common/sync/event.h"
#include "platform/utf8/utf8.h"

namespace JobSpoolerLib {

namespace Bus = Common::Bus;
namespace Spooler = Common::Bus::JobSpooler;
using Common::Conversion::ClientSettings;
using Common::Conversion::ConversionContext;
using Common::Conversion::ConversionSettings;

namespace {

// How often a waiting client looks whether the service is still there.
constexpr uint32_t kOwnerPollMilliseconds = 250;

// The calling thread's last failure; each client call sets it anew.
thread_local std::string lastFailure;

constexpr char kNotPrinted[] = "the document was not printed to the virtual printer";

// Notes why a conversion failed, and writes it to the process log.
void Failed(const std::string& reason) {
    lastFailure = reason;
    Logger::Instance().WriteLine(u"Not converted: " + Platform::Utf8::Decode(reason));
}

std::string Narrow(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

Bus::ServiceConnection ConnectToSpooler() {
    return Bus::ServiceConnection(Spooler::kService, Spooler::kObject);
}

// The completion events of a job, made before it is submitted so that no answer is missed.
struct CompletionEvents {
    explicit CompletionEvents(const std::u16string& conversionId)
        : fail(SecurityHelper::FailEventName(conversionId)),
          success(SecurityHelper::SuccessEventName(conversionId)) {}

    bool Made() const { return fail.Handle() >= 0 && success.Handle() >= 0; }

    Event fail;
    Event success;
};

// Waits for the engine server's answer; true for success (which wins when both are set). The
// wait also ends, false, when the service that took the job, `owner`, leaves the bus: its
// answer would never come. The job's failure is then set for the engine server, which makes
// nothing of a job whose failure is known, so that what the client says is what happened.
bool AwaitAnswer(CompletionEvents& events, Bus::ServiceConnection& connection,
                 const std::string& owner) {
    Event* const both[] = {&events.success, &events.fail};
    while (true) {
        const uint32_t result = Event::WaitAny(both, kOwnerPollMilliseconds);
        if (result == Event::kWaitObject0)
            return true;
        if (result != Event::kWaitTimeout)
            return false;
        const std::string now = connection.Owner();
        if (now != owner) {
            // The answer may have come just before the service went.
            if (Event::WaitAny(both, 0) == Event::kWaitObject0)
                return true;
            events.fail.Set();
            // The engine server may have set success just before it saw the failure.
            if (events.success.Wait(0) == Event::kWaitObject0)
                return true;
            Logger::Instance().WriteLine(
                u"The conversion service left before the job was finished.");
            lastFailure = "the conversion service left before the job was finished";
            return false;
        }
    }
}

std::unique_ptr<OfficeManager> MakeManager(int kind) {
    switch (kind) {
        case kWordDocuments:
        case kWordWebPages:
            return std::make_unique<WordManager>();
        case kExcelWorkbooks:
            return std::make_unique<ExcelManager>();
        case kPowerPointPresentations:
            return std::make_unique<PowerPointManager>();
        case kShellPrinting:
            return std::make_unique<UnknownFormatManager>();
    }
    return nullptr;
}

}  // namespace

bool IsConversionServiceReachable() {
    try {
        // The connection finds the service's owner, or has the bus start it.
        Bus::ServiceConnection connection = ConnectToSpooler();
        return true;
    } catch (const Bus::ServiceFailure&) {
        return false;
    }
}

bool ConversionProxy::Convert(const ConversionSettings& settings,
                              const std::function<bool()>& print, bool wait) {
    lastFailure.clear();
    ConversionContext context(settings);
    context.SetNeedResponse(false);
    const std::string job = Narrow(Common::Serialization::ToXmlBstr(context));
    try {
        Bus::ServiceConnection connection = ConnectToSpooler();
        std::optional<CompletionEvents> events;
        if (wait)
            events.emplace(context.GetConversionId());
        const bool awaitable = events && events->Made();
        if (events && !awaitable)
            events.reset();
        if (!Bus::Succeeded(connection.CallForResult(Spooler::kInterface, Spooler::kAddJob, job))) {
            // The service says why where it can.
            const std::string reason = JobFailureReason::Read(context.GetConversionId());
            Failed("the conversion service did not take the job" +
                   (reason.empty() ? std::string() : ": " + reason));
            return false;
        }
        // The process that took the job, after any that handed it back as it was ending.
        const std::string owner = connection.Peer();
        if (!print()) {
            // A job the print server made and then dropped may have taken the record with it:
            // what the print said is what happened either way.
            if (!Bus::Succeeded(
                    connection.CallForResult(Spooler::kInterface, Spooler::kDeleteJob, job)))
                Logger::Instance().WriteLine(u"The job was no longer announced to withdraw");
            Failed(kNotPrinted);
            return false;
        }
        if (!wait)
            return true;
        if (!awaitable) {
            Failed("the job's events cannot be made in the runtime folder");
            return false;
        }
        if (AwaitAnswer(*events, connection, owner))
            return true;
        // A service that left has been logged already.
        if (lastFailure.empty()) {
            const std::string reason = JobFailureReason::Read(context.GetConversionId());
            Failed(reason.empty() ? "the engine server gave no reason" : reason);
        }
        return false;
    } catch (const Bus::ServiceFailure& failure) {
        failure.WriteToLog();
        lastFailure = failure.what();
        return false;
    }
}

bool ConversionProxy::ConvertFile(ConversionSettings& settings, const std::u16string& sourcePath,
                                  bool wait) {
    lastFailure.clear();
    const int kind = ChooseOfficeManager(sourcePath);
    std::shared_ptr<OfficeManager> manager = MakeManager(kind);
    if (!manager) {
        Failed("no program prints a file of this kind: " + Narrow(sourcePath));
        return false;
    }
    if (kind == kWordDocuments)
        settings.DisableSetDefaultPrinter();
    // Whatever the conversion answers (or throws), what the manager opened is closed.
    struct CloseAllAtEnd {
        OfficeManager& manager;
        ~CloseAllAtEnd() { manager.CloseAll(); }
    } closeAll{*manager};
    const bool converted = Convert(
        settings, [manager, sourcePath] { return manager->OpenAndPrint(sourcePath); }, wait);
    // A file that is not there, or the printing program's own words, say more than that
    // nothing was printed.
    if (!converted && lastFailure == kNotPrinted) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(std::filesystem::path(Narrow(sourcePath)), error))
            Failed("no such file: " + Narrow(sourcePath));
        else if (!manager->PrintFailure().empty())
            Failed(manager->PrintFailure());
    }
    return converted;
}

void ConversionProxy::SetAlwaysUseDefaultPrinter(bool on) {
    try {
        Bus::ServiceConnection connection = ConnectToSpooler();
        connection.Call(Spooler::kInterface, Spooler::kSetAlwaysUseDefaultPrinter,
                        on ? Bus::kVariantTrue : Bus::kVariantFalse);
    } catch (const Bus::ServiceFailure& failure) {
        failure.WriteToLog();
    }
}

bool HelperProxy::StartMainApp(const std::u16string& arguments) {
    try {
        Bus::ServiceConnection connection = ConnectToSpooler();
        connection.Call(Spooler::kInterface, Spooler::kStartMainAppForPreviwer, Narrow(arguments));
        return true;
    } catch (const Bus::ServiceFailure& failure) {
        failure.WriteToLog();
        return false;
    }
}

bool ClientSettingsProxy::Load(ClientSettings& settings) {
    try {
        Bus::ServiceConnection connection = ConnectToSpooler();
        std::u16string document;
        if (!Common::Serialization::ToXmlString(settings, document))
            return false;
        const std::string stored = connection.CallForText(
            Spooler::kInterface, Spooler::kLoadClientSettings, Narrow(document));
        return Common::Serialization::FromXmlString(Platform::Utf8::Decode(stored), settings);
    } catch (const Bus::ServiceFailure& failure) {
        failure.WriteToLog();
        return false;
    }
}

bool ClientSettingsProxy::Save(const ClientSettings& settings) {
    try {
        Bus::ServiceConnection connection = ConnectToSpooler();
        std::u16string document;
        if (!Common::Serialization::ToXmlString(settings, document))
            return false;
        connection.Call(Spooler::kInterface, Spooler::kSaveClientSettings, Narrow(document));
        return true;
    } catch (const Bus::ServiceFailure& failure) {
        failure.WriteToLog();
        return false;
    }
}

}  // namespace JobSpoolerLib

namespace Common::Conversion {

bool CanConvertFile(const std::u16string& sourcePath) {
    const std::unique_ptr<JobSpoolerLib::OfficeManager> manager =
        JobSpoolerLib::MakeManager(JobSpoolerLib::ChooseOfficeManager(sourcePath));
    return manager != nullptr && manager->CanPrint() &&
           Common::Bus::ServiceConnection::IsReachable(Common::Bus::JobSpooler::kService);
}

std::string LastConversionFailure() {
    return JobSpoolerLib::lastFailure;
}

IConversion& Conversion() {
    return Common::Singleton<JobSpoolerLib::ConversionProxy>::Instance();
}

IIEPrintHelper& IEPrintHelper() {
    return Common::Singleton<JobSpoolerLib::ConversionProxy>::Instance();
}

IHelper& Helper() {
    return Common::Singleton<JobSpoolerLib::HelperProxy>::Instance();
}

IClientSettings& ClientSettingsStore() {
    return Common::Singleton<JobSpoolerLib::ClientSettingsProxy>::Instance();
}

}  // namespace Common::Conversion
