// Opens arbitrary files as engine documents, the way the application does, saves each document
// that opened and opens what was saved: a file the engine wrote must always open again, with
// the same number of pages. Engine exceptions are the expected answer to damage while loading;
// anything else (a crash, a hang, a leak, a saved file that does not open) is a fault.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/save_context.h"
#include "fuzz/fuzz_input_file.h"
#include "fuzz/fuzz_open_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& input = FuzzInput::Write("engine-document-fuzz", data, size);
    FuzzInput::FuzzDocument document;
    if (!FuzzInput::OpenDocument(document, input)) {
        return 0;
    }
    for (int32_t i = 0; i < document.GetPageCount(); ++i) {
        Core::Page* page = document.GetPage(i);
        (void)document.GetPageSize(i);
        (void)page->GetSizeMm();
        (void)document.FindPageOfObject(page->GetPdfPage()->GetOwnReference());
    }
    const std::filesystem::path copy = input.parent_path() / "copy.pdf";
    const std::filesystem::path saved = input.parent_path() / "saved.pdf";
    SaveContext copyContext;
    const Core::SaveResult copied = document.SaveCopy(copy, false, false, copyContext, {});
    SaveContext context;
    const Core::SaveResult result = document.SaveAs(saved, false, true, context, {});
    // A save of a damaged document may fail on what cannot be written (a stream that cannot be
    // compressed); a file it did write must open.
    for (const auto& [path, status] : {std::pair{copy, copied}, std::pair{saved, result}}) {
        if (status != Core::kSaved) {
            continue;
        }
        FuzzInput::FuzzDocument again;
        if (!FuzzInput::OpenDocument(again, path) ||
            again.GetPageCount() != document.GetPageCount()) {
            std::abort();
        }
    }
    return 0;
}
