// Opens arbitrary files as engine documents and validates each signature field of the form
// against the file's bytes, as showing the document's signatures does: the byte range, the
// signature data and its signer, the signing time, the revision it covers and its page; and
// copies the signed revision out. Engine exceptions are the expected answer
// to damage; anything else (a crash, a hang, a leak) is a fault.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/signature_form_field.h"
#include "fuzz/fuzz_input_file.h"
#include "fuzz/fuzz_open_file.h"

namespace {

constexpr size_t kMaxFields = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& input = FuzzInput::Write("signature-fuzz", data, size);
    FuzzInput::FuzzDocument document;
    if (!FuzzInput::OpenDocument(document, input)) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path revisionFile = input.parent_path() / "revision.pdf";
    try {
        const std::shared_ptr<Core::AcroForm> form = document.GetAcroForm();
        if (form == nullptr) {
            return 0;
        }
        std::vector<std::string> names = form->GetFieldNames();
        names.resize(std::min(names.size(), kMaxFields));
        for (const std::string& name : names) {
            const auto field =
                std::dynamic_pointer_cast<Core::SignatureFormField>(form->FindField(name));
            if (field == nullptr) {
                continue;
            }
            (void)field->Validate(bytes);
            (void)field->Validate();
            (void)field->GetCertificate();
            (void)field->GetSigningTimeText();
            (void)field->GetPDFDateText();
            (void)field->GetSignedData();
            (void)field->IsModifiedAfterSigning();
            int32_t revision = 0;
            int32_t count = 0;
            (void)field->GetRevision(revision, count);
            (void)field->SaveSignedRevision(revisionFile);
            (void)field->GetPageReference();
        }
    } catch (const Core::CCore_Exception&) {
    }
    return 0;
}
