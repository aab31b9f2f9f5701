/*
 * Splits a save into a worker half and a GUI half that share the job's result_, failure_ and
 * copy_. Run picks one of the ways to write the file and records either a result code or the text
 * of a caught exception. Report then turns that record into messages, a changed document path or
 * the closing of the document. The shared fields have no lock, so Report must not start before Run
 * has returned.
 */
#include "app/document/model/document_save_job.h"

#include <exception>

#include "app/document/model/pdf_document.h"
#include "app/document/progress_jobs/save_job.h"
#include "common/localization/localization.h"
#include "common/logger/logger.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/file_info.h"
#include "platform/utf8/utf8.h"

namespace {

constexpr uint32_t kNotWritable = 503;
constexpr uint32_t kCannotSave = 504;
constexpr uint32_t kSavedToTemporary = 505;
constexpr uint32_t kTargetGone = 506;
// A flag laid over the result code: 0x80000002 is code 2 plus the flag, so Report shows text 504
// for the code and then text 506 for the flag.
constexpr uint32_t kHighBit = 0x80000000u;

}  // namespace

DocumentSaveJob::DocumentSaveJob(PDFDocument& document, ObserverGUI::SaveJob& context,
                                 bool hideMode)
    : document_(document), context_(context), hideMode_(hideMode) {}

uint32_t DocumentSaveJob::MessageOf(Core::SaveResult result) {
    switch (static_cast<uint32_t>(result) & ~kHighBit) {
        case 1:
            return kNotWritable;
        case 2:
        case 4:
            return kCannotSave;
        case 5:
            return kSavedToTemporary;
        default:
            return 0;
    }
}

// The outcome of an earlier run is cleared first, so a job that is run again does not report an
// old failure.
void DocumentSaveJob::Run(const std::filesystem::path& targetPath, bool& ok, bool copy) {
    ok = false;
    copy_ = copy;
    failure_.reset();
    Core::FileInfoDefaults defaults;
    if (const std::shared_ptr<Core::FileInfo> info = document_.GetFileInfo()) {
        defaults.author = info->GetAuthor();
    }
    defaults.creator = u"Vorla PDF";
    context_.Reset();
    result_ = Core::kSaveCancelled;
    try {
        // An injected saver takes precedence over the copy and hide mode choices. Copy is tested
        // before hide mode, so a copy requested in hide mode still goes through the engine's
        // SaveCopy.
        if (saver_) {
            result_ = saver_(targetPath, copy);
        } else if (copy) {
            result_ = document_.SaveCopy(targetPath, false, false, context_, defaults);
        } else if (hideMode_) {
            result_ = document_.CopyFileTo(targetPath) ? Core::kSaved : Core::kTargetNotWritable;
        } else {
            result_ = document_.SaveAs(targetPath, false, false, context_, defaults);
        }
    } catch (const Core::CCore_Exception& error) {
        failure_ = Platform::Utf8::Decode(error.what());
    } catch (const std::exception& error) {
        failure_ = Platform::Utf8::Decode(error.what());
    }
    // Reached after a caught exception too, so the context is also completed for a save that
    // failed.
    context_.Finish();
    ok = !failure_ && result_ == Core::kSaved;
}

void DocumentSaveJob::Report(const Reporting& reporting) const {
    const auto show = [&reporting](const std::u16string& text) {
        Logger::Instance().WriteLine(text);
        if (reporting.showError)
            reporting.showError(text);
    };
    // An exception outranks the result code, which still holds its starting value when the save
    // threw.
    if (failure_) {
        show(*failure_);
        return;
    }
    if (result_ == Core::kSaved)
        return;
    if (const uint32_t text = MessageOf(result_); text != 0)
        show(Localization::LoadText(text));
    // A save the engine gave up on (an object of the file that cannot be read, one that cannot
    // be written) answers as a stop does; unlike the user's stop it is told, with the reason.
    if (result_ == Core::kSaveCancelled && !document_.GetSaveError().empty())
        show(Localization::LoadText(kCannotSave) + u"\n\n" +
             Platform::Utf8::Decode(document_.GetSaveError()));
    // A copy leaves the document's own path alone, whatever became of the target.
    if ((static_cast<uint32_t>(result_) & ~kHighBit) == Core::kReplaceFailed && !copy_) {
        // The document reads on from the engine's current file. The engine put nothing of the
        // changes anywhere else, so the document stays modified: clearing it would let them be
        // closed away unasked.
        const std::filesystem::path current = document_.GetFilePath();
        if (!current.empty() && current != document_.GetPathName())
            document_.SetPathName(current);
    }
    if ((static_cast<uint32_t>(result_) & kHighBit) != 0) {
        show(Localization::LoadText(kTargetGone));
        // IsModified looks at the flag, forcedModified and the history's save mark, so all three
        // are settled before the close; one left over would bring up the save question for a file
        // that is gone.
        document_.SetModifiedFlag(false);
        document_.forcedModified = false;
        document_.GetUndoHistory().MarkSaved();
        if (reporting.closeDocument)
            reporting.closeDocument();
    }
}
