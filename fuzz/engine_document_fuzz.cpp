// Opens arbitrary files as engine documents, the way the application does, saves each document
// that opened and opens what was saved: a file the engine wrote must always open again, with
// the same number of pages. Engine exceptions are the expected answer to damage while loading;
// anything else (a crash, a hang, a leak, a saved file that does not open) is a fault.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/core_exception.h"
#include "document/pdf_page.h"
#include "objects/pdf_objects.h"
#include "parser/pdf_file.h"
#include "parser/save_context.h"
#include "pdf_document/document.h"
#include "pdf_document/page.h"
#include "security/crypt_system.h"

namespace {

// One private folder per process for the files, removed at exit.
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : ".") +
                              "/engine-document-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        static const std::filesystem::path made = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        return made;
    }();
    return folder;
}

class FuzzDocument final : public Core::Document {
public:
    bool RequestPassword() override {
        const std::shared_ptr<Core::CryptSystem> crypt = GetFile().GetCryptSystem();
        return crypt == nullptr || crypt->Authenticate(u"");
    }
};

bool Open(FuzzDocument& document, const std::filesystem::path& path) {
    try {
        return document.Load(path, {});
    } catch (const Core::CCore_Exception&) {
    } catch (const std::runtime_error&) {
        // "Bad object type." of a page-tree node's /Parent, as the object model raises it.
    } catch (const std::out_of_range&) {
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path input = Folder() / "input.pdf";
    FILE* out = std::fopen(input.c_str(), "wb");
    if (out == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    FuzzDocument document;
    if (!Open(document, input)) {
        return 0;
    }
    for (int32_t i = 0; i < document.GetPageCount(); ++i) {
        Core::Page* page = document.GetPage(i);
        (void)document.GetPageSize(i);
        (void)page->GetSizeMm();
        (void)document.FindPageOfObject(page->GetPdfPage()->GetOwnReference());
    }
    const std::filesystem::path copy = Folder() / "copy.pdf";
    const std::filesystem::path saved = Folder() / "saved.pdf";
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
        FuzzDocument again;
        if (!Open(again, path) || again.GetPageCount() != document.GetPageCount()) {
            std::abort();
        }
    }
    return 0;
}
