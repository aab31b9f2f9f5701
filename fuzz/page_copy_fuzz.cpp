// Copies the pages of arbitrary files into a small document of our own, the way inserting pages
// from another file does: every page once, the first page again, and each page made a form
// XObject. The copy is saved and opened again and must have every page it was given. Engine
// exceptions are the expected answer to damaged source objects (pages copied before one stay
// copied); anything else (a crash, a hang, a leak, a saved file that does not open) is a fault.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/document.h"
#include "engine/document/model/insert_page_context.h"
#include "engine/security/encryption/crypt_system.h"
#include "engine/syntax/parser/save_context.h"
#include "fuzz/fuzz_input_file.h"
#include "fuzz/fuzz_open_file.h"

namespace {

// Enough to reach every kind of object a page can lead to, few enough to stay fast.
constexpr int32_t kMaxPages = 16;

// The one-page document the pages are copied into.
const std::filesystem::path& TargetFile(const std::filesystem::path& folder) {
    static const std::filesystem::path path = [&folder] {
        const std::string objects[] = {
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
        };
        std::string pdf = "%PDF-1.4\n";
        std::vector<size_t> offsets;
        for (size_t i = 0; i < std::size(objects); ++i) {
            offsets.push_back(pdf.size());
            pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
        }
        const size_t xref = pdf.size();
        pdf += "xref\n0 4\n0000000000 65535 f \n";
        for (size_t offset : offsets) {
            std::string number = std::to_string(offset);
            pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
        }
        pdf +=
            "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        const std::filesystem::path file = folder / "target.pdf";
        std::ofstream(file, std::ios::binary) << pdf;
        return file;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& input = FuzzInput::Write("page-copy-fuzz", data, size);
    FuzzInput::FuzzDocument source;
    if (!FuzzInput::OpenDocument(source, input)) {
        return 0;
    }
    FuzzInput::FuzzDocument target;
    if (!FuzzInput::OpenDocument(target, TargetFile(input.parent_path()))) {
        std::abort();
    }
    const int32_t count = std::min(source.GetPageCount(), kMaxPages);
    std::vector<uint32_t> pages;
    for (int32_t i = 0; i < count; ++i) {
        pages.push_back(static_cast<uint32_t>(i));
    }
    if (count > 0) {
        pages.push_back(0);
    }
    try {
        Core::InsertPageContext progress;
        target.InsertPages(source, 0, pages, progress);
    } catch (const Core::CCore_Exception&) {
    } catch (const std::runtime_error&) {
    }
    for (int32_t i = 0; i < count; ++i) {
        try {
            (void)target.CreateFormXObjectFromPage(source, i);
        } catch (const Core::CCore_Exception&) {
        } catch (const std::runtime_error&) {
        }
    }
    const std::filesystem::path saved = input.parent_path() / "copied.pdf";
    SaveContext context;
    if (target.SaveCopy(saved, false, true, context, {}) != Core::kSaved) {
        // Data a damaged source gave may not be writable; a file that was written must open.
        return 0;
    }
    FuzzInput::FuzzDocument again;
    if (!FuzzInput::OpenDocument(again, saved) || again.GetPageCount() != target.GetPageCount()) {
        std::abort();
    }
    return 0;
}
