// pdfcore info FILE: the structure the reader found, and the security it opened.
#include <ostream>

#include "engine/security/encryption/crypt_system.h"
#include "engine/syntax/objects/pdf_object.h"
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
    out << "  ID: " << ObjectText(table.GetID()) << "\n";
    PrintSecurity(*file.GetCryptSystem(), out);
    PrintInfoEntries(file, out);
    return 0;
}

}  // namespace PdfcoreTool
