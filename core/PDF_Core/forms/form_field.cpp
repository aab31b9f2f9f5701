/*
 * Reads and writes a form field through its dictionary in the file and keeps no copy of the
 * entries. Getters of inheritable entries climb from the field towards the root by way of Holder;
 * setters write only into the field's own dictionary and then mark the field and its ancestors
 * changed. SetValueFromWidget also brings the button states of all the field's widgets in line
 * with the value. CreateWidget picks the widget class from the inherited type and remembers each
 * widget that loads, and FindWidget searches those.
 */
#include "forms/form_field.h"

#include <algorithm>
#include <stdexcept>

#include "Common/strings/string_helpers.h"
#include "forms/acro_form.h"
#include "forms/button_widget_annotation.h"
#include "forms/choice_widget_annotation.h"
#include "forms/signature_widget_annotation.h"
#include "forms/text_widget_annotation.h"
#include "forms/widget_annotation.h"
#include "objects/pdf_objects.h"

namespace Core {

namespace {

// Inheritance chains deeper than this are damaged.
constexpr int kMaxDepth = 64;

}  // namespace

// The parent is held weakly, so a field does not keep its parent alive. Someone else has to own
// the parents, or inheritance ends at this field.
FormField::FormField(AcroForm* form, PDFObjectResolver& file, uint32_t number,
                     std::shared_ptr<FormField> parent, std::vector<uint32_t> widgetNumbers)
    : form_(form),
      file_(file),
      number_(number),
      parent_(parent),
      widgetNumbers_(std::move(widgetNumbers)) {}

FormField::~FormField() = default;

// Looked up anew on each call, with generation 0. A field with number 0 has no object of its own:
// its getters see only inherited entries and its setters have nowhere to write.
PDFObjectDictionary* FormField::Dictionary() const {
    if (number_ == 0)
        return nullptr;
    PDFObject* object = file_.LoadObjByRef(PDFObjectReference(number_, 0));
    return object != nullptr && PDFObjectDictionary::ClassOf(*object)
               ? static_cast<PDFObjectDictionary*>(object)
               : nullptr;
}

// The nearest dictionary with the key wins, whatever the type of the value. If a field's own Ff is
// a name and its parent's is 2, GetFlags gives 0, not 2. At most 64 fields are visited, which also
// ends a chain that loops.
const PDFObjectDictionary* FormField::Holder(const char* key) const {
    const FormField* field = this;
    std::shared_ptr<FormField> keep;
    for (int depth = 0; field != nullptr && depth < kMaxDepth; ++depth) {
        const PDFObjectDictionary* dictionary = field->Dictionary();
        if (dictionary != nullptr && dictionary->GetObject(key) != nullptr)
            return dictionary;
        // The parent is known only through a weak pointer, so keep has to own it for as long as
        // field points to it.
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

// A parent's Ff stays as it is; the field's own entry hides it from now on, for this field and for
// descendants without one.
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
    // Both counts matter: one widget object made out of three in the file does not qualify, since
    // the change may not concern that one.
    if (widgets_.size() == 1 && widgetNumbers_.size() == 1)
        widgets_.front()->SetModified(true);
}

// AP and N may each be a reference, so both are resolved on the way. A missing or unsuitable link
// gives null, which SetValueFromWidget takes to mean that the widget knows no state.
const PDFObjectDictionary* NormalAppearanceStates(const PDFObjectDictionary& widget,
                                                  PDFObjectResolver& file) {
    const PDFObject* appearances = widget.GetObject("AP");
    const PDFObjectDictionary* ap =
        appearances == nullptr ? nullptr : appearances->As<PDFObjectDictionary>(file);
    const PDFObject* normal = ap == nullptr ? nullptr : ap->GetObject("N");
    return normal == nullptr ? nullptr : normal->As<PDFObjectDictionary>(file);
}

// Writes V, then the AS entries in the file, then updates the widget objects from those entries.
// With value "A" and two button widgets whose appearances are named "A" and "B", the first gets AS
// A and the second gets Off. A field without a dictionary returns before anything is changed or
// marked.
void FormField::SetValueFromWidget(const std::u16string& value, WidgetAnnotation* /*source*/) {
    PDFObjectDictionary* dictionary = Dictionary();
    if (dictionary == nullptr)
        return;
    const bool button = GetFieldType() == "Btn";
    const std::string state = button ? StringHelpers::ToNarrow(value) : std::string();
    if (button)
        dictionary->SetObject("V", std::make_unique<PDFObjectName>(state));
    else
        dictionary->SetObject("V", std::make_unique<PDFObjectLiteral>(std::u16string_view(value)));
    // Runs over the object numbers and not over widgets_, so widgets for which no object has been
    // made yet get their AS too.
    for (const uint32_t number : widgetNumbers_) {
        PDFObject* object = file_.LoadObjByRef(PDFObjectReference(number, 0));
        if (!button || object == nullptr || !PDFObjectDictionary::ClassOf(*object))
            continue;
        // A button widget shows the state only when it has an appearance of that name.
        auto* widget = static_cast<PDFObjectDictionary*>(object);
        const PDFObjectDictionary* states = NormalAppearanceStates(*widget, file_);
        const bool known = states != nullptr && states->GetObject(state) != nullptr;
        widget->SetObject("AS", std::make_unique<PDFObjectName>(known ? state : "Off"));
    }
    // The state is read back from the file because it can differ from the value: a widget without
    // that appearance was just set to Off. The loop above therefore has to run first.
    for (const std::shared_ptr<WidgetAnnotation>& widget : widgets_) {
        if (button) {
            const PDFObjectDictionary* stored = nullptr;
            if (const PDFObjectReference* own = widget->GetReference()) {
                const PDFObject* object = file_.LoadObjByRef(*own);
                if (object != nullptr && PDFObjectDictionary::ClassOf(*object))
                    stored = static_cast<const PDFObjectDictionary*>(object);
            }
            const PDFObject* as = stored == nullptr ? nullptr : stored->GetObject("AS");
            if (as != nullptr && as->GetType() == EPOT_Name)
                widget->SetAppearanceState(static_cast<const PDFObjectName*>(as)->GetValue());
        }
        // Marked here for every widget, as SetChanged marks one only when the field has a single
        // widget.
        widget->SetModified(true);
    }
    SetChanged();
    if (form_ != nullptr)
        form_->RequestAppearances();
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

// The result is already resolved, so callers can test its type with ClassOf directly.
const PDFObject* FormField::Inherited(const char* key) const {
    const PDFObjectDictionary* holder = Holder(key);
    if (holder == nullptr)
        return nullptr;
    const PDFObject* entry = holder->GetObject(key);
    return entry != nullptr ? entry->Resolve(file_) : nullptr;
}

// An array counts by its first element only: [(a) (b)] gives "a". An empty array, or one that
// starts with another array, gives empty text.
std::u16string FormField::TextEntry(const char* key) const {
    const PDFObject* entry = Inherited(key);
    if (entry != nullptr && PDFObjectArray::ClassOf(*entry)) {
        const auto& array = static_cast<const PDFObjectArray&>(*entry);
        entry = array.GetCount() > 0 ? array.Get(0)->Resolve(file_) : nullptr;
    }
    if (entry == nullptr)
        return {};
    if (PDFObjectString::ClassOf(*entry))
        return static_cast<const PDFObjectString*>(entry)->GetText();
    if (PDFObjectName::ClassOf(*entry)) {
        // A name is not decoded as text; each of its bytes becomes one UTF-16 unit.
        const std::string& name = static_cast<const PDFObjectName*>(entry)->GetValue();
        return std::u16string(name.begin(), name.end());
    }
    return {};
}

// Without a dictionary the value is dropped, yet the field is still marked changed.
void FormField::SetEntry(const char* key, std::unique_ptr<PDFObject> value) {
    if (PDFObjectDictionary* dictionary = Dictionary())
        dictionary->SetObject(key, std::move(value));
    SetChanged();
}

std::u16string FormField::GetValue() const {
    return TextEntry("V");
}

// Unlike SetValueFromWidget, this writes a text string for every field type, leaves the AS of the
// widgets alone and does not request appearances.
void FormField::SetValue(const std::u16string& value) {
    SetEntry("V", std::make_unique<PDFObjectLiteral>(std::u16string_view(value)));
}

std::u16string FormField::GetDefaultValue() const {
    return TextEntry("DV");
}

void FormField::SetDefaultValue(const std::u16string& value) {
    SetEntry("DV", std::make_unique<PDFObjectLiteral>(std::u16string_view(value)));
}

// The form's default is asked only when no field of the chain has Q. A Q that is there but is not
// a number gives 0 without asking the form.
int32_t FormField::GetQuadding() const {
    const PDFObject* entry = Inherited("Q");
    if (entry == nullptr && form_ != nullptr)
        return form_->GetQuadding();
    const PDFObjectNumber* number = entry != nullptr && PDFObjectNumber::ClassOf(*entry)
                                        ? static_cast<const PDFObjectNumber*>(entry)
                                        : nullptr;
    return number != nullptr ? static_cast<int32_t>(number->GetInteger()) : 0;
}

void FormField::SetQuadding(int32_t quadding) {
    SetEntry("Q", std::make_unique<PDFObjectInt>(quadding));
}

int32_t FormField::GetMaxLength() const {
    const PDFObject* entry = Inherited("MaxLen");
    const PDFObjectNumber* number = entry != nullptr && PDFObjectNumber::ClassOf(*entry)
                                        ? static_cast<const PDFObjectNumber*>(entry)
                                        : nullptr;
    // A negative length counts as no limit: MaxLen -5 reads as 0.
    return number != nullptr ? std::max<int32_t>(0, static_cast<int32_t>(number->GetInteger())) : 0;
}

void FormField::SetMaxLength(int32_t length) {
    SetEntry("MaxLen", std::make_unique<PDFObjectInt>(length));
}

const PDFObjectArray* FormField::Options() const {
    const PDFObject* entry = Inherited("Opt");
    return entry != nullptr && PDFObjectArray::ClassOf(*entry)
               ? static_cast<const PDFObjectArray*>(entry)
               : nullptr;
}

// Counts the same array that GetOption indexes, so an index below this count does not throw.
size_t FormField::GetOptionCount() const {
    const PDFObjectArray* options = Options();
    return options != nullptr ? options->GetCount() : 0;
}

std::pair<std::u16string, std::u16string> FormField::GetOption(size_t index) const {
    const PDFObjectArray* options = Options();
    if (options == nullptr || index >= options->GetCount())
        throw std::out_of_range("option index");
    // Follows a reference and turns anything but a string into empty text, so a malformed option
    // still yields a pair.
    const auto text = [&](const PDFObject* entry) {
        entry = entry != nullptr ? entry->Resolve(file_) : nullptr;
        return entry != nullptr && PDFObjectString::ClassOf(*entry)
                   ? static_cast<const PDFObjectString*>(entry)->GetText()
                   : std::u16string();
    };
    const PDFObject* option = options->Get(index)->Resolve(file_);
    // The option [(1) (One)] gives {"1", "One"}, and [(1)] gives {"1", "1"}. An empty array gives
    // two empty texts.
    if (option != nullptr && PDFObjectArray::ClassOf(*option)) {
        const auto& pair = static_cast<const PDFObjectArray&>(*option);
        const std::u16string exported = pair.GetCount() > 0 ? text(pair.Get(0)) : std::u16string();
        return {exported, pair.GetCount() > 1 ? text(pair.Get(1)) : exported};
    }
    const std::u16string shown = text(option);
    return {shown, shown};
}

std::string FormField::GetFieldType() const {
    const PDFObjectDictionary* holder = Holder("FT");
    if (holder == nullptr)
        return {};
    const PDFObjectName* name = holder->GetObject("FT")->AsName(file_);
    return name != nullptr ? name->GetValue() : std::string();
}

// Climbs from the field to the root and puts each partial name in front: "city" under "address"
// becomes "address.city". Fields without a T string, such as a child that is only a widget, add
// neither a name nor a dot.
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

// Answers from the numbers given at construction, so it is true even for a widget that
// CreateWidget has not made yet.
bool FormField::HasWidget(uint32_t number) const {
    return std::find(widgetNumbers_.begin(), widgetNumbers_.end(), number) != widgetNumbers_.end();
}

// Compares object numbers only, not generations, and sees only widgets made by CreateWidget.
std::shared_ptr<WidgetAnnotation> FormField::FindWidget(const PDFObjectReference& reference) const {
    for (const std::shared_ptr<WidgetAnnotation>& widget : widgets_) {
        if (widget->GetReference() != nullptr &&
            widget->GetReference()->GetObjectNumber() == reference.GetObjectNumber())
            return widget;
    }
    return nullptr;
}

// Needs a form, whose repository each widget receives, and a field owned by a shared_ptr for
// shared_from_this. An unknown or missing type gives a plain WidgetAnnotation. A widget already
// made for the object is not looked for, so call FindWidget first to avoid a second one.
std::shared_ptr<WidgetAnnotation> FormField::CreateWidget(const PDFObjectDictionary& dictionary,
                                                          const PDFObjectReference& reference,
                                                          CPDF_Root* catalog) {
    std::shared_ptr<WidgetAnnotation> widget;
    const std::string type = GetFieldType();
    if (type == "Btn")
        widget = std::make_shared<ButtonWidgetAnnotation>(form_->GetRepository(), catalog);
    else if (type == "Ch")
        widget = std::make_shared<ChoiceWidgetAnnotation>(form_->GetRepository(), catalog);
    else if (type == "Tx")
        widget = std::make_shared<TextWidgetAnnotation>(form_->GetRepository(), catalog);
    else if (type == "Sig")
        widget = std::make_shared<SignatureWidgetAnnotation>(form_->GetRepository(), catalog);
    else
        widget = std::make_shared<WidgetAnnotation>(form_->GetRepository(), catalog);
    // Bound before loading, so the widget already has its field while Load runs. One that fails to
    // load is not added to widgets_.
    widget->SetFormField(shared_from_this());
    if (!widget->Load(dictionary, &reference))
        return nullptr;
    widgets_.push_back(widget);
    return widget;
}

}  // namespace Core
