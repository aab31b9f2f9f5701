/*
 * Exports a document's pages as image files into a new folder, and fits a file name's extension to
 * the chosen file type. SaveAsImages creates the folder and runs a worker thread beside a modal
 * progress dialog. The worker waits for the start event, draws and writes page by page, and posts
 * its progress and at the end the close to the dialog. It borrows the document, the dialog and the
 * event as raw pointers, so these must outlive its run.
 */
#include "app/document/save_as_image_thread.h"

#include <cmath>
#include <system_error>

#include "Common/logger/logger.h"
#include "Common/strings/utf8.h"
#include "Common/sync/event.h"
#include "app/localization/localization.h"
#include "app/localization/text_format.h"
#include "app/skin_dialog/wx_strings.h"
#include "app/worker_progress/progress_dialog.h"
#include "document/pdf_page_labels.h"
#include "graphics/cairo_image.h"
#include "graphics/cairo_surface.h"
#include "pdf_document/page.h"
#include "platform/process/start_program.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kCaptionText = 5403;
// Also the longest time a stop request can go unnoticed while the worker waits for its start.
constexpr uint32_t kStartPollMilliseconds = 50;
// Larger pages are reported rather than allocated.
constexpr double kMaxSide = 30000.0;

std::u16string Utf16(const std::string& text) {
    return Common::Utf8::Decode(text);
}

}  // namespace

// The wait belongs in this destructor: once it returns, the members that Run reads are destroyed,
// before the base class gets its turn.
PDFDocument::CSave_As_Image_Thread::~CSave_As_Image_Thread() {
    Wait();
}

bool PDFDocument::CSave_As_Image_Thread::Setup(fs::path prefix, std::string extension,
                                               PDFDocument* document, ProgressDialog* dialog,
                                               float step, Event* startEvent) {
    if (document == nullptr)
        return false;
    // The fields are filled before Start because Run reads them on the new thread without a lock.
    prefix_ = std::move(prefix);
    extension_ = std::move(extension);
    document_ = document;
    dialog_ = dialog;
    step_ = step;
    progress_ = 0.0f;
    startEvent_ = startEvent;
    return Start();
}

fs::path PDFDocument::CSave_As_Image_Thread::PageFile(const fs::path& prefix,
                                                      const std::u16string& label, int32_t index,
                                                      const std::string& extension) {
    std::string name = prefix.filename().string();
    if (label.empty()) {
        name += std::to_string(index);
    } else {
        std::u16string cleaned;
        // With prefix "/out/doc_" and extension ".png", label "A/1" gives "/out/doc_A1.png";
        // without a label, index 0 gives "/out/doc_0.png".
        for (const char16_t c : label) {
            if (std::u16string_view(u"\\/:*?\"<>|").find(c) == std::u16string_view::npos)
                cleaned += c;
        }
        std::string utf8;
        Common::Utf8::Encode(cleaned, utf8);
        name += utf8;
    }
    return prefix.parent_path() / (name + extension);
}

uint32_t PDFDocument::CSave_As_Image_Thread::Run() {
    if (startEvent_ != nullptr) {
        while (startEvent_->Wait(kStartPollMilliseconds) != Event::kWaitObject0) {
            if (IsStopRequested())
                return 0;
        }
    }
    const int32_t count = document_->GetPageCount();
    const std::shared_ptr<Core::PDFPageLabels> labels = document_->GetPageLabels();
    const bool labelled = labels && labels->IsLoaded() && !labels->GetLabels().empty();
    for (int32_t i = 0; i < count; ++i) {
        Core::Page* page = document_->GetPage(i);
        if (page == nullptr)
            continue;
        // Labels are numbered from 1 and pages from 0, so page 0 asks for label 1.
        const std::u16string label = labelled ? labels->GetLabel(i + 1) : std::u16string();
        const Math::Size size = page->GetSize();
        const double width = std::round(size.width);
        const double height = std::round(size.height);
        // Written as a negated range so that a NaN size is refused too, since every comparison
        // with NaN is false. A width of 0.4 rounds to 0 and is refused; 30000 is still accepted.
        if (!(width >= 1.0 && height >= 1.0 && width <= kMaxSide && height <= kMaxSide)) {
            Logger::Instance().WriteLine(u"Cannot save page " +
                                         (label.empty() ? Utf16(std::to_string(i)) : label));
        } else {
            // Caught per page, so an exception from one page's allocation, drawing or writing is
            // logged and the loop goes on with the next.
            try {
                Graphics::CairoImage image(static_cast<uint32_t>(width),
                                           static_cast<uint32_t>(height),
                                           Graphics::kImageFormatRgb24);
                {
                    // The inner block destroys the surface before Save reads the image it draws
                    // into.
                    Graphics::CairoSurface surface(image);
                    surface.Clear(0xFFFFFFFFu);
                    document_->Draw(i, surface, 100.0f, 0.0f, Math::Matrix());
                }
                // A failed write is not reported: the next page is tried all the same.
                image.Save(PageFile(prefix_, label, i, extension_));
            } catch (const std::exception& error) {
                Logger::Instance().WriteLine(u"Cannot save page " +
                                             (label.empty() ? Utf16(std::to_string(i)) : label) +
                                             u": " + Utf16(error.what()));
            }
        }
        // Refused and failed pages advance the progress as well. With 8 pages the step is 12.5.
        progress_ += step_;
        if (dialog_ != nullptr)
            dialog_->PostProgress(progress_);
        if (IsStopRequested())
            break;
        if (dialog_ != nullptr)
            dialog_->SetCaption(Localization::FormatText(
                Localization::LoadText(kCaptionText), {document_->GetTitle(), Utf16(extension_)}));
    }
    // Reached after a stop as well, because SaveAsImages sits in the dialog's modal loop until it
    // closes.
    if (dialog_ != nullptr)
        dialog_->PostClose();
    return 0;
}

bool PDFDocument::SaveAsImages(const fs::path& target, uint32_t) {
    const std::string extension = target.extension().string();
    const std::string base = target.stem().string();
    // "/out/report.png" becomes the folder "/out/report", with files named "report_" plus label or
    // index. Anything already at that path ends the export before a file is written.
    fs::path folder = target;
    folder.replace_extension();
    std::error_code error;
    if (fs::exists(folder, error))
        return false;
    // create_directories also returns false without an error when it created nothing, so both
    // results are tested.
    if (!fs::create_directories(folder, error) || error) {
        Logger::Instance().WriteLine(u"Destination folder is locked: " + Utf16(folder.string()));
        return false;
    }
    const int32_t count = GetPageCount();
    if (count == 0)
        return true;
    Event start(true);
    CSave_As_Image_Thread worker;
    {
        ProgressDialog dialog(&worker, &start, true, nullptr);
        dialog.SetTitle(ToWxString(Localization::FormatText(Localization::LoadText(kCaptionText),
                                                            {GetTitle(), Utf16(extension)})));
        if (!worker.Setup(folder / (base + "_"), extension, this, &dialog,
                          100.0f / static_cast<float>(count), &start))
            return false;
        dialog.ShowModal();
        // The worker posts to the dialog through a raw pointer and has to end before this block
        // destroys the dialog.
        worker.Wait();
    }
    // A folder named like an option would be read as one.
    const std::string shown = folder.string();
    Platform::StartProgram(
        {"xdg-open", !shown.empty() && shown.front() == '-' ? "./" + shown : shown});
    return true;
}

void PDFDocument::FixImageExtension(fs::path& path, uint32_t typeCode,
                                    const Common::FilterBuilder::FilterTable& table) {
    const Common::FilterBuilder::ExtensionToFilterMap map(table);
    const std::u16string chosen = map.ChosenExtension(typeCode);
    if (chosen.empty())
        return;
    std::string lower = path.extension().string();
    // Only the copy used for the lookup is lower-cased; a path ending in ".PNG" keeps its spelling
    // when the type already matches.
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    const int64_t owner = lower.empty() ? -1 : map.FlagOf(Utf16(lower));
    if (owner == static_cast<int64_t>(typeCode))
        return;
    std::string wanted;
    Common::Utf8::Encode(chosen, wanted);
    // Say ".png" is chosen. "a.jpg" becomes "a.png" if the table knows ".jpg" as another type's
    // extension. In "report.v2" the ending is unknown and taken as part of the name, which gives
    // "report.v2.png".
    if (owner >= 0) {
        path.replace_extension(wanted);
    } else {
        path += wanted;
    }
}
