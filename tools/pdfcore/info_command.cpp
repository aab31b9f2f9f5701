// pdfcore info FILE: the pages, the structure the reader found, and the security it opened.
#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/runtime/hex.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/document/structure/pdf_page_tree.h"
#include "engine/security/encryption/crypt_system.h"
#include "engine/syntax/objects/pdf_object.h"
#include "engine/syntax/objects/pdf_object_array.h"
#include "engine/syntax/objects/pdf_object_string.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/xref_table.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/document_support.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

namespace {

const char* MethodName(const Core::CryptParams& params) {
    switch (params.GetAlgorithmType()) {
        case Core::kCryptRc4BitCount40:
        case Core::kCryptRc4BitCountFrom40To128:
            return "RC4";
        case Core::kCryptAesBitCount128:
            return "AES-128";
        case Core::kCryptAesBitCount256:
            return "AES-256";
    }
    return "?";
}

void PrintSecurity(const Core::CryptSystem& crypt, std::ostream& out) {
    if (!crypt.IsEncrypted()) {
        out << "encrypted: no\n";
        return;
    }
    const Core::CryptParams params = crypt.GetParams();
    out << "encrypted: yes\n";
    out << "  R: " << params.GetR() << "\n";
    out << "  V: " << params.GetV() << "\n";
    out << "  method: " << MethodName(params);
    if (!params.GetCFM().empty()) {
        out << " (" << params.GetCFM() << ")";
    }
    out << "\n";
    out << "  key bits: " << params.GetKeyLength() * 8 << "\n";
    out << "  EncryptMetadata: " << (params.GetEncryptMetadata() ? "true" : "false") << "\n";
    const auto p = static_cast<uint32_t>(params.GetP());
    out << "  P: " << params.GetP() << "\n";
    // The rights of P by bit, counted from 1.
    static constexpr struct {
        int bit;
        const char* name;
    } kRights[] = {
        {3, "print"},      {4, "modify"},         {5, "extract"},   {6, "annotate"},
        {9, "fill forms"}, {10, "accessibility"}, {11, "assemble"}, {12, "print high quality"}};
    for (const auto& right : kRights) {
        out << "  " << right.name << ": " << ((p >> (right.bit - 1)) & 1 ? "yes" : "no") << "\n";
    }
    switch (crypt.GetOpenedWith()) {
        case Core::CryptPasswordKind::User:
            out << "  opened with: user password\n";
            break;
        case Core::CryptPasswordKind::Owner:
            out << "  opened with: owner password\n";
            break;
        case Core::CryptPasswordKind::None:
            out << "  opened with: nothing\n";
            break;
    }
}

// The first look at a file, as the peer tools give it first: the number of pages, and the size
// (of the crop box, as shown) and rotation of the first page. A file whose page tree does not
// load still has its structure shown below.
void PrintPages(Core::PDFFile& file, std::ostream& out) {
    DocumentStructure structure;
    std::ostringstream why;
    if (!LoadStructure(file, structure, why)) {
        std::string reason = why.str();
        constexpr std::string_view kLead = "pdfcore: ";
        if (reason.compare(0, kLead.size(), kLead) == 0)
            reason.erase(0, kLead.size());
        while (!reason.empty() && reason.back() == '\n')
            reason.pop_back();
        out << "pages: cannot be read: " << reason << "\n";
        return;
    }
    const std::vector<Core::PdfPage*> pages = structure.pages->CollectPages();
    out << "pages: " << pages.size() << "\n";
    if (pages.empty())
        return;
    const Math::Rectangle& box = pages.front()->GetCropBox();
    const float width = box.right - box.left;
    const float height = box.top - box.bottom;
    const bool alike = std::all_of(pages.begin(), pages.end(), [&](const Core::PdfPage* page) {
        const Math::Rectangle& other = page->GetCropBox();
        return other.right - other.left == width && other.top - other.bottom == height;
    });
    out << "page size: " << FloatText(width) << " x " << FloatText(height) << " pts"
        << (alike ? "" : " (page 1; other pages differ)") << "\n";
    out << "page rotation: " << pages.front()->GetRotate() << "\n";
}

// The file identifiers as hex strings, as qpdf shows them: their bytes are seldom text, and
// written as they are they reach the terminal as control characters.
std::string IdText(Core::PDFObject* id) {
    const auto* array = id != nullptr && id->GetType() == Core::EPOT_Array
                            ? static_cast<const Core::PDFObjectArray*>(id)
                            : nullptr;
    if (array == nullptr)
        return ObjectText(id);
    std::string text = "[";
    for (size_t i = 0; i < array->GetCount(); ++i) {
        const Core::PDFObject* part = array->Get(i);
        if (i > 0)
            text += ' ';
        if (part != nullptr && Core::PDFObjectString::ClassOf(*part)) {
            std::string hex;
            Core::HexEncode(static_cast<const Core::PDFObjectString*>(part)->GetValue(), hex);
            text += "<" + hex + ">";
        } else {
            text += ObjectText(const_cast<Core::PDFObject*>(part));
        }
    }
    return text + "]";
}

}  // namespace

int RunInfo(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 1) {
        err << "usage: pdfcore info FILE\n";
        return 2;
    }
    Core::PDFFile file;
    if (!LoadFile(file, arguments[0], err)) {
        return 1;
    }
    const Core::CPDF_Xref_Table& table = *file.GetXrefTable();
    out << "version: " << int{file.GetMajorVersion()} << "." << int{file.GetMinorVersion()} << "\n";
    PrintPages(file, out);
    out << "header offset: " << file.GetHeaderOffset() << "\n";
    out << "startxref: " << file.GetStartxrefOffset() << "\n";
    const std::vector<int64_t> sections = file.GetXrefOffsets();
    out << "sections: " << sections.size() << "\n";
    for (int64_t offset : sections) {
        out << "  at " << offset << "\n";
    }
    size_t classic = 0;
    size_t compressed = 0;
    table.ForEachEntry([&](uint32_t, const Core::XrefEntry& entry) {
        if (entry.type == 1) {
            ++classic;
        } else if (entry.type == 2) {
            ++compressed;
        }
    });
    out << "entries: " << table.CountInUse() << " (" << classic << " at offsets, " << compressed
        << " in object streams)\n";
    out << "trailer:\n";
    out << "  Size: " << table.GetSize() << "\n";
    out << "  Root: " << ObjectText(table.GetRoot()) << "\n";
    out << "  Info: " << ObjectText(table.GetInfo()) << "\n";
    out << "  Encrypt: " << ObjectText(table.GetEncrypt()) << "\n";
    out << "  ID: " << IdText(table.GetID()) << "\n";
    PrintSecurity(*file.GetCryptSystem(), out);
    PrintInfoEntries(file, out);
    return 0;
}

}  // namespace PdfcoreTool
