#include "forms/form_field.h"

#include <algorithm>

#include "forms/acro_form.h"
#include "forms/button_widget_annotation.h"
#include "forms/widget_annotation.h"
#include "objects/pdf_objects.h"

namespace Core {

namespace {

// Inheritance chains deeper than this are damaged.
constexpr int kMaxDepth = 64;

}  // namespace

FormField::FormField(AcroForm* form, PDFObjectResolver& file, uint32_t number,
                     std::shared_ptr<FormField> parent, std::vector<uint32_t> widgetNumbers)
    : form_(form),
      file_(file),
      number_(number),
      parent_(parent),
      widgetNumbers_(std::move(widgetNumbers)) {}

FormField::~FormField() = default;

PDFObjectDictionary* FormField::Dictionary() const {
    if (number_ == 0)
        return nullptr;
    PDFObject* object = file_.LoadObjByRef(PDFObjectReference(number_, 0));
    return object != nullptr && PDFObjectDictionary::ClassOf(*object)
               ? static_cast<PDFObjectDictionary*>(object)
               : nullptr;
}

const PDFObjectDictionary* FormField::Holder(const char* key) const {
    const FormField* field = this;
    std::shared_ptr<FormField> keep;
    for (int depth = 0; field != nullptr && depth < kMaxDepth; ++depth) {
        const PDFObjectDictionary* dictionary = field->Dictionary();
        if (dictionary != nullptr && dictionary->GetObject(key) != nullptr)
            return dictionary;
        keep = field->GetParent();
        field = keep.get();
    }
    return nullptr;
}

uint32_t FormField::GetFlags() const {
    const PDFObjectDictionary* holder = Holder("Ff");
    if (holder == nullptr)
        return 0;
    const PDFObjectNumber* number = holder->GetObject("Ff")->AsNumber(file_);
    return number != nullptr ? static_cast<uint32_t>(number->GetInteger()) : 0;
}

void FormField::SetFlags(uint32_t flags) {
    if (PDFObjectDictionary* dictionary = Dictionary())
        dictionary->SetObject("Ff", std::make_unique<PDFObjectInt>(flags));
    SetChanged();
}

void FormField::SetChanged() {
    std::shared_ptr<FormField> keep;
    for (FormField* field = this; field != nullptr; field = keep.get()) {
        field->changed_ = true;
        keep = field->GetParent();
    }
    if (widgets_.size() == 1 && widgetNumbers_.size() == 1)
        widgets_.front()->SetModified(true);
}

std::string FormField::GetDA() const {
    const PDFObjectDictionary* holder = Holder("DA");
    if (holder == nullptr)
        return {};
    const PDFObjectString* string = holder->GetObject("DA")->AsString(file_);
    return string != nullptr ? string->GetValue() : std::string();
}

void FormField::SetDA(const std::string& da) {
    if (PDFObjectDictionary* dictionary = Dictionary())
        dictionary->SetObject("DA", std::make_unique<PDFObjectLiteral>(da));
    SetChanged();
}

std::string FormField::GetFieldType() const {
    const PDFObjectDictionary* holder = Holder("FT");
    if (holder == nullptr)
        return {};
    const PDFObjectName* name = holder->GetObject("FT")->AsName(file_);
    return name != nullptr ? name->GetValue() : std::string();
}

std::string FormField::GetFullName() const {
    std::string name;
    const FormField* field = this;
    std::shared_ptr<FormField> keep;
    for (int depth = 0; field != nullptr && depth < kMaxDepth; ++depth) {
        if (const PDFObjectDictionary* dictionary = field->Dictionary()) {
            if (const PDFObject* t = dictionary->GetObject("T")) {
                if (const PDFObjectString* string = t->AsString(file_))
                    name = name.empty() ? string->GetValue() : string->GetValue() + "." + name;
            }
        }
        keep = field->GetParent();
        field = keep.get();
    }
    return name;
}

PDFObjectReference FormField::GetReference() const {
    return PDFObjectReference(number_, 0);
}

bool FormField::HasWidget(uint32_t number) const {
    return std::find(widgetNumbers_.begin(), widgetNumbers_.end(), number) != widgetNumbers_.end();
}

std::shared_ptr<WidgetAnnotation> FormField::FindWidget(const PDFObjectReference& reference) const {
    for (const std::shared_ptr<WidgetAnnotation>& widget : widgets_) {
        if (widget->GetReference() != nullptr &&
            widget->GetReference()->GetObjectNumber() == reference.GetObjectNumber())
            return widget;
    }
    return nullptr;
}

std::shared_ptr<WidgetAnnotation> FormField::CreateWidget(const PDFObjectDictionary& dictionary,
                                                          const PDFObjectReference& reference,
                                                          CPDF_Root* catalog) {
    std::shared_ptr<WidgetAnnotation> widget;
    const std::string type = GetFieldType();
    if (type == "Btn")
        widget = std::make_shared<ButtonWidgetAnnotation>(form_->GetRepository(), catalog);
    else
        widget = std::make_shared<WidgetAnnotation>(form_->GetRepository(), catalog);
    widget->SetFormField(shared_from_this());
    if (!widget->Load(dictionary, &reference))
        return nullptr;
    widgets_.push_back(widget);
    return widget;
}

}  // namespace Core
