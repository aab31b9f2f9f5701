/*
 * Carries out the service's calls on its shared state: printer watching, hand-over counting, guard
 * and browser switch, stored client settings and the start of the main program. Calls made for a
 * user resolve a session to a uid and open that user's profile, which refuses users other than the
 * service's own; such errors are logged and mostly answered with false. The watch thread and the
 * bus calls meet here, so the thread, the guard, the saved switch and the hand-over count have a
 * mutex apiece.
 */
#include "services/conversion/service/work_module.h"

#include <errno.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "common/errors/system_error.h"
#include "common/logger/logger.h"
#include "common/registry/registry.h"
#include "common/sessions/session_helpers.h"
#include "platform/shell_folders/shell_folders.h"
#include "platform/utf8/utf8.h"
#include "services/conversion/service/client_settings_archive.h"
#include "services/conversion/service/com_error.h"
#include "services/conversion/service/impersonation_holder.h"
#include "services/conversion/service/printer_subscription.h"
#include "services/conversion/service/process_creator.h"
#include "services/conversion/service/profile_holder.h"

using Common::Conversion::ClientSettings;

namespace {

constexpr char16_t kSource[] = u"JobSpooler/WorkModule";

void Log(std::u16string_view text) {
    Logger::Instance().WriteLine(text);
}

// The console's user; the service's own when the login manager names no console session.
uid_t ConsoleToken(int32_t line) {
    const uint32_t console = SessionHelpers::GetActiveConsoleSessionId();
    if (console == SessionHelpers::kNoSession)
        return ::geteuid();
    return WorkModule::SessionToken(console, kSource, line);
}

// The values in force before a request is read over them; the session starts as the service's own.
ClientSettings DefaultClientSettings() {
    ClientSettings record;
    record.OpenAfterConverting = true;
    record.ChooseFileName = true;
    record.SessionID = SessionHelpers::GetProcessSessionId();
    return record;
}

}  // namespace

// The service's own session is answered without asking the login manager. For others, a failed
// query and an empty answer end in the same ENXIO, with the caller's source and line.
uid_t WorkModule::SessionToken(uint32_t sessionId, const char16_t* source, int32_t line) {
    if (sessionId == SessionHelpers::GetProcessSessionId())
        return ::geteuid();
    try {
        const UserToken::Handle token = UserToken::Query(sessionId);
        if (token)
            return *token;
    } catch (const Common::SystemError&) {
    }
    throw Common::SystemError(source, line, ENXIO);
}

WorkModule& WorkModule::Instance() {
    static WorkModule module(u"Vorla PDF", Platform::ProgramFile().parent_path());
    return module;
}

WorkModule::WorkModule(const std::u16string& printerName, std::filesystem::path serviceFolder)
    : serviceFolder_(std::move(serviceFolder)), printer_(std::make_unique<Printer>(printerName)) {}

WorkModule::~WorkModule() {
    // The watch thread works on this object, so it is joined before the members it may use are
    // taken down.
    Release();
    savedBrowserValue_.reset();
    // A guard still held at exit gives the former default back.
    printerGuard_.reset();
    printer_.reset();
    queue_.Close();
}

// The watch state is reset before the thread starts, as a later reset could wipe out what the new
// thread reports. `watchThread_` stays set even when the loop has ended by itself, so a new thread
// needs a Release first.
void WorkModule::Create() {
    Log(u"Registry Create");
    std::lock_guard<std::mutex> lock(threadGuard_);
    if (watchThread_)
        return;
    printer_->ResetWatching();
    watchThread_ = std::make_unique<std::thread>(&WorkModule::PrinterNotificationsLoop, this);
    printer_->WaitUntilWatching(std::chrono::seconds(5));
}

void WorkModule::Release() {
    Log(u"Registry Release");
    std::lock_guard<std::mutex> lock(threadGuard_);
    if (!watchThread_)
        return;
    // The flag comes before the join, which would otherwise wait for a loop that nobody has told
    // to end. The join happens under `threadGuard_`, so the watch thread must not call Create or
    // Release: it would wait for itself.
    printer_->StopFlag() = true;
    if (watchThread_->joinable())
        watchThread_->join();
    watchThread_.reset();
}

void WorkModule::PrinterNotificationsLoop() {
    Log(u"PrinterNotificationsLoop start");
    // An exception that leaves a thread's function ends the whole process, so these errors are
    // logged and the thread finishes.
    try {
        printer_->WaitForChanges(*this);
        Log(u"PrinterNotificationsLoop end");
    } catch (const Common::SystemError& error) {
        Log(error.Message());
    } catch (const ComError& error) {
        Log(error.Message());
    }
    Log(u"PrinterNotificationsLoop stop");
}

bool WorkModule::BeginHandOver() {
    std::lock_guard<std::mutex> lock(handOverGuard_);
    if (handOversEnded_)
        return false;
    ++handOvers_;
    return true;
}

void WorkModule::EndHandOver() {
    std::lock_guard<std::mutex> lock(handOverGuard_);
    --handOvers_;
}

// `idle` runs with `handOverGuard_` held, so it must not call the hand-over methods. It is asked
// when the count is 0 and the end has not begun; once begun, the end is not taken back and later
// calls answer true at once.
bool WorkModule::EndHandOversIf(const std::function<bool()>& idle) {
    std::lock_guard<std::mutex> lock(handOverGuard_);
    if (!handOversEnded_ && handOvers_ == 0 && idle())
        handOversEnded_ = true;
    return handOversEnded_;
}

bool WorkModule::ForOwnUser(uint32_t sessionId) {
    try {
        if (SessionToken(sessionId, kSource, 250) == ::geteuid())
            return true;
        // Thrown to the handler below, so that a foreign user and a session without a user are
        // logged and refused the same way.
        throw Common::SystemError(kSource, 250, EPERM);
    } catch (const Common::SystemError& error) {
        Log(error.Message());
        return false;
    }
}

void WorkModule::ClientLeft(const std::string& client) {
    for (const JobQueue::Owned& owned : queue_.OwnedBy(client)) {
        // Drop comes second, so a job with a print since its queueing stays untouched. When Drop
        // answers false, the guard is left alone too.
        if (PrinterSubscription::PrintedSince(printer_->QueueName(), owned.queuedAt) ||
            !queue_.Drop(owned.conversionId))
            continue;
        Log(u"The job " + owned.conversionId + u" is withdrawn: its client left before it printed");
        ResetPrinterGuard();
    }
}

bool WorkModule::SetPrinterGuard(uint32_t sessionId) {
    Log(u"Set Printer Guard");
    try {
        const uid_t token = SessionToken(sessionId, kSource, 255);
        ProfileHolder profile(token);
        ImpersonationHolder impersonation(token);
        std::lock_guard<std::mutex> lock(guardSlot_);
        // A guard already held is kept, with the session it was made for, and the call still
        // succeeds. A second one would be made while the first has already changed the default
        // printer.
        if (!printerGuard_)
            printerGuard_ = std::make_shared<DefaultPrinterGuard>(sessionId, printer_->QueueName());
        return true;
    } catch (const Common::SystemError& error) {
        Log(error.Message());
        return false;
    }
}

bool WorkModule::ResetPrinterGuard() {
    std::lock_guard<std::mutex> lock(guardSlot_);
    if (!printerGuard_)
        return true;
    Log(u"Reset Printer Guard");
    try {
        // The session is the one the guard was made for, not the caller's. If it has no user any
        // more, the error comes before the guard is let go, so it stays held for a later call.
        const uid_t token = SessionToken(printerGuard_->SessionId(), kSource, 284);
        ProfileHolder profile(token);
        ImpersonationHolder impersonation(token);
        // Letting go of the guard gives the former default back, so it happens while the user's
        // profile and impersonation are in place.
        printerGuard_.reset();
        return true;
    } catch (const Common::SystemError& error) {
        Log(error.Message());
        return false;
    }
}

// With "no" stored, true saves "no" and writes "yes"; the following false writes "no" again and
// forgets it. With nothing stored, nothing is saved, and false deletes the value.
void WorkModule::SetAlwaysUseDefaultPrinter(bool value) {
    try {
        ProfileHolder profile(ConsoleToken(305));
        const HKEY root = profile.HiveRoot();
        std::lock_guard<std::mutex> lock(slots_);
        if (value) {
            std::u16string current;
            Registry::ReadString(root, kBrowserKey, kBrowserValue, current);
            savedBrowserValue_ =
                current.empty() ? nullptr : std::make_shared<std::u16string>(current);
        }
        std::u16string next;
        if (value) {
            next = u"yes";
        } else if (savedBrowserValue_) {
            next = *savedBrowserValue_;
            savedBrowserValue_.reset();
        } else {
            Registry::DeleteValue(root, kBrowserKey, kBrowserValue);
        }
        // `next` is empty after the deletion above; writing it would bring the value back as an
        // empty text.
        if (!next.empty())
            Registry::WriteString(root, kBrowserKey, kBrowserValue, next);
    } catch (const Common::SystemError& error) {
        Log(error.Message());
    }
}

// The request is read first, because its session and application name choose whose store and which
// value are read. The stored bytes are then read into the same record, which becomes the reply.
bool WorkModule::LoadClientSettings(const std::u16string& request, std::u16string& reply) {
    try {
        ClientSettings record = DefaultClientSettings();
        if (!ClientSettingsArchive::FromXml(request, record))
            return false;
        const uid_t token = SessionToken(record.SessionID, kSource, 154);
        ProfileHolder profile(token);
        std::unique_ptr<uint8_t[]> data;
        uint32_t size = 0;
        // A stored value of zero bytes counts as no settings.
        if (!Registry::ReadBinary(profile.HiveRoot(), kSettingsKey, record.ApplicationName, data,
                                  size) ||
            size == 0)
            return false;
        const std::vector<uint8_t> bytes(data.get(), data.get() + size);
        std::u16string text;
        if (!ClientSettingsArchive::FromBinary(bytes, record) ||
            !ClientSettingsArchive::ToXml(record, text))
            return false;
        // Set as the last step, so `reply` is unchanged whenever the answer is false.
        reply = std::move(text);
        return true;
    } catch (const Common::SystemError& error) {
        Log(error.Message());
        return false;
    }
}

bool WorkModule::SaveClientSettings(const std::u16string& request) {
    try {
        ClientSettings record = DefaultClientSettings();
        if (!ClientSettingsArchive::FromXml(request, record))
            return false;
        const uid_t token = SessionToken(record.SessionID, kSource, 190);
        // The record is encoded before the store is opened, so settings that cannot be encoded
        // leave the stored ones as they were.
        std::vector<uint8_t> bytes;
        if (!ClientSettingsArchive::ToBinary(record, bytes))
            return false;
        ProfileHolder profile(token);
        return Registry::WriteBinary(profile.HiveRoot(), kSettingsKey, record.ApplicationName,
                                     bytes.data(), static_cast<uint32_t>(bytes.size()));
    } catch (const Common::SystemError& error) {
        Log(error.Message());
        return false;
    }
}

bool WorkModule::StartMainApp(const std::u16string& commandLine) {
    try {
        // Without a folder the path below would be the bare program name, looked up relative to
        // the working folder.
        if (serviceFolder_.empty())
            throw Common::SystemError(kSource, 220);
        const std::filesystem::path program = serviceFolder_ / "vorla-pdf";
        const uid_t token = ConsoleToken(228);
        ProcessCreator record(Platform::Utf8::Decode(program.string()), commandLine);
        // True means that the program was started, not that it went on running. The record goes at
        // the return and does not wait for the program.
        ProcessCreator::Create(token, record);
        return true;
    } catch (const Common::SystemError& error) {
        Log(error.Message());
        return false;
    }
}
