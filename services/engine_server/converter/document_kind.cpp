/*
 * Sorts the opening bytes of a document into a kind, trying the signatures first and then looking
 * for control characters. The order matters: a PDF or PostScript opening made of plain characters
 * would also pass as text.
 */
#include "services/engine_server/converter/document_kind.h"

namespace {

bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

}  // namespace

DocumentKind DocumentKindOf(std::string_view start) {
    if (start.empty())
        return DocumentKind::Unknown;
    // The explicit length keeps the zero byte; as a C string "II*" would also match a text that
    // begins so.
    if (StartsWith(start, std::string_view("II*\0", 4)) ||
        StartsWith(start, std::string_view("MM\0*", 4)))
        return DocumentKind::Tiff;
    // The mark must lie whole in the first 1024 bytes, so it starts at offset 1019 at the latest.
    if (start.substr(0, 1024).find("%PDF-") != std::string_view::npos)
        return DocumentKind::Pdf;
    std::string_view body = start;
    if (StartsWith(body, "\x04"))
        body.remove_prefix(1);
    else if (StartsWith(body, "\xEF\xBB\xBF"))
        body.remove_prefix(3);
    if (StartsWith(body, "%!") || StartsWith(start, "\xC5\xD0\xD3\xC6"))
        return DocumentKind::PostScript;
    // Bytes from 0x80 up pass, so accented text counts as text. The scan covers the skipped prefix
    // too: a ^D without "%!" after it ends as Unknown.
    for (char c : start) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' &&
            byte != 0x1B && byte != '\b')
            return DocumentKind::Unknown;
    }
    return DocumentKind::Text;
}

const char* DocumentKindName(DocumentKind kind) {
    switch (kind) {
        case DocumentKind::Pdf:
            return "PDF";
        case DocumentKind::Tiff:
            return "TIFF";
        case DocumentKind::PostScript:
            return "PostScript";
        case DocumentKind::Text:
            return "text";
        case DocumentKind::Unknown:
            break;
    }
    return "an unknown kind of document";
}
