// pdfcore sign IN OUT [--id FILE.certificate|FILE.p12] [--reason R] [--page N]
// [--rect L,B,R,T] [--name FIELD]: adds a visible signature field (page 1 at 36,36,236,136
// unless told), saves OUT and signs it there with the digital ID (a .p12 opened with
// --password), or else with the first of the user's IDs. Prints the byte range and the signer;
// a failure exits 1 with the reason, and OUT then stays as the unsigned save wrote it.
#include <charconv>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/strings/string_helpers.h"
#include "engine/document/model/signature_field_adder.h"
#include "engine/forms/signature_form_field.h"
#include "engine/forms/signature_widget_annotation.h"
#include "engine/security/signatures/open_ssl_initializer.h"
#include "engine/security/signatures/signature_certificate.h"
#include "engine/security/signatures/signature_certificates.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

namespace {

constexpr const char* kUsage =
    "usage: pdfcore sign IN OUT [--id FILE.certificate|FILE.p12] [--password P] [--reason R]\n"
    "                   [--page N] [--rect L,B,R,T] [--name FIELD]\n";

// Returns 2 for a call that can't be carried out as written; failures of the work itself return 1
// without the usage.
int Refuse(std::ostream& err, const std::string& why) {
    err << "pdfcore: " << why << "\n" << kUsage;
    return 2;
}

// Takes left, bottom, right, top, but Rectangle is given left, top, right, bottom, hence the order
// 0, 3, 2, 1. The default "36,36,236,136" becomes (36, 136, 236, 36), a box 200 wide and 100 high.
// An empty box is refused.
bool ParseRect(const std::string& text, Math::Rectangle& rect) {
    const std::vector<std::string> parts = SplitText(text, ',');
    if (parts.size() != 4)
        return false;
    float values[4];
    for (size_t i = 0; i < 4; ++i) {
        const char* end = parts[i].data() + parts[i].size();
        const auto [rest, error] = std::from_chars(parts[i].data(), end, values[i]);
        // Each part must be used up to its end, so "36pt" or a space after a comma is refused.
        if (parts[i].empty() || error != std::errc() || rest != end)
            return false;
    }
    rect = Math::Rectangle(values[0], values[3], values[2], values[1]);
    return !rect.IsEmpty();
}

std::string Narrow(const std::u16string& text) {
    const std::vector<uint8_t> bytes = StringHelpers::ToUtf8(text);
    return std::string(bytes.begin(), bytes.end());
}

// The size check comes first because the subtraction would wrap for a text shorter than the
// ending. Case counts: "ID.P12" doesn't match ".p12".
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

int RunSign(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    std::vector<std::string> arguments;
    std::string idPath, reason, pageText = "1", rectText = "36,36,236,136", name;
    for (size_t i = 0; i < given.size(); ++i) {
        // Points at the variable the option fills, or is null for an operand. A repeated option
        // overwrites the earlier value. An unknown option lands among the operands and usually
        // shows up as a wrong count.
        std::string* value = given[i] == "--id"       ? &idPath
                             : given[i] == "--reason" ? &reason
                             : given[i] == "--page"   ? &pageText
                             : given[i] == "--rect"   ? &rectText
                             : given[i] == "--name"   ? &name
                                                      : nullptr;
        if (value != nullptr) {
            if (i + 1 >= given.size())
                return Refuse(err, given[i] + " needs a value");
            *value = given[++i];
        } else {
            arguments.push_back(given[i]);
        }
    }
    if (arguments.size() != 2)
        return Refuse(err, "wrong arguments");
    Math::Rectangle rect;
    if (!ParseRect(rectText, rect))
        return Refuse(err,
                      "--rect must be L,B,R,T with a width and a height, not '" + rectText + "'");
    // Only the form is checked here; the range has to wait until the document is loaded and its
    // page count is known.
    int32_t page = 0;
    const auto [rest, failed] =
        std::from_chars(pageText.data(), pageText.data() + pageText.size(), page);
    if (failed != std::errc() || rest != pageText.data() + pageText.size())
        return Refuse(err, "--page must be a page number, not '" + pageText + "'");

    if (!idPath.empty() && !CanRead(idPath, err))
        return 1;
    Core::OpenSSLInitializer& crypto = Core::OpenSSLInitializer::Instance();
    std::shared_ptr<SignatureCertificate> id;
    if (idPath.empty()) {
        // With no --id the first of the user's IDs is taken, and having none is caught by the null
        // check below.
        id = SignatureCertificates::Instance().GetAt(0);
    } else if (EndsWith(idPath, ".p12") || EndsWith(idPath, ".pfx")) {
        id = crypto.ImportPKCS12(idPath, ToolPassword());
    } else {
        id = crypto.LoadCertificateFile(idPath);
    }
    // All three ways of getting an ID meet here. One without a private key can't sign, so it is
    // refused before the document is loaded and OUT is written.
    if (id == nullptr || id->GetCertificate() == nullptr || id->GetPrivateKey() == nullptr) {
        err << "pdfcore: signing failed: "
            << (idPath.empty() ? std::string("the user has no digital ID")
                               : "no digital ID with a key in " + idPath)
            << "\n";
        return 1;
    }

    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    // The user counts pages from 1 and the adder from 0, so page 1 is passed on as 0.
    if (page < 1 || page > document.GetPageCount())
        return Refuse(err, "--page " + NoPageText(pageText, document.GetPageCount()));
    Core::SignatureFieldAdder adder(document);
    std::string error;
    const std::shared_ptr<Core::SignatureFormField> field = adder.Add(page - 1, rect, name, error);
    if (field == nullptr) {
        err << "pdfcore: " << error << "\n";
        return 1;
    }
    // Reason and certificate are set before the appearance is updated, and all three before the
    // save, because the signing takes place during it.
    field->SetReason(StringHelpers::FromUtf8(reason));
    field->SetCertificate(id);
    adder.GetWidget()->UpdateAppearance();
    if (!SaveDocument(document, arguments[1], err))
        return 1;
    // A save that succeeds doesn't prove the signature was made: a field still blank means it
    // wasn't, so this is judged separately. The field's own error is preferred, with a general
    // text when it has none.
    if (field->IsBlank()) {
        err << "pdfcore: signing failed: "
            << (field->GetSigningError().empty() ? std::string("the field was not signed")
                                                 : field->GetSigningError())
            << "\n";
        return 1;
    }
    const std::vector<int64_t>& range = field->GetByteRange();
    out << "signed \"" << field->GetFullName() << "\" range=";
    for (size_t i = 0; i < range.size(); ++i)
        out << (i == 0 ? "" : ",") << range[i];
    out << " signer=\"" << Narrow(id->GetName()) << "\"\n";
    return 0;
}

}  // namespace PdfcoreTool
