#pragma once

#include <string>

#include "pdf_document/document.h"

// One open document of the main program. It is its engine document, so the views, commands
// and panes reach pages, undo history and saving through it directly.
class PDFDocument : public Core::Document {
public:
    PDFDocument() = default;
    ~PDFDocument() override;

    // Opens a file that needs no password or whose user password is empty.
    bool RequestPassword() override;

    // The post-processing run of a file the engine server made: the file stays as it is;
    // nothing is loaded, written or shown.
    static void PostProcessFile(const std::string& path);
};
