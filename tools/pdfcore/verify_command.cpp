// pdfcore verify FILE: one line per signature field of the form: its name, the signer's common
// name, the signing time, the byte range, whether the signature is valid over the bytes it
// covers, whether it covers the whole file, the signer's trust and the state (0 unchanged and
// trusted, 1 unchanged and not trusted, 2 changed and trusted, 3 changed and not trusted, 4 not
// valid, 5 unsigned). Exit 0 only when every signature is valid and covers the whole file.
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Common/strings/string_helpers.h"
#include "forms/acro_form.h"
#include "objects/pdf_objects.h"
#include "parser/pdf_file.h"
#include "signatures/open_ssl_initializer.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"

namespace PdfcoreTool {

namespace {

std::string Narrow(const std::u16string& text) {
    const std::vector<uint8_t> bytes = StringHelpers::ToUtf8(text);
    return std::string(bytes.begin(), bytes.end());
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Whether the file's bytes of the gap are "<", the hexadecimal digits of the Contents (with
// zero padding after them) and ">".
bool GapHoldsContents(const std::string& file, uint64_t start, uint64_t end,
                      const std::string& contents) {
    if (end < start + 2 || file[start] != '<' || file[end - 1] != '>')
        return false;
    if ((end - start) % 2 != 0)
        return false;
    std::string decoded;
    for (uint64_t i = start + 1; i + 2 <= end - 1; i += 2) {
        const int high = HexValue(file[i]);
        const int low = HexValue(file[i + 1]);
        if (high < 0 || low < 0)
            return false;
        decoded.push_back(static_cast<char>(high * 16 + low));
    }
    // The Contents string as read may have lost the padding; the rest of the gap is zeros.
    if (decoded.size() < contents.size() || decoded.compare(0, contents.size(), contents) != 0)
        return false;
    for (size_t i = contents.size(); i < decoded.size(); ++i) {
        if (decoded[i] != '\0')
            return false;
    }
    return true;
}

std::string TextOf(const Core::PDFObjectDictionary& dictionary, const char* key,
                   Core::PDFFile& file) {
    const Core::PDFObject* entry = dictionary.GetObject(key);
    const Core::PDFObjectString* string =
        entry != nullptr ? entry->As<Core::PDFObjectString>(file) : nullptr;
    return string != nullptr ? Narrow(string->GetText()) : std::string("-");
}

}  // namespace

int RunVerify(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 1) {
        err << "usage: pdfcore verify FILE\n";
        return 2;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    std::ifstream in(arguments[0], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    Core::PDFFile& file = document.GetFile();
    const std::shared_ptr<Core::AcroForm> form = document.GetAcroForm();
    Core::OpenSSLInitializer& crypto = Core::OpenSSLInitializer::Instance();
    bool allGood = true;
    size_t signatures = 0;
    for (const std::string& name :
         form != nullptr ? form->GetFieldNames() : std::vector<std::string>()) {
        const Core::PDFObjectDictionary* field = form->FindField(name);
        const Core::PDFObject* type = field != nullptr ? field->GetObject("FT") : nullptr;
        const Core::PDFObjectName* kind =
            type != nullptr ? type->As<Core::PDFObjectName>(file) : nullptr;
        if (kind == nullptr || kind->GetValue() != "Sig")
            continue;
        ++signatures;
        const Core::PDFObject* value = field->GetObject("V");
        const Core::PDFObjectDictionary* signature =
            value != nullptr ? value->As<Core::PDFObjectDictionary>(file) : nullptr;
        out << "\"" << name << "\"";
        if (signature == nullptr) {
            out << " unsigned state=5\n";
            allGood = false;
            continue;
        }
        // Contents is read as stored: signatures are never encrypted.
        const Core::PDFObject* contentsEntry = signature->GetObject("Contents");
        const Core::PDFObjectString* contents =
            contentsEntry != nullptr ? contentsEntry->As<Core::PDFObjectString>(file) : nullptr;
        const std::string der = contents != nullptr ? contents->GetValue() : std::string();
        std::vector<int64_t> ranges;
        const Core::PDFObject* rangeEntry = signature->GetObject("ByteRange");
        if (const Core::PDFObjectArray* array =
                rangeEntry != nullptr ? rangeEntry->As<Core::PDFObjectArray>(file) : nullptr) {
            for (size_t i = 0; i < array->GetCount(); ++i) {
                const Core::PDFObjectNumber* number =
                    array->Get(i)->As<Core::PDFObjectNumber>(file);
                ranges.push_back(number != nullptr && number->GetType() == Core::EPOT_Int
                                     ? number->GetInteger()
                                     : -1);
            }
        }
        int32_t check = Core::OpenSSLInitializer::kRangeInvalid;
        if (ranges.size() == 4 && ranges[1] >= 0 && ranges[2] >= ranges[1])
            check = Core::OpenSSLInitializer::CheckByteRange(ranges, bytes.size(),
                                                             static_cast<uint64_t>(ranges[1]),
                                                             static_cast<uint64_t>(ranges[2]));
        if (check != Core::OpenSSLInitializer::kRangeInvalid &&
            !GapHoldsContents(bytes, static_cast<uint64_t>(ranges[1]),
                              static_cast<uint64_t>(ranges[2]), der))
            check = Core::OpenSSLInitializer::kRangeInvalid;
        bool valid = false;
        if (check != Core::OpenSSLInitializer::kRangeInvalid) {
            std::string covered = bytes.substr(0, static_cast<size_t>(ranges[1]));
            covered.append(bytes, static_cast<size_t>(ranges[2]), static_cast<size_t>(ranges[3]));
            valid = crypto.VerifySignature(std::vector<uint8_t>(der.begin(), der.end()), covered);
        }
        const auto signer =
            crypto.CertificateFromSignature(std::vector<uint8_t>(der.begin(), der.end()));
        const bool trusted = signer != nullptr && crypto.IsInSystemStore(signer);
        const bool unchanged = check == Core::OpenSSLInitializer::kRangeWhole;
        const int state = !valid ? 4 : unchanged ? (trusted ? 0 : 1) : (trusted ? 2 : 3);
        out << " signer=\"" << (signer != nullptr ? Narrow(signer->GetName()) : std::string("-"))
            << "\" date=" << TextOf(*signature, "M", file) << " range=";
        for (size_t i = 0; i < ranges.size(); ++i)
            out << (i == 0 ? "" : ",") << ranges[i];
        out << " valid=" << (valid ? "Yes" : "No") << " unchanged=" << (unchanged ? "Yes" : "No")
            << " trust=" << (trusted ? "Trusted" : "Unknown") << " state=" << state << "\n";
        allGood = allGood && valid && unchanged;
    }
    if (signatures == 0) {
        out << "no signature fields\n";
        return 1;
    }
    return allGood ? 0 : 1;
}

}  // namespace PdfcoreTool
