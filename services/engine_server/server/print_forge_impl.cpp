/*
 * Carries one print job from its PostScript file to a finished PDF. QueueJob puts ProcessJob on a
 * job thread; it holds the module lock, calls RunJob for the steps and logs what that throws.
 * RunJob settles the target name, converts under a process-wide lock, lets the main program work
 * on the result and then mails, shows and reports it. Scope guards set the fail event and remove
 * the spooled file on the ways out, so a step may simply return or throw. Mail runs on a separate
 * thread that can outlast its job and is joined before the next mail and at destruction.
 */
#include "services/engine_server/server/print_forge_impl.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <exception>
#include <vector>

#include "common/errors/system_error.h"
#include "common/files/file_helpers.h"
#include "common/logger/logger.h"
#include "common/sessions/job_failure_reason.h"
#include "common/sessions/session_helpers.h"
#include "common/sync/event.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/document/startup/private_temp_folder.h"
#include "platform/process/start_program.h"
#include "platform/shell_folders/shell_folders.h"
#include "platform/utf8/utf8.h"
#include "services/engine_server/converter/child_process.h"
#include "services/engine_server/server/job_threads.h"
#include "services/engine_server/server/output_naming.h"

namespace fs = std::filesystem;
using Common::Conversion::ConversionContext;

namespace {

constexpr char16_t kSource[] = u"PrintForge/PrintForgeImpl";
// How often a temporary name is tried before the run gives up.
constexpr int kTempNameTries = 100;

std::string Utf8(const std::u16string& text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

std::u16string Wide(const fs::path& path) {
    return Platform::Utf8::Decode(path.string());
}

fs::path Native(const std::u16string& path) {
    return fs::path(Utf8(path));
}

// Runs an action when the scope ends, unless it was dismissed.
class ScopeGuard {
public:
    template <typename Action>
    explicit ScopeGuard(Action action) : action_(std::move(action)) {}
    ~ScopeGuard() {
        if (action_)
            action_();
    }
    // Emptying the function is what the destructor tests for, so a dismissed guard does nothing.
    void Dismiss() { action_ = nullptr; }
    // A copy would hold the same action and run it a second time.
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

private:
    std::function<void()> action_;
};

// The home folder of the user this thread runs as, from the password database.
std::u16string AccountHome() {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    const int error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
    // getpwuid_r returns 0 with a null result when the user has no entry, so both have to be
    // tested. Its error comes as the return value, which is why errno is filled in by hand, with
    // ENOENT for a missing entry or home.
    if (error != 0 || found == nullptr || entry.pw_dir == nullptr || *entry.pw_dir == '\0') {
        errno = error != 0 ? error : ENOENT;
        return {};
    }
    // pw_dir points into the local buffer, so the text has to be decoded before the function
    // returns.
    return Platform::Utf8::Decode(entry.pw_dir);
}

}  // namespace

PrintForgeImpl::PrintForgeImpl(fs::path engineFolder, std::unique_ptr<OutputFileDialog> dialog)
    : engineFolder_(std::move(engineFolder)), dialog_(std::move(dialog)) {}

PrintForgeImpl::PrintForgeImpl(fs::path engineFolder, std::unique_ptr<OutputFileDialog> dialog,
                               IconLookup icons)
    : TrayIcon(std::move(icons)),
      engineFolder_(std::move(engineFolder)),
      dialog_(std::move(dialog)) {}

PrintForgeImpl::~PrintForgeImpl() {
    // The mail thread runs a method of this object and must be over before the members go.
    JoinMailThread();
}

void PrintForgeImpl::QueueJob(JobThreads& threads, ModuleLock* module,
                              const ConversionContext& context, const std::u16string& psFile) {
    // The context and the path are copied into the action, since the caller's references may be
    // gone when the thread gets to them. This object and the module are held as bare pointers and
    // must outlive the job.
    threads.Add([this, module, context, psFile] { ProcessJob(context, psFile, module); });
}

void PrintForgeImpl::ProcessJob(ConversionContext context, const std::u16string& psFile,
                                ModuleLock* module) {
    // Declared first and so released last: the server's lock count cannot reach zero through this
    // job while its handlers are still at work.
    ModuleLockHolder hold(module);
    const bool balloons = context.GetConversionSetts().GetShowBaloon();
    // Stands outside the try block so that the handler can name the job in its balloon. RunJob
    // fills it in before it chooses the output file.
    std::u16string outputName;
    try {
        RunJob(context, psFile, module, outputName);
    } catch (const fs::filesystem_error& error) {
        // This handler has to come before the one for std::exception, from which filesystem_error
        // derives. The guards armed in RunJob have already run when a handler is entered, so no
        // event is set here.
        Logger::Instance().WriteLine(Platform::Utf8::Decode(error.what()));
        if (balloons)
            ShowFailedBalloon(outputName);
    } catch (const Common::SystemError& error) {
        Logger::Instance().WriteLine(error.Message());
    } catch (const std::exception& error) {
        Logger::Instance().WriteLine(Platform::Utf8::Decode(error.what()));
    }
}

void PrintForgeImpl::RunJob(ConversionContext& context, const std::u16string& psFile,
                            ModuleLock* module, std::u16string& outputName) {
    Common::Conversion::ConversionSettings& settings = context.GetConversionSetts();
    outputName = settings.GetOutputFile();
    // A name such as "Q1/Q2 report?" becomes "Q1Q2 report", and one made of forbidden characters
    // alone becomes empty and gets the default. The result goes back into the settings because
    // ChooseOutputFile reads it from there.
    OutputNaming::CleanFileName(outputName);
    if (outputName.empty())
        outputName = OutputNaming::DefaultOutputName();
    settings.SetOutputFile(outputName);

    // Armed in this order, run in the other: first the failure event (with its reason for the
    // client), then the removal.
    std::string why;
    // This guard is not dismissed anywhere, so the spooled file goes after a success too.
    ScopeGuard removal([&context] { RemoveFileIfExists(context.GetPsFile()); });
    // Holds the reason by reference and reads it only when the scope ends, so text assigned just
    // before a return still counts. The string is declared before the guard and therefore outlives
    // it.
    ScopeGuard failure([&context, &why] {
        // The reason is written before the event is set, so a client woken by the event can find
        // it.
        JobFailureReason::Write(context.GetConversionId(), why);
        SignalFailure(context.GetConversionId());
    });
    try {
        const std::u16string target = ChooseOutputFile(context);
        if (target.empty()) {
            why = "no output file was chosen";
            if (settings.GetShowBaloon())
                ShowCanceledBalloon(target);
            return;
        }
        if (settings.GetShowBaloon())
            ShowStartedBalloon(target);
        // A job whose failure is already known (its client gave up on it, or the service found
        // the engine gone) makes nothing: what the client was told is what happened.
        Event failed(SecurityHelper::FailEventName(context.GetConversionId()));
        // A wait of zero only polls the event. The same test goes to RunPs2Pdf as its cancel check
        // and is asked once more after the main program has run.
        auto given = [&failed] { return failed.Wait(0) == Event::kWaitObject0; };
        {
            // Covers the converter run and the report of its failure. Jobs queue up here, while
            // their dialogs and later steps may overlap.
            ScopedLock converting(&converter_);
            if (!RunPs2Pdf(psFile, target, given, &why)) {
                Logger::Instance().WriteLine(u"The conversion to " + target + u" failed: " +
                                             Platform::Utf8::Decode(why));
                if (settings.GetShowBaloon())
                    ShowFailedBalloon(target);
                return;
            }
        }
        // Waits for the main program and drops its result, so a failure there does not fail the
        // job. The job may be given up during this wait, hence the test that follows.
        StartMainAppConvertClose(target);
        if (given()) {
            why = "the job was given up";
            // The PDF is already at its target by now, and RunPs2Pdf cleans up only its temporary
            // file, so giving up has to take the target away here.
            RemoveFileIfExists(target);
            return;
        }
        if (settings.GetSendMailAfterConvert())
            StartMailThread(module, target);
        if (settings.GetShowBaloon())
            ShowFinishedBalloon(target);
        if (settings.GetShowResultingPDF())
            OpenResult(target);
        // The guard is dismissed only after the success event is set, so an exception from any
        // earlier step, or from this call itself, still ends in the fail event.
        SignalSuccess(context.GetConversionId());
        failure.Dismiss();
    } catch (const std::exception& error) {
        why = error.what();
        // The reason must be noted here because the failure guard runs during unwinding, before a
        // handler in ProcessJob is reached.
        throw;
    }
}

std::u16string PrintForgeImpl::ChooseOutputFile(const ConversionContext& context) {
    std::u16string name = context.GetConversionSetts().GetOutputFile();
    // Without a display nobody can be asked: the job goes where it goes unasked.
    const bool ask = context.GetConversionSetts().GetChooseFile() && dialog_ && dialog_->CanAsk();
    if (context.GetConversionSetts().GetChooseFile() && !ask)
        Logger::Instance().WriteLine(u"No display to ask for the output file name on");
    if (ask) {
        if (!AskOutputFileName(name))
            return {};
        // The refused path goes back in as the next proposal, so a full path reopens the dialog in
        // its own folder under the same name. The loop ends with a file that is not locked or with
        // a cancel.
        while (FileHelpers::IsFileLocked(name)) {
            ShowLockedBalloon(name);
            if (!AskOutputFileName(name))
                return {};
        }
        return name;
    }
    // A full name is used exactly as it stands: "/out/a.ps" keeps its extension and no folder is
    // made for it, while "a.ps" becomes "a.pdf" in the default folder.
    if (OutputNaming::IsFullPath(name))
        return name;
    DefaultOutputPath(name);
    return name;
}

// The path is the proposal on entry and the choice on return; a cancel clears it and gives false.
// "/out/a.ps" opens the dialog in /out with "a.pdf", and plain "a.ps" opens it in the default
// folder with the same proposal.
bool PrintForgeImpl::AskOutputFileName(std::u16string& path) {
    const bool full = OutputNaming::IsFullPath(path);
    std::u16string folder = OutputNaming::FolderPart(path);
    if (!full) {
        // The dialog can open only in a folder that is there.
        folder = DefaultOutputFolder();
        MakeDefaultOutputFolder(folder);
    }
    // An empty path stays empty, because PdfFileName would turn it into a proposal of
    // "Output.pdf".
    if (!path.empty())
        path = full ? OutputNaming::ReplaceExtensionWithPdf(path) : OutputNaming::PdfFileName(path);
    const std::u16string name = full ? OutputNaming::FileNamePart(path) : path;
    std::optional<std::u16string> chosen =
        dialog_ ? dialog_->Ask(folder, name) : std::optional<std::u16string>();
    if (!chosen || chosen->empty()) {
        path.clear();
        return false;
    }
    path = OutputNaming::EnsurePdfExtension(*chosen);
    return true;
}

std::u16string PrintForgeImpl::DefaultOutputFolder() {
    std::u16string documents = Wide(Platform::DocumentsFolder());
    // Without a documents folder from the platform, "Documents" in the account's home takes its
    // place; with no home either, the job fails by exception.
    if (documents.empty()) {
        const std::u16string home = AccountHome();
        if (home.empty())
            throw Common::SystemError(kSource, __LINE__);
        documents = OutputNaming::Join(home, u"Documents");
    }
    return OutputNaming::Join(documents, u"Vorla PDF Files");
}

void PrintForgeImpl::DefaultOutputPath(std::u16string& name) {
    const std::u16string file = OutputNaming::PdfFileName(name);
    const std::u16string folder = DefaultOutputFolder();
    MakeDefaultOutputFolder(folder);
    name = OutputNaming::Join(folder, file);
}

void PrintForgeImpl::MakeDefaultOutputFolder(const std::u16string& folder) {
    if (fs::exists(Native(folder)))
        return;
    // A new account may have no documents folder yet; the desktop would have made it.
    const fs::path documents = Native(folder).parent_path();
    if (!fs::exists(documents))
        fs::create_directories(documents);
    // create_directory makes one level only, which is why the parent is made first. It is no error
    // when another job has made the folder since the check.
    fs::create_directory(Native(folder));
}

std::u16string PrintForgeImpl::ConverterPath() const {
    return Wide(engineFolder_ / "ps2pdf");
}

std::u16string PrintForgeImpl::MainProgramPath() const {
    return Wide(engineFolder_ / "vorla-pdf");
}

// Leaves an empty file under the returned name, which the caller has to remove. An empty result
// stands for any failure, including an exception from the temporary folder.
std::u16string PrintForgeImpl::MakeTempFileName(const std::u16string& suffix) {
    fs::path folder;
    try {
        folder = Core::PDFCore::GetTempDirectory();
    } catch (...) {
        return {};
    }
    for (int attempt = 0; attempt < kTempNameTries; ++attempt) {
        // The GUID's standard text form, braces and all.
        const std::string guid = Core::PDFCore::CreateGuidString();
        // Without a GUID the name is fixed, so a file left under it makes the further tries fail
        // as well unless a GUID comes.
        const std::string name = guid.empty() ? "TempFile" : "{" + guid + "}";
        const fs::path path = folder / (name + Utf8(suffix));
        // Reserved at once, so that no other process takes the name meanwhile.
        const int file =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file >= 0) {
            ::close(file);
            return Wide(path);
        }
        // Only a name already taken is worth another try; a missing permission or a full disk
        // would fail the same way each time.
        if (errno != EEXIST)
            return {};
    }
    return {};
}

bool PrintForgeImpl::RunPs2Pdf(const std::u16string& input, const std::u16string& target,
                               const std::function<bool()>& cancelled, std::string* reason) {
    const std::u16string converter = ConverterPath();
    const std::u16string temp = MakeTempFileName(u".pdf");
    if (temp.empty()) {
        if (reason)
            *reason = "no temporary file can be made";
        return false;
    }
    // The converter writes to the temporary file, so a failed or cancelled run leaves an older
    // file at the target untouched.
    const std::vector<std::string> argv = {Utf8(converter), "-producer", "Vorla PDF", "-creator",
                                           "Vorla PDF",     Utf8(input), Utf8(temp)};
    std::string said;
    ChildProcess::Options options;
    options.cancelled = cancelled;
    options.errors = &said;
    bool result = ChildProcess::RunAndWait(argv, options);
    if (!result && reason)
        *reason = "the converter " + Utf8(converter) + " cannot be started";
    // Comes before the look at the PDF, so a job given up during the run copies nothing even if
    // the converter finished. The function may be empty, as it is by default, and calling it then
    // would throw.
    if (result && cancelled && cancelled()) {
        result = false;
        if (reason)
            *reason = "the job was given up";
    } else if (result) {
        // The reservation is empty until the converter writes its PDF into it.
        std::error_code error;
        // With the error code a missing file becomes a failed conversion instead of an exception
        // that would skip the clean-up below.
        const auto size = fs::file_size(Native(temp), error);
        if (error || size == 0) {
            result = false;
            if (reason) {
                // The converter's last line says why.
                while (!said.empty() && (said.back() == '\n' || said.back() == '\r'))
                    said.pop_back();
                const std::size_t line = said.rfind('\n');
                *reason = said.empty() ? "the converter made no PDF"
                                       : said.substr(line == std::string::npos ? 0 : line + 1);
                // The converter names the spooled file, which means nothing to the user.
                const std::size_t named = reason->find(": ", std::strlen("ps2pdf: "));
                // The prefix is 8 characters long, so the search for the next ": " starts behind
                // it. From "ps2pdf: /tmp/x.ps: no pages" it finds position 17, and erasing 19
                // characters leaves "no pages". A line without the prefix or a second ": " stays
                // whole.
                if (reason->rfind("ps2pdf: ", 0) == 0 && named != std::string::npos)
                    reason->erase(0, named + 2);
            }
        } else {
            try {
                fs::copy_file(Native(temp), Native(target), fs::copy_options::overwrite_existing);
            } catch (const fs::filesystem_error& failure) {
                // Caught here so that the temporary file is still removed below; the reason takes
                // the bare error text, without the paths that what() may add.
                result = false;
                if (reason)
                    *reason = failure.code().message();
            }
        }
    }
    std::error_code ignored;
    // A removal that fails neither throws nor changes the result of the conversion.
    fs::remove(Native(temp), ignored);
    return result;
}

void PrintForgeImpl::StartMainAppConvertClose(const std::u16string& target) {
    ChildProcess::RunAndWait({Utf8(MainProgramPath()), Utf8(target), "-cc"});
}

void PrintForgeImpl::OpenResult(const std::u16string& target) {
    const std::string program = Utf8(MainProgramPath());
    // A main program that is missing or not executable is passed over quietly, and the job still
    // ends as a success.
    if (::access(program.c_str(), X_OK) != 0)
        return;
    Platform::StartProgram({program, Utf8(target)});
}

void PrintForgeImpl::StartMailThread(ModuleLock* module, const std::u16string& target) {
    // Two jobs at their mail step at once take turns here.
    std::lock_guard<std::mutex> lock(mailGuard_);
    // Joining the previous thread keeps the mails in sequence, so a job may wait here until the
    // earlier mail program is done. The mutex is held meanwhile: MailThread must not take it, or
    // both would wait forever.
    if (mailThread_ && mailThread_->joinable())
        mailThread_->join();
    mailThread_ =
        std::make_shared<boost::thread>(&PrintForgeImpl::MailThread, this, module, target);
}

void PrintForgeImpl::MailThread(ModuleLock* module, std::u16string target) {
    if (target.empty())
        return;
    ModuleLockHolder hold(module);
    // An exception leaving a thread function would end the process, so it is logged here. The
    // job's outcome does not depend on the mail.
    try {
        SendMail(target);
    } catch (const std::exception& error) {
        Logger::Instance().WriteLine(Platform::Utf8::Decode(error.what()));
    }
}

void PrintForgeImpl::SendMail(const std::u16string& target) {
    // The user's mail program composes a message with the file attached, nothing else filled
    // in; the path goes whole, as UTF-8.
    ChildProcess::RunAndWait({"/usr/bin/xdg-email", "--attach", Utf8(target)});
}

// Waiting for the last thread is enough, since StartMailThread joins each one before it starts the
// next.
void PrintForgeImpl::JoinMailThread() {
    std::lock_guard<std::mutex> lock(mailGuard_);
    if (mailThread_ && mailThread_->joinable())
        mailThread_->join();
}

void PrintForgeImpl::SignalFailure(const std::u16string& conversionId) {
    Event event(SecurityHelper::FailEventName(conversionId));
    event.Set();
}

void PrintForgeImpl::SignalSuccess(const std::u16string& conversionId) {
    Event event(SecurityHelper::SuccessEventName(conversionId));
    event.Set();
}

void PrintForgeImpl::RemoveFileIfExists(const std::u16string& path) {
    try {
        // A relative name is ignored, so nothing is deleted by way of the working directory.
        // File-system errors are swallowed because a guard's destructor calls this, and an
        // exception from there would end the process.
        if (OutputNaming::IsFullPath(path) && fs::exists(Native(path)))
            fs::remove(Native(path));
    } catch (const fs::filesystem_error&) {
    }
}

void PrintForgeImpl::ShowStartedBalloon(const std::u16string& target) {
    // The icon is added here and for the canceled and locked balloons, which can appear before a
    // job's started balloon.
    AddIcon();
    ShowBalloon(target + u" conversion started.");
}

void PrintForgeImpl::ShowFinishedBalloon(const std::u16string& target) {
    ShowBalloon(u"Converting is finished.\n Resulting file is available by the following path: " +
                target);
}

void PrintForgeImpl::ShowFailedBalloon(const std::u16string& name) {
    ShowBalloon(name.empty() ? u"Conversion failed!" : name + u" conversion failed!");
}

void PrintForgeImpl::ShowCanceledBalloon(const std::u16string& name) {
    AddIcon();
    ShowBalloon(name.empty() ? u"Conversion canceled!" : name + u" conversion canceled!");
}

void PrintForgeImpl::ShowLockedBalloon(const std::u16string& name) {
    AddIcon();
    ShowBalloon(name.empty()
                    ? u"File is locked. Please choose another file location or file name."
                    : name + u" is locked. Please choose another file location or file name.");
}
