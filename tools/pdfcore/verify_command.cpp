// pdfcore signed-revision FILE FIELD OUT copies the bytes the field's signature covers (the
// revision as it was signed) into OUT.
// pdfcore verify FILE: one line per signature field of the form: its name, the signer's common
// name, the signing time, the byte range, whether the signature is valid over the bytes it
// covers, whether it covers the whole file, the signer's trust, the revision it covers and the
// status (0 file goes on past the signed bytes and trusted, 1 goes on and not trusted, 2 whole
// and trusted, 3 whole and not trusted, 4 not valid, 5 blank). Exit 0 only when every signature
// is valid and covers the whole file.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/strings/string_helpers.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/signature_form_field.h"
#include "engine/security/signatures/signature_certificate.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"

namespace PdfcoreTool {

namespace {

std::string Narrow(const std::u16string& text) {
    const std::vector<uint8_t> bytes = StringHelpers::ToUtf8(text);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

int RunVerify(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 1) {
        err << "usage: pdfcore verify FILE [--password P]\n";
        return 2;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    const std::shared_ptr<Core::AcroForm> form = document.GetAcroForm();
    bool allGood = true;
    size_t signatures = 0;
    for (const std::string& name :
         form != nullptr ? form->GetFieldNames() : std::vector<std::string>()) {
        const auto field =
            std::dynamic_pointer_cast<Core::SignatureFormField>(form->FindField(name));
        if (field == nullptr)
            continue;
        ++signatures;
        out << "\"" << name << "\"";
        const int32_t state = field->Validate();
        if (state == Core::SignatureFormField::kBlank) {
            out << " unsigned state=5\n";
            allGood = false;
            continue;
        }
        const auto& signer = field->GetCertificate();
        out << " signer=\"" << (signer != nullptr ? Narrow(signer->GetName()) : std::string("-"))
            << "\" date=" << field->GetPDFDateText() << " range=";
        const std::vector<int64_t>& ranges = field->GetByteRange();
        for (size_t i = 0; i < ranges.size(); ++i)
            out << (i == 0 ? "" : ",") << ranges[i];
        const bool valid = field->GetValidityText() == "Yes";
        const bool unchanged = valid && field->GetModifiedText() == "No";
        int32_t revision = 0;
        int32_t count = 0;
        field->GetRevision(revision, count);
        out << " valid=" << field->GetValidityText() << " unchanged=" << (unchanged ? "Yes" : "No")
            << " trust="
            << (field->GetIdentityText().empty() ? "Unknown" : field->GetIdentityText())
            << " revision=" << revision << "/" << count << " state=" << state << "\n";
        allGood = allGood && valid && unchanged;
    }
    if (signatures == 0) {
        out << "no signature fields\n";
        return 1;
    }
    return allGood ? 0 : 1;
}

int RunSignedRevision(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err) {
    if (arguments.size() != 3) {
        err << "usage: pdfcore signed-revision FILE FIELD OUT [--password P]\n";
        return 2;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    const std::shared_ptr<Core::AcroForm> form = document.GetAcroForm();
    const auto field = std::dynamic_pointer_cast<Core::SignatureFormField>(
        form != nullptr ? form->FindField(arguments[1]) : nullptr);
    if (field == nullptr) {
        err << "pdfcore: no signature field \"" << arguments[1] << "\"\n";
        return 1;
    }
    if (!field->SaveSignedRevision(arguments[2])) {
        err << "pdfcore: the signed bytes of \"" << arguments[1] << "\" cannot be copied\n";
        return 1;
    }
    int32_t revision = 0;
    int32_t count = 0;
    field->GetRevision(revision, count);
    out << "revision " << revision << " of " << count << " written to " << arguments[2] << "\n";
    return 0;
}

}  // namespace PdfcoreTool
