/*
 * Exports each page of a document as an image file into a newly made folder, with the writing done
 * on a worker thread while the GUI thread shows a modal progress dialog. The GUI side settles the
 * folder first, asking for another target if it cannot be made, then hands the worker the path
 * prefix, the dialog and a start event. The worker waits for that event, writes page by page,
 * posts progress and finally asks the dialog to close. Failed page names are collected under a
 * lock and shown by the GUI side once the worker has finished, after which the folder is opened.
 */
#include "app/document/model/save_as_image_thread.h"

#include <cmath>
#include <system_error>

#include <wx/app.h>

#include "app/dialogs/command_dialogs/save_as_dialog.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/dialogs/worker_progress/progress_dialog.h"
#include "common/localization/localization.h"
#include "common/localization/text_format.h"
#include "common/logger/logger.h"
#include "common/sync/event.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_image_export.h"
#include "platform/process/start_program.h"
#include "platform/save_file_chooser/save_file_chooser.h"
#include "platform/utf8/utf8.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kCaptionText = 5403;
constexpr uint32_t kFolderLocked = 5455;
constexpr uint32_t kExportCommand = 2372;
constexpr uint32_t kBitmapText = 616;
constexpr uint32_t kJpegText = 617;
constexpr uint32_t kGifText = 618;
constexpr uint32_t kPngText = 619;
// Also bounds how long a stop request made before the start event goes unnoticed.
constexpr uint32_t kStartPollMilliseconds = 50;
// The longest name the dialog is given, as the system's path limit had it.
constexpr size_t kMaxPath = 260;

std::string Utf8(const std::u16string& text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

std::u16string Utf16(const std::string& text) {
    return Platform::Utf8::Decode(text);
}

}  // namespace

// Run works on this object's fields, so the thread has to end before they are destroyed.
PDFDocument::CSave_As_Image_Thread::~CSave_As_Image_Thread() {
    Wait();
}

// Every field is set before Start, because Run reads them from the new thread as soon as it
// begins. The dialog and the event may be null; the document may not, and a null one returns false
// with no thread started.
bool PDFDocument::CSave_As_Image_Thread::Setup(fs::path prefix, std::string extension,
                                               PDFDocument* document, ProgressDialog* dialog,
                                               float step, Event* startEvent) {
    if (document == nullptr)
        return false;
    prefix_ = std::move(prefix);
    extension_ = std::move(extension);
    document_ = document;
    dialog_ = dialog;
    step_ = step;
    progress_ = 0.0f;
    startEvent_ = startEvent;
    return Start();
}

std::vector<std::u16string> PDFDocument::CSave_As_Image_Thread::GetFailedPages() const {
    // Returns a copy made under the lock, since the worker may be appending at the same moment.
    std::lock_guard hold(failedLock_);
    return failed_;
}

uint32_t PDFDocument::CSave_As_Image_Thread::Run() {
    if (startEvent_ != nullptr) {
        // Waits in short slices rather than once without limit, so that a stop request still ends
        // the thread when the event is never signalled.
        while (startEvent_->Wait(kStartPollMilliseconds) != Event::kWaitObject0) {
            if (IsStopRequested())
                return 0;
        }
    }
    const int32_t count = document_->GetPageCount();
    Core::PageImageExport files(prefix_, extension_);
    for (int32_t i = 0; i < count; ++i) {
        if (document_->GetPage(i) == nullptr)
            continue;
        const std::u16string label = Core::PageImageExport::LabelOf(*document_, i);
        std::string why;
        if (Core::PageImageExport::WritePage(*document_, i, files.NextFile(label, i), why)) {
            ++written_;
        } else {
            const std::u16string name = Core::PageImageExport::PageName(label, i);
            Logger::Instance().WriteLine(u"Cannot save page " + name + u": " + Utf16(why));
            // The lock is taken only after the logging, so a reader of the list is not held up by
            // it.
            std::lock_guard hold(failedLock_);
            failed_.push_back(name);
        }
        progress_ += step_;
        if (dialog_ != nullptr)
            dialog_->PostProgress(progress_);
        // Checked after a page is finished, so a stop never cuts a file short; leaving by break
        // still reaches the dialog's close request below.
        if (IsStopRequested())
            break;
        if (dialog_ != nullptr)
            dialog_->SetCaption(Localization::FormatText(
                Localization::LoadText(kCaptionText), {document_->GetTitle(), Utf16(extension_)}));
    }
    if (dialog_ != nullptr)
        dialog_->PostClose();
    return 0;
}

// Returns true when at least one page was written, even if others failed or the export was
// stopped, and also for a document with no pages.
bool PDFDocument::SaveAsImages(const fs::path& given, uint32_t) {
    fs::path target = given;
    for (;;) {
        // The folder is the target without its extension: /docs/a.png gives /docs/a, and the pages
        // then get the prefix /docs/a/a_.
        fs::path folder = target;
        folder.replace_extension();
        std::error_code error;
        // An earlier export's folder: nothing is written and nothing said.
        if (fs::is_directory(folder, error))
            return false;
        // Reached with a plain file of that name, or with a folder that cannot be created; both
        // lead to the question below, and the new answer goes through the same checks.
        if (!fs::exists(folder, error) && fs::create_directories(folder, error) && !error)
            break;
        if (!AskForAnotherImageTarget(target))
            return false;
    }
    // Taken from target and not from the argument, as the user may have chosen another name or
    // type in the loop.
    const std::string extension = target.extension().string();
    fs::path folder = target;
    folder.replace_extension();
    const int32_t count = GetPageCount();
    // Also keeps the step below from dividing by zero; with 8 pages each one adds 12.5 to the
    // progress.
    if (count == 0)
        return true;
    Event start(true);
    // Declared before the dialog, so that the dialog is destroyed first if Setup fails.
    CSave_As_Image_Thread worker;
    {
        ProgressDialog dialog(&worker, &start, true, nullptr);
        dialog.SetTitle(ToWxString(Localization::FormatText(Localization::LoadText(kCaptionText),
                                                            {GetTitle(), Utf16(extension)})));
        if (!worker.Setup(folder / (target.stem().string() + "_"), extension, this, &dialog,
                          100.0f / static_cast<float>(count), &start))
            return false;
        dialog.ShowModal();
        // The worker holds a pointer to the dialog, so it must have ended before this scope
        // destroys the dialog.
        worker.Wait();
    }
    // The worker showed nothing: what it could not write is told here, on the GUI thread.
    const std::vector<std::u16string> failed = worker.GetFailedPages();
    if (!failed.empty()) {
        std::u16string text;
        for (const std::u16string& name : failed)
            text += (text.empty() ? u"" : u"\n") + (u"Cannot save page " + name);
        Message::Show(u"Vorla PDF", text, Message::kOk, Message::kIconError,
                      wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
    }
    // A folder named like an option would be read as one.
    const std::string shown = folder.string();
    Platform::StartProgram(
        {"xdg-open", !shown.empty() && shown.front() == '-' ? "./" + shown : shown});
    return worker.GetWrittenCount() > 0;
}

// Changes target only when it returns true; answering anything but Yes, or leaving the chooser
// without a path, keeps it as it was.
bool PDFDocument::AskForAnotherImageTarget(fs::path& target) {
    wxWindow* main = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    if (Message::Show(u"Vorla PDF", Localization::LoadText(kFolderLocked),
                      Message::ButtonList().Add(Message::kYes).Add(Message::kNo),
                      Message::kIconWarning, main) != Message::kYes)
        return false;
    const Common::FilterBuilder::FilterTable types = ImageTypes();
    std::u16string proposed = Utf16(target.filename().string());
    if (proposed.size() > kMaxPath)
        proposed.resize(kMaxPath);
    // An image save chooser of its own: the toolkit asks before a file is replaced, and PNG,
    // the default extension, is the last of the four types.
    Platform::SaveFileChooser chooser(main, Utf8(Localization::LoadTextCaption(kExportCommand)));
    // Runs parallel to the chooser's filters, so that a filter position can be turned back into a
    // type code.
    std::vector<uint32_t> codes;
    for (const auto& [description, patterns] : Common::FilterBuilder::SplitFilterString(
             Common::FilterBuilder::BuildFilterString(types, true)))
        chooser.AddFilter(Utf8(description), SaveAsDialog::ChooserPatterns(patterns));
    for (const auto& entry : types)
        codes.push_back(entry.first);
    chooser.SetFilterPosition(static_cast<int>(codes.size()));
    chooser.SetFolder(target.parent_path());
    chooser.SetName(Utf8(proposed));
    chooser.SetOverwriteConfirmation(true);
    if (!chooser.Run())
        return false;
    const int position = chooser.GetFilterPosition();
    if (position < 1 || chooser.GetPath().empty())
        return false;
    // Positions count from 1: position 4 picks codes[3].
    const uint32_t code = codes[static_cast<size_t>(position) - 1];
    target = chooser.GetPath();
    SetExtensionForType(target, code, types);
    return true;
}

Common::FilterBuilder::FilterTable PDFDocument::ImageTypes() {
    return {{Common::FilterBuilder::kBitmap, Localization::LoadText(kBitmapText)},
            {Common::FilterBuilder::kJpeg, Localization::LoadText(kJpegText)},
            {Common::FilterBuilder::kGif, Localization::LoadText(kGifText)},
            {Common::FilterBuilder::kPng, Localization::LoadText(kPngText)}};
}

// Makes the name agree with the chosen type. With PNG chosen and .png its extension, a.jpg becomes
// a.png if the table knows .jpg, while report.v2 becomes report.v2.png, because an unknown ending
// is taken as part of the name.
void PDFDocument::SetExtensionForType(fs::path& path, uint32_t typeCode,
                                      const Common::FilterBuilder::FilterTable& table) {
    const Common::FilterBuilder::ExtensionToFilterMap map(table);
    const std::u16string chosen = map.ChosenExtension(typeCode);
    if (chosen.empty())
        return;
    // Only this copy is lowered, for the lookup; a name such as A.PNG that already fits keeps its
    // spelling.
    std::string lower = path.extension().string();
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    const int64_t owner = lower.empty() ? -1 : map.FlagOf(Utf16(lower));
    if (owner == static_cast<int64_t>(typeCode))
        return;
    std::string wanted;
    Platform::Utf8::Encode(chosen, wanted);
    if (owner >= 0) {
        path.replace_extension(wanted);
    } else {
        path += wanted;
    }
}
