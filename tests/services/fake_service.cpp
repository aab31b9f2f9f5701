// A stand-in for the conversion service or the helper service on the session bus, for the
// tests of their clients: it records every call and answers as its options say.
//
//   fake_service spooler|assist --ready FILE --record FILE [--on-add success|fail|both|exit]
//                [--output PDF]
//                [--add-result N] [--delete-result N] [--load-result N] [--load-reply FILE]
//                [--save-result N] [--start-result N] [--printer-result N] [--switch-result N]
//
// Each call is recorded as its method name, a line feed, the byte length of its argument, a
// line feed, the argument and a line feed; an Add_Job record is followed by a line that says
// whether both completion events of the job existed when it came. With --output, the PDF is
// copied to the job's output file before the job is answered, as the engine server writes it.

#include <sdbus-c++/sdbus-c++.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include "common/bus/service_interfaces.h"
#include "common/records/conversion_context.h"
#include "common/records/serialization.h"
#include "common/sessions/session_helpers.h"
#include "common/sync/event.h"
#include "platform/utf8/utf8.h"

namespace {

namespace Bus = Common::Bus;

std::map<std::string, std::string> options;

std::string Option(const std::string& name, const std::string& fallback = "") {
    const auto found = options.find(name);
    return found == options.end() ? fallback : found->second;
}

int32_t Result(const std::string& name) {
    return static_cast<int32_t>(std::stoul(Option(name, "0"), nullptr, 0));
}

void Record(const std::string& method, const std::string& argument) {
    std::ofstream out(Option("--record"), std::ios::app | std::ios::binary);
    out << method << "\n" << argument.size() << "\n" << argument << "\n";
}

Common::Conversion::ConversionContext Job(const std::string& job) {
    Common::Conversion::ConversionContext context;
    Common::Serialization::FromXmlString(Platform::Utf8::Decode(job), context);
    return context;
}

std::u16string JobId(const std::string& job) {
    return Job(job).GetConversionId();
}

void WriteOutput(const std::string& job) {
    const std::string pdf = Option("--output");
    if (pdf.empty())
        return;
    std::string target;
    Platform::Utf8::Encode(Job(job).GetConversionSetts().GetOutputFile(), target);
    std::ifstream in(pdf, std::ios::binary);
    std::ofstream(target, std::ios::binary) << in.rdbuf();
}

// As the engine server does: create or open the event, set it, close it at once.
void Signal(const std::u16string& name) {
    Event event(name);
    event.Set();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const std::string kind = argv[1];
    for (int i = 2; i + 1 < argc; i += 2)
        options[argv[i]] = argv[i + 1];
    const bool spooler = kind == "spooler";
    std::unique_ptr<sdbus::IConnection> connection = sdbus::createSessionBusConnection(
        spooler ? Bus::JobSpooler::kService : Bus::AssistHost::kService);
    std::unique_ptr<sdbus::IObject> object = sdbus::createObject(
        *connection, spooler ? Bus::JobSpooler::kObject : Bus::AssistHost::kObject);
    if (spooler) {
        namespace S = Bus::JobSpooler;
        object->registerMethod(S::kAddJob)
            .onInterface(S::kInterface)
            .implementedAs([&](const std::string& job) -> int32_t {
                Record(S::kAddJob, job);
                const std::u16string id = JobId(job);
                const bool events = Event::Exists(SecurityHelper::SuccessEventName(id)) &&
                                    Event::Exists(SecurityHelper::FailEventName(id));
                std::ofstream(Option("--record"), std::ios::app)
                    << (events ? "events" : "no events") << "\n";
                const std::string answer = Option("--on-add");
                if (answer == "success")
                    WriteOutput(job);
                if (answer == "success" || answer == "both")
                    Signal(SecurityHelper::SuccessEventName(id));
                if (answer == "fail" || answer == "both")
                    Signal(SecurityHelper::FailEventName(id));
                if (answer == "exit")
                    connection->leaveEventLoop();
                return Result("--add-result");
            });
        object->registerMethod(S::kDeleteJob)
            .onInterface(S::kInterface)
            .implementedAs([&](const std::string& job) -> int32_t {
                Record(S::kDeleteJob, job);
                return Result("--delete-result");
            });
        object->registerMethod(S::kLoadClientSettings)
            .onInterface(S::kInterface)
            .implementedAs([&](const std::string& settings) -> std::tuple<int32_t, std::string> {
                Record(S::kLoadClientSettings, settings);
                std::ifstream in(Option("--load-reply"), std::ios::binary);
                std::stringstream reply;
                reply << in.rdbuf();
                return {Result("--load-result"), reply.str()};
            });
        object->registerMethod(S::kSaveClientSettings)
            .onInterface(S::kInterface)
            .implementedAs([&](const std::string& settings) -> int32_t {
                Record(S::kSaveClientSettings, settings);
                return Result("--save-result");
            });
        object->registerMethod(S::kStartMainAppForPreviwer)
            .onInterface(S::kInterface)
            .implementedAs([&](const std::string& arguments) -> int32_t {
                Record(S::kStartMainAppForPreviwer, arguments);
                return Result("--start-result");
            });
        object->registerMethod(S::kSetAlwaysUseDefaultPrinter)
            .onInterface(S::kInterface)
            .implementedAs([&](int16_t on) -> int32_t {
                Record(S::kSetAlwaysUseDefaultPrinter, std::to_string(on));
                return Result("--printer-result");
            });
    } else {
        namespace A = Bus::AssistHost;
        object->registerMethod(A::kSwitch)
            .onInterface(A::kInterface)
            .implementedAs([&](const std::string& request) -> int32_t {
                Record(A::kSwitch, request);
                return Result("--switch-result");
            });
    }
    object->finishRegistration();
    std::ofstream(Option("--ready")) << "ready\n";
    connection->enterEventLoop();
    return 0;
}
