#include "engine/forms/button_form_field.h"

#include "common/strings/string_helpers.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/button_widget_annotation.h"
#include "engine/forms/field_entries.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

// A name's text (system code page) or a string's text; nothing for another kind.
bool ReadStateValue(const PDFObject* entry, PDFFile& file, std::u16string& value) {
    if (const auto* name = FieldEntries::Resolved<PDFObjectName>(entry, file)) {
        value = StringHelpers::ToWide(name->GetValue());
        return true;
    }
    return FieldEntries::ReadText(entry, file, value);
}

}  // namespace

ButtonFormField::ButtonFormField(FormField* parent, AcroForm* form) : FormField(parent, form) {
    SetKind(kButton);
}

ButtonFormField::ButtonFormField(FormField* parent, std::string partialName, int32_t flags,
                                 AcroForm* form)
    : FormField(parent, std::move(partialName), flags, form) {
    SetKind(kButton);
}

ButtonFormField::~ButtonFormField() = default;

void ButtonFormField::SetValue(const std::u16string& value) {
    value_ = value;
    MarkChanged(true);
}

void ButtonFormField::SetDefaultValue(const std::u16string& value) {
    defaultValue_ = value;
    MarkChanged(true);
}

void ButtonFormField::SetValueFromWidget(const std::u16string& value,
                                         const std::shared_ptr<WidgetAnnotation>& source) {
    if ((GetFlags() & kPushButton) != 0)
        return;
    SetValue(value);
    const std::string state = StringHelpers::ToNarrow(value);
    const std::vector<std::shared_ptr<WidgetAnnotation>> widgets = GetWidgets();
    for (const std::shared_ptr<WidgetAnnotation>& widget : widgets) {
        if (widget != source) {
            const auto* button = dynamic_cast<const ButtonWidgetAnnotation*>(widget.get());
            const std::string on = button != nullptr ? button->GetOnStateName() : std::string();
            widget->SetAppearanceState(on == state ? state : std::string("Off"));
        }
        widget->SetAppearanceMode(widget->GetAppearanceMode());
        widget->SetModified(true);
    }
    // Widgets whose pages are not loaded yet show the state too when they load.
    PDFFile& file = GetAcroForm()->GetFile();
    for (const uint32_t number : GetWidgetNumbers()) {
        const PDFObjectReference reference(number, 0);
        if (FindWidget(reference) != nullptr)
            continue;
        PDFObject* object = file.LoadObjByRef(reference);
        if (object == nullptr || !PDFObjectDictionary::ClassOf(*object))
            continue;
        auto& dictionary = static_cast<PDFObjectDictionary&>(*object);
        const PDFObjectDictionary* states = NormalAppearanceStates(dictionary, file);
        if (states == nullptr && dictionary.GetObject("AS") == nullptr)
            continue;
        const bool known = !state.empty() && state != "Off" && states != nullptr &&
                           states->GetObject(state) != nullptr;
        dictionary.SetObject("AS", std::make_unique<PDFObjectName>(known ? state : "Off"));
        file.MarkObjectChanged(number);
    }
}

void ButtonFormField::LoadEntries(const PDFObjectDictionary& dictionary, PDFFile& file) {
    if (const auto* parent = dynamic_cast<const ButtonFormField*>(GetParent())) {
        value_ = parent->value_;
        defaultValue_ = parent->defaultValue_;
    }
    std::u16string read;
    if (ReadStateValue(dictionary.GetObject("DV"), file, read)) {
        defaultValue_ = read;
        value_ = read;
    }
    if (ReadStateValue(dictionary.GetObject("V"), file, read))
        value_ = read;
}

std::shared_ptr<FormField> ButtonFormField::CreateChild(const PDFObject& kid, CPDF_Root* root) {
    if (!IsFieldDictionary(kid))
        return nullptr;
    return LoadChild(std::make_shared<ButtonFormField>(this, GetAcroForm()), kid, root);
}

std::shared_ptr<WidgetAnnotation> ButtonFormField::CreateWidget(
    const PDFObjectDictionary& dictionary, const PDFObjectReference& reference, CPDF_Root* root) {
    return AttachWidget(
        std::make_shared<ButtonWidgetAnnotation>(GetAcroForm()->GetRepository(), root), dictionary,
        reference);
}

void ButtonFormField::Reset() {
    FormField::Reset();
    SetValueFromWidget(defaultValue_, nullptr);
}

void ButtonFormField::SaveEntries(PDFObjectDictionary& dictionary) {
    RemoveKeys(dictionary, {"FT", "V", "DV"});
    dictionary.SetObject("FT", std::make_unique<PDFObjectName>("Btn"));
    if (!value_.empty())
        dictionary.SetObject("V", std::make_unique<PDFObjectName>(StringHelpers::ToNarrow(value_)));
    if (!defaultValue_.empty())
        dictionary.SetObject(
            "DV", std::make_unique<PDFObjectName>(StringHelpers::ToNarrow(defaultValue_)));
}

}  // namespace Core
