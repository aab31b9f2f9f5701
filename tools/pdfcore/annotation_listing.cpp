#include "tools/pdfcore/annotation_listing.h"
#include "tools/pdfcore/field_names.h"

#include <cstdio>
#include <ostream>

#include "engine/base/runtime/real_format.h"
#include "engine/document/model/document.h"
#include "engine/document/structure/pdf_action_kinds.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/document/structure/pdf_destination.h"
#include "engine/forms/annotation.h"
#include "engine/forms/button_widget_annotation.h"
#include "engine/forms/choice_form_field.h"
#include "engine/forms/choice_widget_annotation.h"
#include "engine/forms/form_field.h"
#include "engine/forms/link_annotation.h"
#include "engine/forms/markup_annotation.h"
#include "engine/forms/popup_annotation.h"
#include "engine/forms/stamp_annotation.h"
#include "engine/forms/text_annotation.h"
#include "engine/forms/text_markup_annotation.h"
#include "engine/forms/text_widget_annotation.h"
#include "engine/forms/widget_annotation.h"
#include "engine/render/colour/color.h"
#include "engine/syntax/objects/pdf_date.h"
#include "engine/syntax/objects/pdf_objects.h"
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

std::string ColourText(const std::shared_ptr<Core::Color>& color) {
    if (color == nullptr)
        return "-";
    std::string text;
    const auto& components = color->GetComponents();
    for (size_t i = 0; i < components.size(); ++i)
        text += (i > 0 ? "," : "") + Number(components[i]);
    return text.empty() ? "-" : text;
}

// The text state and colour DA resolved to: its font's resource name, the size and the text
// colour's components.
void PrintResolvedAppearance(const Core::WidgetAnnotation& widget, std::ostream& out) {
    const Core::TextState& state = widget.GetTextState();
    out << " font=" << (state.font.name.empty() ? "-" : state.font.name);
    out << " size=" << Number(state.font.size);
    out << " colour=" << ColourText(widget.GetTextGraphics().fillColor);
}

// "page:N" of a destination's page object (numbered from 1), "page:?" when it names none of
// the document's pages, "index:N" for a page given by number.
std::string PageText(Core::Document& document, const Core::CPDF_Destination& destination) {
    if (const Core::PDFObjectReference* page = destination.GetPageReference()) {
        const int32_t number = document.FindPageOfObject(*page);
        return number > 0 ? "page:" + std::to_string(number) : std::string("page:?");
    }
    return "index:" + std::to_string(destination.GetPageIndex());
}

std::string LinkTarget(Core::Document& document, const Core::LinkAnnotation& link) {
    if (const std::shared_ptr<Core::PDFAction> action = link.GetActionTree()->GetRootAction()) {
        if (const auto* uri = dynamic_cast<const Core::PDFActionURI*>(action.get()))
            return "uri:" + QuotedText(std::u16string(uri->GetURI().begin(), uri->GetURI().end()));
        if (const auto* goTo = dynamic_cast<const Core::PDFActionGoTo*>(action.get()))
            return "goto:" + PageText(document, goTo->GetDestination());
        return "action:" + std::to_string(action->GetKind());
    }
    if (link.GetDestination() == nullptr)
        return "-";
    std::string target = PageText(document, *link.GetDestination());
    // A destination given by name shows the name too.
    if (const Core::PDFObjectDictionary* loaded = link.GetLoadedDictionary()) {
        const Core::PDFObject* dest = loaded->GetObject("Dest");
        if (dest != nullptr && Core::PDFObjectName::ClassOf(*dest))
            return "name:/" + static_cast<const Core::PDFObjectName*>(dest)->GetValue() + "," +
                   target;
        if (dest != nullptr && Core::PDFObjectString::ClassOf(*dest))
            return "name:" +
                   QuotedText(
                       TextOfBytes(static_cast<const Core::PDFObjectString*>(dest)->GetValue())) +
                   "," + target;
    }
    return target;
}

}  // namespace

void PrintTargetFields(Core::Document& document, const Core::Annotation& annotation,
                       std::ostream& out) {
    static constexpr const char* kModes = "NIOPT";
    if (const auto* note = dynamic_cast<const Core::TextAnnotation*>(&annotation)) {
        out << " open=" << (note->IsOpen() ? "true" : "false");
        out << " icon=" << (note->HasBuiltInAppearance() ? "built-in" : "file");
        return;
    }
    if (const auto* markup = dynamic_cast<const Core::TextMarkupAnnotation*>(&annotation)) {
        static constexpr const char* kKinds[] = {"none", "highlight", "underline", "squiggly",
                                                 "strikeout"};
        const int32_t kind = markup->GetKind();
        out << " kind=" << (kind >= 0 && kind <= 4 ? kKinds[kind] : "-");
        out << " quads=";
        if (const Core::PDFObjectArray* quads = markup->GetLoadedQuadPoints()) {
            for (size_t i = 0; i < quads->GetCount(); ++i) {
                const Core::PDFObject* number = quads->Get(i);
                out << (i > 0 ? "," : "")
                    << (Core::PDFObjectNumber::ClassOf(*number)
                            ? Number(static_cast<float>(
                                  static_cast<const Core::PDFObjectNumber*>(number)->GetReal()))
                            : std::string("?"));
            }
        } else {
            for (int corner : {0, 1, 3, 2}) {
                const Math::Point& point = markup->GetQuadrilateral().corners[corner];
                out << (corner != 0 ? "," : "") << Number(point.x) << "," << Number(point.y);
            }
        }
        return;
    }
    if (const auto* stamp = dynamic_cast<const Core::StampAnnotation*>(&annotation)) {
        static constexpr const char* kKinds[] = {"standard", "custom", "dynamic"};
        const int32_t kind = stamp->GetKind();
        out << " kind=" << (kind >= 0 && kind <= 2 ? kKinds[kind] : "-");
        const auto& names = Core::BuildStandardStampNames().nameOfIndex;
        const auto found = names.find(stamp->GetStandardIndex());
        out << " name="
            << (kind == Core::StampAnnotation::kStandard && found != names.end()
                    ? found->second
                    : std::string("-"));
        return;
    }
    if (const auto* link = dynamic_cast<const Core::LinkAnnotation*>(&annotation)) {
        out << " target=" << LinkTarget(document, *link);
        const int32_t mode = link->GetHighlightMode();
        out << " h=" << (mode >= 0 && mode < 4 ? std::string(1, kModes[mode]) : "-");
        out << " border=" << Number(link->GetBorderWidth());
        return;
    }
    const auto* widget = dynamic_cast<const Core::WidgetAnnotation*>(&annotation);
    if (widget == nullptr)
        return;
    const std::shared_ptr<Core::FormField> field = widget->GetFormField();
    out << " field=" << (field != nullptr ? QuotedText(FieldNameText(*field)) : "-");
    out << " ft="
        << (field != nullptr && !field->GetFieldType().empty() ? field->GetFieldType() : "-");
    out << " ff=" << (field != nullptr ? std::to_string(field->GetFlags()) : "-");
    const int32_t mode = widget->GetHighlightMode();
    out << " h=" << (mode >= 0 && mode < 5 ? std::string(1, kModes[mode]) : "-");
    out << " bc=" << ColourText(widget->GetBorderColor());
    out << " bg=" << ColourText(widget->GetBackgroundColor());
    out << " da=" << QuotedText(TextOfBytes(widget->GetDefaultAppearance()));
    if (const auto* button = dynamic_cast<const Core::ButtonWidgetAnnotation*>(widget)) {
        out << " kind="
            << (widget->IsPushButton() ? "push"
                : widget->IsRadio()    ? "radio"
                                       : "check");
        out << " as="
            << (button->GetAppearanceState().empty() ? "-" : button->GetAppearanceState());
        std::string states;
        for (const std::string& state : button->GetStateNames())
            states += (states.empty() ? "" : ",") + (state.empty() ? std::string("\"\"") : state);
        out << " states=" << (states.empty() ? "-" : states);
        PrintResolvedAppearance(*widget, out);
        return;
    }
    const auto* choice = dynamic_cast<const Core::ChoiceWidgetAnnotation*>(widget);
    const auto* text = dynamic_cast<const Core::TextWidgetAnnotation*>(widget);
    if (field == nullptr || (choice == nullptr && text == nullptr))
        return;
    out << " value=" << QuotedText(field->GetValue());
    const uint32_t flags = field->GetFlags();
    std::string named;
    const auto flag = [&](uint32_t bit, const char* name) {
        if ((flags & bit) != 0)
            named += (named.empty() ? "" : ",") + std::string(name);
    };
    if (choice != nullptr) {
        std::u16string options;
        const auto choiceField = std::dynamic_pointer_cast<Core::ChoiceFormField>(field);
        const int32_t count = choiceField != nullptr ? choiceField->GetOptionCount() : 0;
        for (int32_t i = 0; i < count; ++i)
            options += (i == 0 ? u"" : u"|") + choiceField->GetOption(i).displayText;
        out << " options=" << QuotedText(options);
        out << " selected=" << choice->GetSelectedIndex();
        flag(Core::ChoiceWidgetAnnotation::kCombo, "Combo");
        flag(Core::ChoiceWidgetAnnotation::kEdit, "Edit");
    } else {
        flag(Core::TextWidgetAnnotation::kMultiline, "Multiline");
        flag(Core::TextWidgetAnnotation::kPassword, "Password");
        flag(Core::TextWidgetAnnotation::kComb, "Comb");
    }
    out << " flags=" << (named.empty() ? "-" : named);
    PrintResolvedAppearance(*widget, out);
}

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
    out << " c=" << ColourText(annotation.GetColor());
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
