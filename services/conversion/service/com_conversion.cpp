#include "services/conversion/service/com_conversion.h"

#include <unistd.h>

#include <sdbus-c++/sdbus-c++.h>
#include <functional>
#include <mutex>
#include <set>

#include "common/bus/service_interfaces.h"
#include "common/logger/logger.h"
#include "common/records/conversion_context.h"
#include "common/records/serialization.h"
#include "common/sessions/job_failure_reason.h"
#include "job_spooler_adaptor.h"
#include "platform/utf8/utf8.h"
#include "services/conversion/service/work_module.h"

namespace Bus = Common::Bus;
using Common::Conversion::ConversionContext;

class COMConversion::Adaptor
    : public sdbus::AdaptorInterfaces<org::vorla::JobSpooler::ICOMConversion_adaptor> {
public:
    Adaptor(sdbus::IConnection& connection, WorkModule& work)
        : AdaptorInterfaces(connection, Bus::JobSpooler::kObject), work_(work) {
        registerAdaptor();
        match_ = connection.addMatch(
            "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
            "member='NameOwnerChanged'",
            [this](sdbus::Message& message) { NameOwnerChanged(message); });
    }
    ~Adaptor() { unregisterAdaptor(); }

    std::function<void()> activity;

    bool CloseIntakeIf(const std::function<bool()>& idle) {
        std::lock_guard<std::mutex> lock(intake_);
        if (!closed_ && holders_.empty() && idle())
            closed_ = true;
        return closed_;
    }

private:
    // A client that has called holds the service until it leaves the bus: it may still wait
    // for the answer to a job the service has handed to the engine server.
    void NameOwnerChanged(sdbus::Message& message) {
        std::string name;
        std::string oldOwner;
        std::string newOwner;
        message >> name >> oldOwner >> newOwner;
        if (!newOwner.empty())
            return;
        // Its announced jobs that it never printed go before anything can take them.
        if (!name.empty() && name.front() == ':')
            work_.ClientLeft(name);
        std::lock_guard<std::mutex> lock(intake_);
        // The idle time starts when the last holder has gone.
        if (holders_.erase(name) > 0 && activity)
            activity();
    }

    // The bus admits only its user; the service checks each caller all the same. Answers the
    // caller's name on the bus.
    std::string CheckCaller() {
        const sdbus::Message* message = getObject().getCurrentlyProcessedMessage();
        if (message == nullptr || message->getCredsUid() != ::geteuid())
            throw sdbus::Error("org.freedesktop.DBus.Error.AccessDenied",
                               "Only the service's own user may call it");
        std::lock_guard<std::mutex> lock(intake_);
        holders_.insert(message->getSender());
        if (activity)
            activity();
        return message->getSender();
    }

    int32_t Add_Job(const std::string& jobCtx) override {
        const std::string client = CheckCaller();
        // A service on its way out would end with the job in its queue.
        std::lock_guard<std::mutex> lock(intake_);
        if (closed_)
            throw sdbus::Error(Bus::kLeavingError, "The service is ending; submit the job again");
        ConversionContext record;
        if (!Common::Serialization::FromXmlString(Platform::Utf8::Decode(jobCtx), record))
            return Bus::kFail;
        // The client that hears of the refusal says why.
        if (!work_.ForOwnUser(record.GetSessionId())) {
            JobFailureReason::Write(record.GetConversionId(),
                                    "the job's session is not the service's user's");
            return Bus::kFail;
        }
        if (!record.GetConversionSetts().GetDisableSetDefaultPrinter() &&
            !work_.SetPrinterGuard(record.GetSessionId())) {
            JobFailureReason::Write(record.GetConversionId(),
                                    "the virtual printer cannot be made the default printer");
            return Bus::kFail;
        }
        work_.Queue().Push(record, client);
        return Bus::kOk;
    }

    int32_t Delete_Job(const std::string& jobCtx) override {
        CheckCaller();
        if (!work_.ResetPrinterGuard())
            return Bus::kFail;
        // The caller's own record goes, not the oldest, which may be another client's.
        ConversionContext record;
        if (!Common::Serialization::FromXmlString(Platform::Utf8::Decode(jobCtx), record))
            return Bus::kFail;
        return work_.Queue().TryRemove(record.GetConversionId()) ? Bus::kOk : Bus::kFail;
    }

    std::tuple<int32_t, std::string> LoadClientSettings(
        const std::string& inClientSettings) override {
        CheckCaller();
        std::u16string reply;
        const bool loaded =
            work_.LoadClientSettings(Platform::Utf8::Decode(inClientSettings), reply);
        std::string text;
        if (loaded)
            Platform::Utf8::Encode(reply, text);
        return {loaded ? Bus::kOk : Bus::kFail, text};
    }

    int32_t SaveClientSettings(const std::string& inClientSettings) override {
        CheckCaller();
        return work_.SaveClientSettings(Platform::Utf8::Decode(inClientSettings)) ? Bus::kOk
                                                                                  : Bus::kFail;
    }

    int32_t StartMainAppForPreviwer(const std::string& cmdLine) override {
        CheckCaller();
        return work_.StartMainApp(Platform::Utf8::Decode(cmdLine)) ? Bus::kOk : Bus::kFail;
    }

    int32_t SetAlwaysUseDefaultPrinter(const int16_t& value) override {
        CheckCaller();
        work_.SetAlwaysUseDefaultPrinter(value == Bus::kVariantTrue);
        return Bus::kOk;
    }

    WorkModule& work_;
    std::mutex intake_;
    bool closed_ = false;
    std::set<std::string> holders_;
    sdbus::Slot match_;
};

COMConversion::COMConversion(sdbus::IConnection& connection, WorkModule& work)
    : adaptor_(std::make_unique<Adaptor>(connection, work)) {}

COMConversion::~COMConversion() = default;

void COMConversion::SetActivityCallback(std::function<void()> callback) {
    adaptor_->activity = std::move(callback);
}

bool COMConversion::CloseIntakeIf(const std::function<bool()>& idle) {
    return adaptor_->CloseIntakeIf(idle);
}
