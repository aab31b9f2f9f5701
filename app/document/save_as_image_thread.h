#pragma once

#include <atomic>
#include <filesystem>
#include <string>

#include "app/document/pdf_document.h"
#include "base/thread.h"

// The worker of PDFDocument::SaveAsImages: draws each page at its size (one pixel per unit,
// 96 per inch) on white and writes it, then tells the progress window to close. It reads the
// stop request once per page, after the page was written.
class PDFDocument::CSave_As_Image_Thread : public Thread {
public:
    CSave_As_Image_Thread() = default;
    ~CSave_As_Image_Thread() override;

    // Stores the values and starts the worker; false without starting when there is no
    // document.
    bool Setup(std::filesystem::path prefix, std::string extension, PDFDocument* document,
               ProgressDialog* dialog, float step, Event* startEvent);

    // The file of page `index` (from 0) with its label (empty: none): the prefix, then the
    // label without the characters no file name may hold, or the index; then the extension.
    static std::filesystem::path PageFile(const std::filesystem::path& prefix,
                                          const std::u16string& label, int32_t index,
                                          const std::string& extension);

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
};
