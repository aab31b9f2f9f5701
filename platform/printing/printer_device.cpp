/*
 * Draws a print job's pages into a PDF and sends it to a CUPS destination or writes it to a file.
 * StartDoc picks the target, StartPage and EndPage enclose each sheet, and EndDoc or AbortDoc ends
 * the job. Cairo hands over the PDF's bytes through WriteData while it makes them, and they go
 * straight on to the file or the open CUPS request. A failed write sets failed_, after which
 * further pages and writes are refused and EndDoc returns false.
 */
#include "platform/printing/printer_device.h"

#include <cairo-pdf.h>
#include <cups/cups.h>

#include <system_error>
#include <utility>

namespace Platform {

PrinterDevice::PrinterDevice(DeviceMode mode) : mode_(std::move(mode)) {}

// A job that was neither ended nor aborted counts as aborted, so that no half document is left
// behind.
PrinterDevice::~PrinterDevice() {
    if (started_)
        AbortDoc();
    CloseConnection();
}

bool PrinterDevice::StartDoc(const std::string& title, const std::filesystem::path& output) {
    if (started_)
        return false;
    title_ = title;
    output_ = output;
    failed_ = false;
    // A given output path means a file, and then no printer is asked for at all.
    if (!output_.empty()) {
        file_.open(output_, std::ios::binary | std::ios::trunc);
        if (!file_)
            return false;
    } else {
        // A null name asks CUPS for the user's default destination.
        dest_ = cupsGetNamedDest(CUPS_HTTP_DEFAULT,
                                 mode_.printer.empty() ? nullptr : mode_.printer.c_str(), nullptr);
        if (dest_ == nullptr)
            return false;
    }
    started_ = true;
    return true;
}

// Needs dest_ from StartDoc. When it fails, whatever it has opened stays in the fields for
// CloseConnection to free.
bool PrinterDevice::CreateJob() {
    // The job's own connection to the scheduler, so that a cancel can go on another one.
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000,
                         nullptr);
    if (http_ == nullptr)
        return false;
    info_ = cupsCopyDestInfo(http_, dest_);
    if (info_ == nullptr)
        return false;
    // Only settings that differ from portrait, colour and high quality are sent; for the others
    // the destination's own defaults hold.
    cups_option_t* options = nullptr;
    int count = 0;
    if (mode_.orientation == DeviceMode::kLandscape)
        count = cupsAddOption(CUPS_ORIENTATION, CUPS_ORIENTATION_LANDSCAPE, count, &options);
    if (mode_.color == DeviceMode::kMonochrome)
        count =
            cupsAddOption(CUPS_PRINT_COLOR_MODE, CUPS_PRINT_COLOR_MODE_MONOCHROME, count, &options);
    if (mode_.printQuality == DeviceMode::kLowQuality)
        count = cupsAddOption(CUPS_PRINT_QUALITY, CUPS_PRINT_QUALITY_DRAFT, count, &options);
    if (mode_.formNameSet && !mode_.formName.empty())
        count = cupsAddOption(CUPS_MEDIA, mode_.formName.c_str(), count, &options);
    if (!mode_.source.empty())
        count = cupsAddOption(CUPS_MEDIA_SOURCE, mode_.source.c_str(), count, &options);
    // The properties' choices first, so that the dialog's own settings win over them.
    for (const auto& [name, value] : mode_.options)
        if (cupsGetOption(name.c_str(), count, options) == nullptr)
            count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
    // cupsAddOption replaces a value of the same name, so these win over the properties' choices
    // although they are added after them.
    if (mode_.copies > 1) {
        count = cupsAddIntegerOption(CUPS_COPIES, mode_.copies, count, &options);
        count = cupsAddOption("multiple-document-handling",
                              mode_.collate ? "separate-documents-collated-copies"
                                            : "separate-documents-uncollated-copies",
                              count, &options);
    }
    const ipp_status_t created =
        cupsCreateDestJob(http_, dest_, info_, &jobId_, title_.c_str(), count, options);
    cupsFreeOptions(count, options);
    // The statuses up to this one are successes, among them a job made with some options ignored
    // or replaced. The id goes back to 0 on failure, so that AbortDoc has no job to cancel.
    if (created > IPP_STATUS_OK_CONFLICTING || jobId_ <= 0) {
        jobId_ = 0;
        return false;
    }
    // The final 1 marks this as the job's last document; CONTINUE means that CUPS is ready for the
    // data.
    return cupsStartDestDocument(http_, dest_, info_, jobId_, title_.c_str(), CUPS_FORMAT_PDF, 0,
                                 nullptr, 1) == HTTP_STATUS_CONTINUE;
}

cairo_status_t PrinterDevice::WriteData(void* closure, const unsigned char* data,
                                        unsigned int length) {
    auto* device = static_cast<PrinterDevice*>(closure);
    // After one failure nothing more is written, so the output does not go on behind a gap.
    if (device->failed_)
        return CAIRO_STATUS_WRITE_ERROR;
    if (!device->output_.empty()) {
        device->file_.write(reinterpret_cast<const char*>(data), length);
        // The stream turns false once a write has failed.
        device->failed_ = !device->file_;
    } else if (device->http_ != nullptr) {
        device->failed_ = cupsWriteRequestData(device->http_, reinterpret_cast<const char*>(data),
                                               length) != HTTP_STATUS_CONTINUE;
    } else {
        device->failed_ = true;
    }
    return device->failed_ ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
}

bool PrinterDevice::StartPage() {
    // One sheet at a time: the page before must have been ended.
    if (!started_ || failed_ || sheet_ != nullptr)
        return false;
    double width = ToPoints(mode_.paperWidth);
    double height = ToPoints(mode_.paperLength);
    // The paper is kept in portrait order, so a landscape sheet of 2100 by 2970 becomes 2970 wide
    // and 2100 high.
    if (mode_.orientation == DeviceMode::kLandscape)
        std::swap(width, height);
    if (!(width >= 1.0 && height >= 1.0))
        return false;
    if (surface_ == nullptr) {
        // The printer's job is made only with the first sheet. A failure is remembered, so that
        // the next StartPage does not try to create another job.
        if (output_.empty() && !CreateJob()) {
            failed_ = true;
            return false;
        }
        surface_ =
            cairo_pdf_surface_create_for_stream(&PrinterDevice::WriteData, this, width, height);
        if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
            failed_ = true;
            return false;
        }
        cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title_.c_str());
    } else {
        // Cairo takes a new size only before anything is drawn on the page, which holds here
        // because EndPage has finished the last one.
        cairo_pdf_surface_set_size(surface_, width, height);
    }
    sheetWidth_ = width;
    sheetHeight_ = height;
    sheet_ = cairo_create(surface_);
    return cairo_status(sheet_) == CAIRO_STATUS_SUCCESS && !failed_;
}

bool PrinterDevice::EndPage() {
    if (sheet_ == nullptr)
        return false;
    cairo_show_page(sheet_);
    // The status has to be read before the context is destroyed.
    const bool drawn = cairo_status(sheet_) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(sheet_);
    sheet_ = nullptr;
    // Showing the page can call WriteData, so failed_ may have changed since StartPage.
    return drawn && !failed_;
}

bool PrinterDevice::EndDoc() {
    if (!started_)
        return false;
    if (sheet_ != nullptr)
        EndPage();
    started_ = false;
    bool ok = !failed_;
    if (surface_ != nullptr) {
        // Finishing writes the rest of the PDF through WriteData, so it must come before the file
        // or the request is closed, and failed_ is looked at again after it.
        cairo_surface_finish(surface_);
        ok = ok && !failed_ && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
    }
    if (!output_.empty()) {
        // Closing flushes the stream's buffer, so a full disk may show only now.
        file_.close();
        ok = ok && !file_.fail();
    } else if (http_ != nullptr) {
        // A job that was created is closed even when its data failed, so that it does not wait.
        ok = cupsFinishDestDocument(http_, dest_, info_) <= IPP_STATUS_OK_CONFLICTING && ok;
    }
    // A job without any sheet sends nothing.
    CloseConnection();
    return ok;
}

void PrinterDevice::AbortDoc() {
    if (!started_)
        return;
    started_ = false;
    // What the surface still writes goes nowhere.
    failed_ = true;
    // The context goes before the surface it draws on.
    if (sheet_ != nullptr) {
        cairo_destroy(sheet_);
        sheet_ = nullptr;
    }
    if (surface_ != nullptr) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
    }
    if (!output_.empty()) {
        file_.close();
        // With an error code, remove does not throw, which matters because the destructor comes
        // through here too.
        std::error_code error;
        std::filesystem::remove(output_, error);
    } else if (jobId_ > 0) {
        // The job's own connection is in the middle of its document: the cancel goes on the
        // thread's default one.
        cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest_, jobId_);
    }
    CloseConnection();
}

// Frees the connection's parts and sets each to null, so that the destructor can call it again
// after EndDoc or AbortDoc.
void PrinterDevice::CloseConnection() {
    if (info_ != nullptr) {
        cupsFreeDestInfo(info_);
        info_ = nullptr;
    }
    if (http_ != nullptr) {
        httpClose(http_);
        http_ = nullptr;
    }
    if (dest_ != nullptr) {
        cupsFreeDests(1, dest_);
        dest_ = nullptr;
    }
}

}  // namespace Platform
