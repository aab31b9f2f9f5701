/*
 * Holds the value and text settings of a text field, reads and writes them, and passes a new value
 * on to the widgets that show it. SetValue changes the field and flags its widgets for formatting,
 * while SetValueFromWidget also refreshes what the other widgets show. On loading, a field starts
 * from its parent's settings and then applies its own entries, so a parent must be loaded before
 * its children.
 */
#include "engine/forms/text_form_field.h"

#include "engine/forms/acro_form.h"
#include "engine/forms/field_entries.h"
#include "engine/forms/text_widget_annotation.h"

namespace Core {

TextFormField::TextFormField(FormField* parent, AcroForm* form) : FormField(parent, form) {
    SetKind(kText);
}

TextFormField::TextFormField(FormField* parent, std::string partialName, int32_t flags,
                             AcroForm* form)
    : FormField(parent, std::move(partialName), flags, form) {
    SetKind(kText);
}

TextFormField::~TextFormField() = default;

// Does not touch the text the widgets show; it only marks their formatting as pending.
void TextFormField::SetValue(const std::u16string& value) {
    value_ = value;
    MarkChanged(true);
    for (const std::shared_ptr<WidgetAnnotation>& widget : GetWidgets())
        widget->SetFormatPending(true);
}

void TextFormField::SetDefaultValue(const std::u16string& value) {
    defaultValue_ = value;
    MarkChanged(true);
}

void TextFormField::SetQuadding(int32_t quadding) {
    quadding_ = quadding;
    MarkChanged(true);
}

void TextFormField::SetMaxLength(int32_t length) {
    maxLength_ = length;
    MarkChanged(true);
}

// The source widget is skipped because the value came from it. A null source matches no widget, so
// all of them are refreshed. The field must belong to a form, which is used at the end without a
// check.
void TextFormField::SetValueFromWidget(const std::u16string& value,
                                       const std::shared_ptr<WidgetAnnotation>& source) {
    SetValue(value);
    // Walks a copy of the list, so a change to the field's widgets during the updates cannot upset
    // the loop.
    const std::vector<std::shared_ptr<WidgetAnnotation>> widgets = GetWidgets();
    for (const std::shared_ptr<WidgetAnnotation>& widget : widgets) {
        if (widget == source)
            continue;
        // A value set from outside (an undo, a reset, an import, a script) is laid out again in
        // a font chosen for it: the one chosen for the value before may lack some of its letters.
        if (auto* text = dynamic_cast<TextWidgetAnnotation*>(widget.get())) {
            // A widget that already shows the value keeps its layout.
            if (text->GetText() != value) {
                text->UpdateAppearance();
                text->SetModified(true);
            }
        } else if (auto* variable = dynamic_cast<VariableText*>(widget.get())) {
            variable->SetText(value);
        }
        widget->SetValueChanged(true);
    }
    // Comes after the loop, when the widgets have been updated.
    GetAcroForm()->RequestAppearancesFor(*this);
}

void TextFormField::LoadEntries(const PDFObjectDictionary& dictionary, PDFFile& file) {
    // Default style and rich value are not taken over from the parent. A field without a parent
    // starts from the form's quadding; one under a parent that is not a text field gets neither.
    if (const auto* parent = dynamic_cast<const TextFormField*>(GetParent())) {
        value_ = parent->value_;
        defaultValue_ = parent->defaultValue_;
        quadding_ = parent->quadding_;
        maxLength_ = parent->maxLength_;
    } else if (GetParent() == nullptr && GetAcroForm() != nullptr) {
        quadding_ = GetAcroForm()->GetQuadding();
    }
    std::u16string text;
    // The default also becomes the value, so V has to be read after DV. With DV "A" and no V the
    // value is "A", even if the parent passed down "B"; with V "C" it is "C".
    if (FieldEntries::ReadText(dictionary.GetObject("DV"), file, text)) {
        defaultValue_ = text;
        value_ = text;
    }
    if (FieldEntries::ReadText(dictionary.GetObject("V"), file, text))
        value_ = text;
    FieldEntries::ReadInteger(dictionary.GetObject("Q"), file, quadding_);
    FieldEntries::ReadLiteralBytes(dictionary.GetObject("DS"), file, defaultStyle_);
    FieldEntries::ReadLiteralBytes(dictionary.GetObject("RV"), file, richValue_);
    FieldEntries::ReadInteger(dictionary.GetObject("MaxLen"), file, maxLength_);
}

// A kid that is not a field dictionary gives null. Otherwise the child is a text field with this
// field as its parent, from which LoadEntries takes its starting values.
std::shared_ptr<FormField> TextFormField::CreateChild(const PDFObject& kid, CPDF_Root* root) {
    if (!IsFieldDictionary(kid))
        return nullptr;
    return LoadChild(std::make_shared<TextFormField>(this, GetAcroForm()), kid, root);
}

std::shared_ptr<WidgetAnnotation> TextFormField::CreateWidget(const PDFObjectDictionary& dictionary,
                                                              const PDFObjectReference& reference,
                                                              CPDF_Root* root) {
    return AttachTextShowingWidget(
        std::make_shared<TextWidgetAnnotation>(GetAcroForm()->GetRepository(), root), dictionary,
        reference);
}

// With a null source every widget is refreshed. A field without a default value ends up empty.
void TextFormField::Reset() {
    FormField::Reset();
    SetValueFromWidget(defaultValue_, nullptr);
}

void TextFormField::SaveEntries(PDFObjectDictionary& dictionary) {
    // All the keys go first, so a value that has since been emptied does not linger in the
    // dictionary.
    RemoveKeys(dictionary, {"FT", "V", "DV", "RV", "Q", "DS", "MaxLen"});
    dictionary.SetObject("FT", std::make_unique<PDFObjectName>("Tx"));
    // For a password field the value, default and rich text are left out, and as the keys were
    // removed above, older ones do not stay either.
    if ((GetFlags() & kPassword) == 0) {
        if (!value_.empty())
            dictionary.SetObject("V", FieldEntries::TextString(value_));
        if (!defaultValue_.empty())
            dictionary.SetObject("DV", FieldEntries::TextString(defaultValue_));
        if (!richValue_.empty())
            dictionary.SetObject("RV", std::make_unique<PDFObjectLiteral>(richValue_));
    }
    if (quadding_ != 0)
        dictionary.SetObject("Q", std::make_unique<PDFObjectInt>(quadding_));
    if (!defaultStyle_.empty())
        dictionary.SetObject("DS", std::make_unique<PDFObjectLiteral>(defaultStyle_));
    // A negative length means there is no limit to write; 0 is written.
    if (maxLength_ >= 0)
        dictionary.SetObject("MaxLen", std::make_unique<PDFObjectInt>(maxLength_));
}

}  // namespace Core
