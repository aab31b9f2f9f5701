#pragma once

// Test support: a file of numbered object bodies, written into a scratch folder and opened
// through the file reader.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/syntax/objects/pdf_object_reference.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/support/test_scratch_folder.h"

namespace Core::Testing {

class ObjectFile {
public:
    // The objects in one classic section; the trailer has /Size and the given entries.
    explicit ObjectFile(const std::map<uint32_t, std::string>& objects,
                        const std::string& trailer = "") {
        PdfBuilder pdf;
        uint32_t size = 1;
        for (const auto& [number, body] : objects) {
            pdf.Object(number, body);
            size = std::max(size, number + 1);
        }
        const int64_t xref =
            pdf.Xref(pdf.Objects(), "/Size " + std::to_string(size) + " " + trailer);
        path_ = scratch_.Write("objects.pdf", pdf.Finish(xref));
        file_ = std::make_unique<PDFFile>();
        file_->Load(path_);
    }

    PDFFile& File() { return *file_; }
    PDFObject* Get(uint32_t number) { return file_->LoadObjByRef(PDFObjectReference(number, 0)); }
    const ScratchFolder& Scratch() const { return scratch_; }
    const std::filesystem::path& Path() const { return path_; }

private:
    ScratchFolder scratch_;
    std::filesystem::path path_;
    std::unique_ptr<PDFFile> file_;
};

}  // namespace Core::Testing
