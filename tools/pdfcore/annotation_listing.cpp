#include "tools/pdfcore/annotation_listing.h"

#include <cstdio>
#include <ostream>

#include "base/real_format.h"
#include "colour/color.h"
#include "forms/annotation.h"
#include "forms/markup_annotation.h"
#include "forms/popup_annotation.h"
#include "objects/pdf_date.h"
#include "objects/pdf_objects.h"
#include "tools/pdfcore/document_support.h"

namespace PdfcoreTool {

namespace {

constexpr size_t kMaxCharacters = 60;

std::string Number(float value) {
    return Core::FormatReal(value);
}

// The text of string bytes as a PDF text string.
std::u16string TextOfBytes(const std::string& bytes) {
    return Core::PDFObjectLiteral(bytes).GetText();
}

std::string ReferenceText(const Core::PDFObject* object) {
    if (object == nullptr || !Core::PDFObjectReference::ClassOf(*object))
        return "-";
    return std::to_string(static_cast<const Core::PDFObjectReference*>(object)->GetObjectNumber());
}

}  // namespace

std::string QuotedText(std::u16string_view text) {
    std::u16string cut;
    size_t characters = 0;
    for (size_t i = 0; i < text.size() && characters < kMaxCharacters; ++i, ++characters) {
        cut += text[i];
        // A surrogate pair is one character.
        if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size())
            cut += text[++i];
    }
    std::string quoted = "\"";
    for (char c : Utf8(cut)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    if (characters == kMaxCharacters && cut.size() < text.size())
        quoted += "...";
    return quoted + "\"";
}

std::string FirstLine(std::string_view text) {
    const size_t end = text.find('\n');
    return std::string(text.substr(0, end));
}

void PrintAnnotationFields(const Core::Annotation& annotation, std::ostream& out) {
    const Math::Rectangle& rect = annotation.GetRect();
    out << " rect=" << Number(rect.left) << "," << Number(rect.bottom) << "," << Number(rect.right)
        << "," << Number(rect.top);
    out << " f=" << annotation.GetFlags();
    out << " nm=" << QuotedText(TextOfBytes(annotation.GetName()));
    out << " contents=" << QuotedText(annotation.GetContents());
    out << " c=";
    if (const auto& color = annotation.GetColor()) {
        const auto& components = color->GetComponents();
        for (size_t i = 0; i < components.size(); ++i)
            out << (i > 0 ? "," : "") << Number(components[i]);
    } else {
        out << "-";
    }
    out << " m="
        << (annotation.GetModificationDate() != nullptr
                ? annotation.GetModificationDate()->ToPDFString()
                : std::string("-"));
    if (annotation.GetType() == Core::Annotation::kPopup) {
        const auto& popup = static_cast<const Core::PopupAnnotation&>(annotation);
        out << " open=" << (popup.IsOpen() ? "true" : "false");
        const Core::PDFObjectDictionary* loaded = popup.GetLoadedDictionary();
        out << " parent="
            << ReferenceText(loaded != nullptr ? loaded->GetObject("Parent") : nullptr);
        return;
    }
    const auto* markup = dynamic_cast<const Core::MarkupAnnotation*>(&annotation);
    if (markup == nullptr)
        return;
    out << " t=" << QuotedText(TextOfBytes(markup->GetAuthor()));
    out << " ca=" << Number(markup->GetOpacity());
    out << " irt=" << ReferenceText(markup->GetInReplyTo().get());
    const auto& popup = markup->GetPopup();
    out << " popup=";
    if (popup == nullptr)
        out << "-";
    else if (popup->GetReference() == nullptr)
        out << "new";
    else
        out << popup->GetReference()->GetObjectNumber();
}

}  // namespace PdfcoreTool
