#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "app/document/model/pdf_document.h"
#include "engine/base/runtime/thread.h"

// The worker of PDFDocument::SaveAsImages: draws each page at its size (one pixel per unit,
// 96 per inch) on white and writes it, then tells the progress window to close. It reads the
// stop request once per page, after the page was written. It shows nothing itself: the pages
// it could not save are kept for the GUI thread to report.
class PDFDocument::CSave_As_Image_Thread : public Thread {
public:
    CSave_As_Image_Thread() = default;
    ~CSave_As_Image_Thread() override;

    // Stores the values and starts the worker; false without starting when there is no
    // document.
    bool Setup(std::filesystem::path prefix, std::string extension, PDFDocument* document,
               ProgressDialog* dialog, float step, Event* startEvent);

    // After the worker has ended: how many pages were written, and the names (label or
    // index) of those that could not be.
    int32_t GetWrittenCount() const { return written_; }
    std::vector<std::u16string> GetFailedPages() const;

protected:
    uint32_t Run() override;

private:
    PDFDocument* document_ = nullptr;
    std::filesystem::path prefix_;
    std::string extension_;
    float step_ = 0.0f;
    float progress_ = 0.0f;
    ProgressDialog* dialog_ = nullptr;
    Event* startEvent_ = nullptr;
    std::atomic<int32_t> written_{0};
    mutable std::mutex failedLock_;
    std::vector<std::u16string> failed_;
};
