#pragma once

#include <boost/thread/thread.hpp>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "common/records/conversion_context.h"
#include "common/sync/sync_object.h"
#include "services/engine_server/server/module_lock.h"
#include "services/engine_server/server/output_file_dialog.h"
#include "services/engine_server/server/tray_icon.h"

class JobThreads;

// The owner of every conversion job of the engine server: a job turns a PostScript file into
// the target PDF through the converter beside the server, has the main program post-process it,
// mails and opens it as its settings say, shows balloons and ends with exactly one of its
// events set, "Global\success_<id>" or "Global\fail_<id>", and its PostScript file removed.
class PrintForgeImpl : public TrayIcon {
public:
    // The programs the server starts lie in `engineFolder` ("ps2pdf", "vorla-pdf"); the dialog
    // asks for output names.
    PrintForgeImpl(std::filesystem::path engineFolder, std::unique_ptr<OutputFileDialog> dialog);
    // With another icon source, for tests.
    PrintForgeImpl(std::filesystem::path engineFolder, std::unique_ptr<OutputFileDialog> dialog,
                   IconLookup icons);
    ~PrintForgeImpl() override;

    // Starts the job on a thread of its own and returns; throws when no thread can start.
    void QueueJob(JobThreads& threads, ModuleLock* module,
                  const Common::Conversion::ConversionContext& context,
                  const std::u16string& psFile);
    // The whole road of one job, on its thread; the module stays locked throughout.
    void ProcessJob(Common::Conversion::ConversionContext context, const std::u16string& psFile,
                    ModuleLock* module);

    // The output name: the save dialog (asked again while the file is locked) when the
    // settings say so and there is a display to ask on, else the name itself when full, else
    // the default path. Empty when the user cancelled.
    std::u16string ChooseOutputFile(const Common::Conversion::ConversionContext& context);
    bool AskOutputFileName(std::u16string& path);
    // "Vorla PDF Files" in the user's documents folder; not created here.
    std::u16string DefaultOutputFolder();
    // The name made a file name with ".pdf" in the default folder, which is made when missing.
    void DefaultOutputPath(std::u16string& name);
    // Makes the default folder (and the documents folder above it) when missing; throws the
    // file-system error when it cannot.
    static void MakeDefaultOutputFolder(const std::u16string& folder);

    // The converter on `input`, its PDF copied to `target`; false when nothing came of it.
    // While `cancelled` says true the converter is ended and nothing is copied; `reason` gets
    // what the converter said went wrong.
    bool RunPs2Pdf(const std::u16string& input, const std::u16string& target,
                   const std::function<bool()>& cancelled = {}, std::string* reason = nullptr);
    std::u16string ConverterPath() const;
    std::u16string MainProgramPath() const;
    // A name in the engine's private temporary folder, reserved there; empty when none.
    std::u16string MakeTempFileName(const std::u16string& suffix);

    void StartMainAppConvertClose(const std::u16string& target);
    void OpenResult(const std::u16string& target);

    // Mails run one after another, each on a thread of its own that holds a module lock.
    void StartMailThread(ModuleLock* module, const std::u16string& target);
    void MailThread(ModuleLock* module, std::u16string target);
    void SendMail(const std::u16string& target);
    // Waits for the last mail thread, for the end of the server.
    void JoinMailThread();

    static void SignalFailure(const std::u16string& conversionId);
    static void SignalSuccess(const std::u16string& conversionId);
    static void RemoveFileIfExists(const std::u16string& path);

    void ShowStartedBalloon(const std::u16string& target);
    void ShowFinishedBalloon(const std::u16string& target);
    void ShowFailedBalloon(const std::u16string& name);
    void ShowCanceledBalloon(const std::u16string& name);
    void ShowLockedBalloon(const std::u16string& name);

private:
    // Steps 2 to 14 of a job; `outputName` is the cleaned name, for a failure balloon.
    void RunJob(Common::Conversion::ConversionContext& context, const std::u16string& psFile,
                ModuleLock* module, std::u16string& outputName);

    std::filesystem::path engineFolder_;
    std::unique_ptr<OutputFileDialog> dialog_;
    // One converter run at a time in the process.
    CriticalSection converter_;
    std::mutex mailGuard_;
    std::shared_ptr<boost::thread> mailThread_;
};
