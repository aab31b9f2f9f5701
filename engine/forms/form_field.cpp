/*
 * Builds the tree of form fields from the file's dictionaries and writes changed fields back. Load
 * takes the common entries, lets LoadEntries read those of the kind, and then LoadKids sorts the
 * kids into child fields, loaded recursively through CreateChild, and widget numbers, whose
 * widgets are made later through CreateWidget. Edits to a field's own entries go through
 * MarkChanged, which flags the ancestors too, because Save does not descend below an unchanged
 * field. A field with exactly one widget in the file shares that widget's dictionary, so adding or
 * removing widgets can change the object the field is written to.
 */
#include "engine/forms/form_field.h"

#include <algorithm>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/action_tree_entry.h"
#include "engine/forms/widget_annotation.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

// Field trees deeper than this are damaged; their deeper kids are not read.
constexpr int32_t kMaxDepth = 64;

// A missing entry passes through as null, so the result of GetObject can be handed in unchecked.
const PDFObjectDictionary* ResolveDictionary(const PDFObject* object, PDFFile& file) {
    return object == nullptr ? nullptr : object->As<PDFObjectDictionary>(file);
}

}  // namespace

// Each key gets an entry of its own at once, so GetEntry can dereference without a check. The
// catalog is null for a field made without a form.
FormFieldActions::FormFieldActions(CPDF_Root* catalog) {
    for (auto& entry : entries_)
        entry = std::make_shared<ActionTreeEntry>(catalog);
}

// The index is not checked; it must be one of the four Index values.
const std::shared_ptr<PDFActionTree>& FormFieldActions::GetTree(size_t index) const {
    return entries_[index]->GetTree();
}

FormField::FormField(FormField* parent, AcroForm* form)
    : parent_(parent), actions_(form != nullptr ? form->GetRoot() : nullptr), form_(form) {}

FormField::FormField(FormField* parent, std::string partialName, int32_t flags, AcroForm* form)
    : parent_(parent),
      partialName_(std::move(partialName)),
      flags_(flags),
      actions_(form != nullptr ? form->GetRoot() : nullptr),
      form_(form) {}

// Defined here because the header only declares PDFObjectReference, and the unique_ptr that holds
// one needs the complete type to delete it.
FormField::~FormField() = default;

// Needs a form: callers that may run without one test form_ first, as Dictionary and Load do.
PDFFile& FormField::GetFile() const {
    return form_->GetFile();
}

// Looked up on every call instead of being kept, since the file's store may move its objects when
// it grows.
PDFObjectDictionary* FormField::Dictionary() const {
    if (reference_ == nullptr || form_ == nullptr)
        return nullptr;
    PDFObject* object = GetFile().LoadObjByRef(*reference_);
    return object != nullptr && PDFObjectDictionary::ClassOf(*object)
               ? static_cast<PDFObjectDictionary*>(object)
               : nullptr;
}

std::string FormField::GetFieldType() const {
    switch (kind_) {
        case kButton:
            return "Btn";
        case kText:
            return "Tx";
        case kChoice:
            return "Ch";
        case kSignature:
            return "Sig";
        default:
            return {};
    }
}

void FormField::SetValueFromWidget(const std::u16string& /*value*/,
                                   const std::shared_ptr<WidgetAnnotation>& /*source*/) {}

// A plain field has no value of its own, so a value set on a group reaches the fields below it
// through this recursion.
void FormField::SetValue(const std::u16string& value) {
    for (const std::shared_ptr<FormField>& kid : kids_)
        kid->SetValue(value);
}

std::u16string FormField::GetValue() const {
    return {};
}

void FormField::Reset() {
    for (const std::shared_ptr<FormField>& kid : kids_)
        kid->Reset();
}

// Save writes the common entries itself and calls this hook after them, before it sets Parent and
// Kids.
void FormField::SaveEntries(PDFObjectDictionary& /*dictionary*/) {}

void FormField::LoadEntries(const PDFObjectDictionary& /*dictionary*/, PDFFile& /*file*/) {}

// The field keeps its own copy of the number and generation. It is stored before the form indexes
// the field, so that the form sees the new number.
void FormField::SetReference(const PDFObjectReference& reference) {
    reference_ = std::make_unique<PDFObjectReference>(reference.GetObjectNumber(),
                                                      reference.GetGeneration());
    if (form_ != nullptr)
        form_->IndexField(*this);
}

// The count stops at kMaxDepth + 1, so the walk is bounded. A root answers 0; a field at depth 64
// still has its own entries read by Load, but not its kids.
int32_t FormField::Depth() const {
    int32_t depth = 0;
    for (const FormField* field = parent_; field != nullptr && depth <= kMaxDepth;
         field = field->parent_)
        ++depth;
    return depth;
}

bool FormField::Load(const PDFObject& reference, CPDF_Root* root) {
    if (reference.GetType() != EPOT_Reference || form_ == nullptr)
        return false;
    // The field is indexed before its kids are read. LoadKids relies on this to recognise a kid
    // that points back to an ancestor, which would otherwise be loaded again.
    SetReference(static_cast<const PDFObjectReference&>(reference));
    PDFFile& file = GetFile();
    const PDFObjectDictionary* dictionary = ResolveDictionary(&reference, file);
    if (dictionary == nullptr)
        return false;
    // What a kid leaves out it inherits from its parent.
    if (parent_ != nullptr) {
        // Copied before the field's own entries are read, so that these replace them. The parent
        // has read its flags and appearance by then, because kids load last.
        flags_ = parent_->flags_;
        defaultAppearance_ = parent_->defaultAppearance_;
    }
    if (const PDFObject* t = dictionary->GetObject("T")) {
        if (const PDFObjectString* string = t->As<PDFObjectString>(file))
            partialName_ = string->GetValue();
    }
    if (const PDFObject* tu = dictionary->GetObject("TU")) {
        if (const PDFObjectString* string = tu->As<PDFObjectString>(file))
            alternateName_ = string->GetText();
    }
    if (const PDFObject* tm = dictionary->GetObject("TM")) {
        if (const PDFObjectString* string = tm->As<PDFObjectString>(file))
            mappingName_ = string->GetValue();
    }
    if (const PDFObject* ff = dictionary->GetObject("Ff")) {
        // The field's own Ff replaces the inherited flags as a whole, with no merging of bits: a
        // parent with 3 and a kid with 8 give the kid 8, not 11.
        if (const PDFObjectNumber* number = ff->As<PDFObjectNumber>(file))
            flags_ = static_cast<int32_t>(number->GetInteger());
    }
    if (const PDFObject* aa = dictionary->GetObject("AA"))
        LoadAdditionalActions(*aa);
    if (const PDFObject* da = dictionary->GetObject("DA")) {
        if (const PDFObjectString* string = da->As<PDFObjectString>(file))
            defaultAppearance_ = string->GetValue();
    }
    // Called once the common entries are in place, so an override can already rely on the flags
    // and the default appearance.
    LoadEntries(*dictionary, file);
    // The dictionary may move while kids load (the file's store grows): it is looked up anew.
    if (Depth() < kMaxDepth) {
        const PDFObjectDictionary* again = ResolveDictionary(&reference, file);
        if (again != nullptr)
            LoadKids(*again, root);
    }
    return true;
}

void FormField::LoadAdditionalActions(const PDFObject& value) {
    const PDFObjectDictionary* aa = value.As<PDFObjectDictionary>(GetFile());
    if (aa == nullptr)
        return;
    // Each key is tried on its own: when K fails to load, F, V and C are still read. Exceptions of
    // other types than the two caught here leave the loop and reach the caller of Load.
    for (size_t i = 0; i < FormFieldActions::kKeys.size(); ++i) {
        const PDFObject* action = aa->GetObject(FormFieldActions::kKeys[i]);
        if (action == nullptr)
            continue;
        // A broken action is left out; it must not keep the form from loading.
        try {
            actions_.GetEntry(i).Load(*action, 21, "Wrong Field Additional Action");
        } catch (const CCore_Exception&) {
        } catch (const std::runtime_error&) {
        }
    }
}

bool FormField::IsFieldDictionary(const PDFObject& kid) const {
    const PDFObjectDictionary* dictionary = ResolveDictionary(&kid, GetFile());
    // A kid with a name of its own is a field, even without FT or Kids (it inherits them); a
    // kid without a name or kids is a widget, even when it repeats the field's FT.
    return dictionary != nullptr &&
           (dictionary->GetObject("Kids") != nullptr || dictionary->GetObject("T") != nullptr);
}

// Sorts the entries of Kids into child fields and widgets. For widgets only the object number is
// recorded. When Kids is absent or is not an array, the field counts as its own single widget, so
// GetWidgetNumbers then answers the field's own number.
void FormField::LoadKids(const PDFObjectDictionary& dictionary, CPDF_Root* root) {
    PDFFile& file = GetFile();
    const PDFObject* entry = dictionary.GetObject("Kids");
    const PDFObjectArray* found = entry == nullptr ? nullptr : entry->As<PDFObjectArray>(file);
    if (found == nullptr) {
        // A field without kids is merged with its one widget.
        fileWidgets_.push_back(GetObjectNumber());
        return;
    }
    // A copy: loading the kids may let the file's store move the array.
    const std::unique_ptr<PDFObject> copy = found->Clone();
    const auto& kids = static_cast<const PDFObjectArray&>(*copy);
    const uint32_t own = GetObjectNumber();
    // Entries that are not references are passed over, since fields and widgets are told apart and
    // indexed by object number.
    for (size_t i = 0; i < kids.GetCount(); ++i) {
        const PDFObject* kid = kids.Get(i);
        if (kid->GetType() != EPOT_Reference)
            continue;
        const uint32_t number = static_cast<const PDFObjectReference*>(kid)->GetObjectNumber();
        // A kid that is already in the tree (this field, an ancestor, a kid of another field)
        // is taken once.
        if (number == own || form_->IsIndexed(number))
            continue;
        if (!IsFieldDictionary(*kid)) {
            // A reference that resolves to no dictionary is dropped, and a number repeated in Kids
            // is recorded once; otherwise the widget would be counted twice and written twice by
            // Save.
            if (ResolveDictionary(kid, file) != nullptr &&
                std::find(fileWidgets_.begin(), fileWidgets_.end(), number) == fileWidgets_.end()) {
                fileWidgets_.push_back(number);
                form_->IndexWidget(number, *this);
            }
            continue;
        }
        if (std::shared_ptr<FormField> child = CreateChild(*kid, root))
            kids_.push_back(std::move(child));
    }
}

// An empty child passes straight through, so CreateChild can hand over the result of MakeField
// without testing it.
std::shared_ptr<FormField> FormField::LoadChild(std::shared_ptr<FormField> child,
                                                const PDFObject& kid, CPDF_Root* root) {
    if (child != nullptr)
        child->Load(kid, root);
    return child;
}

// The kid's own FT chooses the class. Without FT the kid becomes a plain field here; an FT that is
// not a name gives no child, and LoadKids then leaves the kid out.
std::shared_ptr<FormField> FormField::CreateChild(const PDFObject& kid, CPDF_Root* root) {
    const PDFObjectDictionary* dictionary = ResolveDictionary(&kid, GetFile());
    if (dictionary == nullptr || !IsFieldDictionary(kid))
        return nullptr;
    std::shared_ptr<FormField> child;
    if (const PDFObject* ft = dictionary->GetObject("FT")) {
        const PDFObjectName* name = ft->As<PDFObjectName>(GetFile());
        child = name == nullptr ? nullptr : AcroForm::MakeField(name->GetValue(), this, form_);
    } else {
        child = std::make_shared<FormField>(this, form_);
    }
    return LoadChild(std::move(child), kid, root);
}

std::shared_ptr<WidgetAnnotation> FormField::AttachWidget(std::shared_ptr<WidgetAnnotation> widget,
                                                          const PDFObjectDictionary& dictionary,
                                                          const PDFObjectReference& reference) {
    // The widget is bound before it loads, so that it can reach its field while loading, and
    // unbound again when loading fails. shared_from_this requires that a shared_ptr already owns
    // the field, so this must not run from a constructor.
    widget->SetFormField(shared_from_this());
    if (!widget->Load(dictionary, &reference)) {
        widget->SetFormField(nullptr);
        return nullptr;
    }
    widgets_.push_back(widget);
    return widget;
}

std::shared_ptr<WidgetAnnotation> FormField::AttachTextShowingWidget(
    std::shared_ptr<WidgetAnnotation> widget, const PDFObjectDictionary& dictionary,
    const PDFObjectReference& reference) {
    std::shared_ptr<WidgetAnnotation> attached =
        AttachWidget(std::move(widget), dictionary, reference);
    // Rebuilding has to wait until the widget has loaded, and a widget that failed to load is left
    // alone.
    if (attached != nullptr && form_ != nullptr && form_->GetNeedAppearances())
        attached->UpdateAppearance();
    return attached;
}

std::shared_ptr<WidgetAnnotation> FormField::CreateWidget(const PDFObjectDictionary& dictionary,
                                                          const PDFObjectReference& reference,
                                                          CPDF_Root* root) {
    return AttachWidget(std::make_shared<WidgetAnnotation>(form_->GetRepository(), root),
                        dictionary, reference);
}

// Goes through MarkChanged even when the flags are the same as before, so the field is written
// again at the next Save.
void FormField::SetFlags(int32_t flags) {
    flags_ = flags;
    MarkChanged(true);
}

void FormField::SetPartialName(const std::string& name) {
    if (name.empty())
        return;
    partialName_ = name;
    MarkChanged(true);
}

void FormField::SetAlternateName(const std::u16string& name) {
    alternateName_ = name;
    MarkChanged(true);
}

void FormField::SetDefaultAppearance(const std::string& da) {
    defaultAppearance_ = da;
    MarkChanged(true);
}

// The chain is gathered from this field up to the root and then read backwards. For a root "a", a
// kid with an empty name and its kid "c", the result is "a..c". The walk is bounded in length like
// the one in Depth.
std::string FormField::GetFullName() const {
    std::vector<const FormField*> chain;
    for (const FormField* field = this; field != nullptr && chain.size() <= kMaxDepth;
         field = field->parent_)
        chain.push_back(field);
    std::string name = chain.back()->partialName_;
    // The decrement happens in the test, so the loop begins just below the root and ends with this
    // field at index 0. For a root field it does not run at all.
    for (size_t i = chain.size() - 1; i-- > 0;) {
        name += '.';
        name += chain[i]->partialName_;
    }
    return name;
}

// Clearing the mark affects this field alone; setting it also reaches the ancestors.
void FormField::MarkChanged(bool changed) {
    changed_ = changed;
    if (!changed)
        return;
    // The climb stops at the first ancestor already marked, because the ancestors above it were
    // marked along with it. Clearing a parent while a kid is still marked would break this rule,
    // and later changes below might not reach the root.
    for (FormField* field = parent_; field != nullptr && !field->changed_; field = field->parent_)
        field->changed_ = true;
    if (widgets_.size() == 1)
        widgets_.front()->SetModified(true);
}

uint32_t FormField::GetObjectNumber() const noexcept {
    return reference_ != nullptr ? reference_->GetObjectNumber() : 0;
}

// Lets a new field be referred to before it is written: the file gets an empty dictionary to
// reserve the number, and the field is marked changed so that Save fills it in.
const PDFObjectReference& FormField::GetReference() {
    if (reference_ == nullptr) {
        const std::shared_ptr<PDFObjectReference> added =
            GetFile().AddIndirectObject(std::make_shared<PDFObjectDictionary>());
        SetReference(*added);
        MarkChanged(true);
    }
    return *reference_;
}

std::shared_ptr<FormField> FormField::GetFirstKid() const {
    return kids_.empty() ? nullptr : kids_.front();
}

// Empty for the last kid and for a pointer that is not among the kids. Writing the bound as i + 1
// keeps it from wrapping round when there are no kids.
std::shared_ptr<FormField> FormField::GetNextKid(const FormField* kid) const {
    for (size_t i = 0; i + 1 < kids_.size(); ++i) {
        if (kids_[i].get() == kid)
            return kids_[i + 1];
    }
    return nullptr;
}

std::shared_ptr<FormField> FormField::FindKid(std::string_view partialName) const {
    for (const std::shared_ptr<FormField>& kid : kids_) {
        if (kid->partialName_ == partialName)
            return kid;
    }
    return nullptr;
}

// Tests each kid before its descendants and compares object numbers only, not generations. The
// field itself is not tested.
std::shared_ptr<FormField> FormField::FindDescendant(const PDFObjectReference& reference) const {
    for (const std::shared_ptr<FormField>& kid : kids_) {
        if (kid->reference_ != nullptr &&
            kid->reference_->GetObjectNumber() == reference.GetObjectNumber())
            return kid;
        if (std::shared_ptr<FormField> found = kid->FindDescendant(reference))
            return found;
    }
    return nullptr;
}

std::shared_ptr<WidgetAnnotation> FormField::GetFirstWidget() const {
    return widgets_.empty() ? nullptr : widgets_.front();
}

std::shared_ptr<WidgetAnnotation> FormField::GetNextWidget(const WidgetAnnotation* widget) const {
    for (size_t i = 0; i + 1 < widgets_.size(); ++i) {
        if (widgets_[i].get() == widget)
            return widgets_[i + 1];
    }
    return nullptr;
}

// Finds only widgets that have been made; one known just by its number in fileWidgets_ gives an
// empty result.
std::shared_ptr<WidgetAnnotation> FormField::FindWidget(const PDFObjectReference& reference) const {
    for (const std::shared_ptr<WidgetAnnotation>& widget : widgets_) {
        const PDFObjectReference* own = widget->GetReference();
        if (own != nullptr && own->GetObjectNumber() == reference.GetObjectNumber())
            return widget;
    }
    return nullptr;
}

void FormField::AddWidget(const std::shared_ptr<WidgetAnnotation>& widget) {
    // Example: field and widget share object 12, and a widget with object 15 is added. The field
    // gives up its reference, object 12 stays with the first widget, and the next Save writes the
    // field to a new object with Kids 12 and 15.
    if (reference_ != nullptr && widget->GetReference() != nullptr &&
        widget->GetReference()->GetObjectNumber() != reference_->GetObjectNumber()) {
        for (const std::shared_ptr<WidgetAnnotation>& held : widgets_) {
            if (held->GetReference() != nullptr &&
                held->GetReference()->GetObjectNumber() == reference_->GetObjectNumber()) {
                reference_.reset();
                break;
            }
        }
    }
    widget->SetFormField(shared_from_this());
    widgets_.push_back(widget);
    widget->UpdateAppearance();
    MarkChanged(true);
}

void FormField::RemoveWidget(const WidgetAnnotation* widget) {
    const auto found = std::find_if(widgets_.begin(), widgets_.end(),
                                    [&](const auto& held) { return held.get() == widget; });
    if (found == widgets_.end())
        return;
    // The number must leave this list as well, or Save would go on listing the removed widget in
    // Kids.
    if (const PDFObjectReference* own = (*found)->GetReference())
        fileWidgets_.erase(
            std::remove(fileWidgets_.begin(), fileWidgets_.end(), own->GetObjectNumber()),
            fileWidgets_.end());
    if (reference_ != nullptr && (*found)->GetReference() != nullptr &&
        (*found)->GetReference()->GetObjectNumber() == reference_->GetObjectNumber())
        reference_.reset();
    (*found)->SetFormField(nullptr);
    // Erased last, because the list may hold the last owner of the widget; after this neither the
    // widget nor the pointer passed in may be used.
    widgets_.erase(found);
    MarkChanged(true);
}

void FormField::RemoveKid(const FormField* kid) {
    const auto found = std::find_if(kids_.begin(), kids_.end(),
                                    [&](const auto& held) { return held.get() == kid; });
    if (found == kids_.end())
        return;
    // The kid may be destroyed here when nobody else holds it, so the pointer passed in should not
    // be used afterwards.
    kids_.erase(found);
    MarkChanged(true);
}

// The file's numbers come first, in their order. A widget made from the file has a number that is
// already listed, so only numbers new to the list are appended.
std::vector<uint32_t> FormField::GetWidgetNumbers() const {
    std::vector<uint32_t> numbers = fileWidgets_;
    for (const std::shared_ptr<WidgetAnnotation>& widget : widgets_) {
        const PDFObjectReference* own = widget->GetReference();
        if (own != nullptr &&
            std::find(numbers.begin(), numbers.end(), own->GetObjectNumber()) == numbers.end())
            numbers.push_back(own->GetObjectNumber());
    }
    return numbers;
}

// Widgets without a reference have no number to list and are added separately: file widgets 12 and
// 15, with 12 made, plus one new widget without a reference, give 2 + 1 = 3.
size_t FormField::GetWidgetCount() const {
    size_t unsaved = 0;
    for (const std::shared_ptr<WidgetAnnotation>& widget : widgets_)
        unsaved += widget->GetReference() == nullptr ? 1 : 0;
    return GetWidgetNumbers().size() + unsaved;
}

// True also when the file lists no widgets. The generation 0 does not matter, since FindWidget
// compares object numbers only.
bool FormField::AreAllWidgetsMade() const {
    for (const uint32_t number : fileWidgets_) {
        if (FindWidget(PDFObjectReference(number, 0)) == nullptr)
            return false;
    }
    return true;
}

// Plain and signature fields match nothing, not even themselves. Buttons must also agree in the
// radio and push button bits, while other flags are ignored: 0x8000 and 0x8002 match, 0x8000 and 0
// do not.
bool FormField::IsSameKind(const FormField& other) const {
    if (kind_ == kPlain || kind_ == kSignature || kind_ != other.kind_)
        return false;
    if (kind_ == kButton)
        return (flags_ & (kRadio | kPushButton)) == (other.flags_ & (kRadio | kPushButton));
    return true;
}

void FormField::RemoveKeys(PDFObjectDictionary& dictionary,
                           std::initializer_list<std::string_view> keys) {
    for (const std::string_view key : keys)
        dictionary.RemoveObject(key);
}

// Only K, F, V and C are replaced; when merged, other keys already in AA are carried over. An AA
// that ends up empty is removed, so no empty dictionary is written.
void FormField::SaveAdditionalActions(PDFObjectDictionary& dictionary, bool merged) {
    // A merged widget keeps its own actions (E, X, D, ...) in the same AA.
    std::unique_ptr<PDFObjectDictionary> aa;
    if (merged) {
        if (const PDFObjectDictionary* held =
                ResolveDictionary(dictionary.GetObject("AA"), GetFile()))
            aa = std::make_unique<PDFObjectDictionary>(*held);
    }
    if (aa == nullptr)
        aa = std::make_unique<PDFObjectDictionary>();
    for (size_t i = 0; i < FormFieldActions::kKeys.size(); ++i) {
        aa->RemoveObject(FormFieldActions::kKeys[i]);
        if (std::unique_ptr<PDFObject> action = actions_.GetEntry(i).Save())
            aa->SetObject(FormFieldActions::kKeys[i], std::move(action));
    }
    if (aa->GetCount() != 0)
        dictionary.SetObject("AA", std::move(aa));
    else
        dictionary.RemoveObject("AA");
}

// Writes this field and its changed kids. The reference answered can differ from the one before
// the call, so a parent must take the result for its Kids, as the loop below does.
const PDFObjectReference* FormField::Save() {
    if (!changed_)
        return reference_.get();
    PDFFile& file = GetFile();
    const std::vector<uint32_t> widgetNumbers = GetWidgetNumbers();
    size_t unsavedWidgets = 0;
    for (const std::shared_ptr<WidgetAnnotation>& widget : widgets_)
        unsavedWidgets += widget->GetReference() == nullptr ? 1 : 0;
    // Counts as GetWidgetCount does: widgets with a number once each, and those without one on
    // top.
    const bool oneWidget = widgetNumbers.size() + unsavedWidgets == 1;

    // A field of one widget shares the widget's dictionary; any other field keeps what its own
    // dictionary holds beyond the entries written here.
    PDFObjectDictionary* merged = nullptr;
    if (oneWidget && widgetNumbers.size() == 1) {
        PDFObject* object = file.LoadObjByRef(PDFObjectReference(widgetNumbers.front(), 0));
        merged = object != nullptr && PDFObjectDictionary::ClassOf(*object)
                     ? static_cast<PDFObjectDictionary*>(object)
                     : nullptr;
    }
    std::shared_ptr<PDFObjectDictionary> own;
    PDFObjectDictionary* dictionary = merged;
    if (merged != nullptr) {
        // The field moves into its widget's object. If it had object 10 and its one widget is 12,
        // it is written to 12 from now on and answers that number to its parent.
        if (reference_ == nullptr || reference_->GetObjectNumber() != widgetNumbers.front())
            SetReference(PDFObjectReference(widgetNumbers.front(), 0));
        // Removed so that the check further down sets Parent to the field's own parent; a root
        // field then ends up without one.
        merged->RemoveObject("Parent");
    } else {
        const PDFObjectDictionary* loaded =
            reference_ != nullptr ? ResolveDictionary(reference_.get(), file) : nullptr;
        // The changes go into a copy, which stays in place while saving the kids adds objects to
        // the file.
        own = loaded != nullptr ? std::make_shared<PDFObjectDictionary>(*loaded)
                                : std::make_shared<PDFObjectDictionary>();
        dictionary = own.get();
        RemoveKeys(*dictionary, {"Parent", "Kids"});
    }
    // Cleared first and then set only when there is something to write, so an emptied entry
    // disappears from the file. Flags and appearance inherited at load are written out here as the
    // field's own.
    RemoveKeys(*dictionary, {"T", "TU", "TM", "Ff", "DA"});
    if (!partialName_.empty())
        dictionary->SetObject("T", std::make_unique<PDFObjectLiteral>(partialName_));
    if (!alternateName_.empty())
        dictionary->SetObject(
            "TU", std::make_unique<PDFObjectLiteral>(std::u16string_view(alternateName_)));
    if (!mappingName_.empty())
        dictionary->SetObject("TM", std::make_unique<PDFObjectLiteral>(mappingName_));
    if (flags_ != 0)
        dictionary->SetObject("Ff", std::make_unique<PDFObjectInt>(flags_));
    SaveAdditionalActions(*dictionary, merged != nullptr);
    if (!defaultAppearance_.empty())
        dictionary->SetObject("DA", std::make_unique<PDFObjectLiteral>(defaultAppearance_));
    SaveEntries(*dictionary);
    // SaveEntries may have set Parent already, and then it is kept. GetReference gives a parent
    // that has no object yet its number here.
    if (dictionary->GetObject("Parent") == nullptr && parent_ != nullptr)
        dictionary->SetObject("Parent", parent_->GetReference());
    if (!oneWidget && (!kids_.empty() || !widgetNumbers.empty() || unsavedWidgets != 0)) {
        auto kids = std::make_unique<PDFObjectArray>();
        // Saving a kid can make it call GetReference on this field, which gives a new field its
        // number. The branches at the end must therefore test reference_ after this loop, or the
        // field would be written to a second object.
        for (const std::shared_ptr<FormField>& kid : kids_) {
            if (const PDFObjectReference* saved = kid->Save())
                kids->Add(*saved);
        }
        for (const uint32_t number : widgetNumbers)
            kids->Add(PDFObjectReference(number, 0));
        dictionary->SetObject("Kids", std::move(kids));
    }
    if (merged != nullptr) {
        // A merged dictionary was edited in place, so the file only has to be told. A copy
        // replaces the object under its old number, and a field still without a number gets a new
        // object.
        file.MarkObjectChanged(reference_->GetObjectNumber());
    } else if (reference_ != nullptr) {
        file.SetObject(own, reference_->GetObjectNumber(), reference_->GetGeneration());
    } else {
        SetReference(*file.AddIndirectObject(own));
    }
    changed_ = false;
    return reference_.get();
}

// Empty when either AP or N is missing or is no dictionary. The result points into the widget's
// data, so look it up again after adding objects to the file.
const PDFObjectDictionary* NormalAppearanceStates(const PDFObjectDictionary& widget,
                                                  PDFFile& file) {
    const PDFObjectDictionary* ap = ResolveDictionary(widget.GetObject("AP"), file);
    return ap == nullptr ? nullptr : ResolveDictionary(ap->GetObject("N"), file);
}

}  // namespace Core
