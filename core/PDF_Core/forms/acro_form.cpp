/*
 * Keeps two views of the same field dictionaries. LoadRoots builds a tree of plain Field records
 * for one call; export, import, reset and the lookups by dotted name walk that tree and drop it.
 * IndexFields builds shared FormField objects that stay until SetFormDictionary or AddField
 * discards them; widgets, the calculation order and signing go through these. Import and reset
 * write V and the button states back into the dictionaries and then set NeedAppearances once.
 * Signing comes last: names gathered by MarkPendingSignature are signed by SignPending after the
 * file is written, and stay listed until ClearPending.
 */
#include "forms/acro_form.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <unordered_set>

#include "Common/strings/string_helpers.h"
#include "document/fdf_document.h"
#include "fonts/font_resource.h"
#include "forms/form_field.h"
#include "forms/signature_form_field.h"
#include "http/http_client.h"
#include "objects/pdf_objects.h"
#include "resources/repository.h"

namespace Core {

namespace {

// Limits the recursion of both tree walks. Roots have depth 0, so 33 levels are read and anything
// deeper is dropped without an error.
constexpr int kMaxFieldDepth = 32;

// Does not follow references, so callers resolve the object first. Null passes through as null,
// which lets the lookups be chained.
const PDFObjectDictionary* AsDictionary(const PDFObject* object) {
    return object != nullptr && object->GetType() == EPOT_Dictionary
               ? static_cast<const PDFObjectDictionary*>(object)
               : nullptr;
}

std::string EscapeUrl(const std::string& value) {
    return EscapeUrlComponent(value);
}

}  // namespace

// One field of the tree as one call sees it; the inheritable entries are resolved from the
// ancestors.
struct AcroForm::Field {
    // Points into the document's objects and is not owned, so it stays usable after the Field
    // itself is gone; FindField relies on this.
    PDFObjectDictionary* dictionary = nullptr;
    // Stays 0 for a field written in place instead of through a reference; IsSelected therefore
    // never matches 0.
    uint32_t objectNumber = 0;
    std::string partialName;
    std::string fullName;
    std::string type;
    int64_t flags = 0;
    // The resolved V, the field's own or an ancestor's. It is taken when the tree is read and not
    // refreshed when SetValue or Reset writes a new V.
    const PDFObject* value = nullptr;
    const PDFObject* defaultValue = nullptr;
    std::vector<Field> kids;
    // Widget annotations: kids without a name, or the field's own dictionary when merged.
    std::vector<PDFObjectDictionary*> widgets;
};

AcroForm::AcroForm(PDFObjectResolver& file, const PDFObject* formDictionary) : file_(file) {
    // Any other kind of object leaves formDictionary_ null, which the methods below treat as a
    // form without fields.
    if (formDictionary != nullptr && (formDictionary->GetType() == EPOT_Dictionary ||
                                      formDictionary->GetType() == EPOT_Reference)) {
        formDictionary_ = formDictionary->Clone();
    }
}

AcroForm::~AcroForm() = default;

// Reads the tree afresh, so the result reflects earlier changes to the dictionaries. A missing or
// unreadable form or Fields entry gives no roots rather than an error.
std::vector<AcroForm::Field> AcroForm::LoadRoots() const {
    std::vector<Field> roots;
    if (formDictionary_ == nullptr) {
        return roots;
    }
    const PDFObjectDictionary* form = AsDictionary(formDictionary_->Resolve(file_));
    const PDFObject* fields = form == nullptr ? nullptr : form->GetObject("Fields");
    const PDFObjectArray* array = fields == nullptr ? nullptr : fields->As<PDFObjectArray>(file_);
    if (array == nullptr) {
        return roots;
    }
    // Every dictionary is taken once, so that /Kids loops end.
    std::unordered_set<const PDFObject*> visited;
    // The lambda receives itself as its first argument because a lambda has no name to call itself
    // by. An empty result means that the entry is skipped.
    auto load = [&](auto& self, const PDFObject* entry, const Field* parent,
                    int depth) -> std::optional<Field> {
        PDFObjectDictionary* dictionary =
            const_cast<PDFObject*>(entry)->As<PDFObjectDictionary>(file_);
        // The order matters: null and too deep entries are turned away before the insert, so only
        // dictionaries that are really read count as visited.
        if (dictionary == nullptr || depth > kMaxFieldDepth || !visited.insert(dictionary).second) {
            return std::nullopt;
        }
        Field field;
        field.dictionary = dictionary;
        if (entry->GetType() == EPOT_Reference) {
            field.objectNumber = static_cast<const PDFObjectReference*>(entry)->GetObjectNumber();
        }
        if (const auto* name = dictionary->GetObject("T")) {
            if (const auto* string = name->As<PDFObjectString>(file_)) {
                field.partialName = string->GetValue();
            }
        }
        // A parent "a" and a kid "b" give "a.b". A kid without a name keeps "a", and under a
        // nameless parent the kid's own name stands alone, so no stray dots appear.
        field.fullName =
            parent == nullptr || parent->fullName.empty()
                ? field.partialName
                : (field.partialName.empty() ? parent->fullName
                                             : parent->fullName + "." + field.partialName);
        // Inherited entries are copied first and then replaced by the field's own where these
        // exist and have the right type. The parent is already complete here, so values pass down
        // through several levels.
        if (parent != nullptr) {
            field.type = parent->type;
            field.flags = parent->flags;
            field.value = parent->value;
            field.defaultValue = parent->defaultValue;
        }
        if (const auto* type = dictionary->GetObject("FT")) {
            if (const auto* name = type->As<PDFObjectName>(file_)) {
                field.type = name->GetValue();
            }
        }
        if (const auto* flags = dictionary->GetObject("Ff")) {
            if (const auto* number = flags->As<PDFObjectNumber>(file_)) {
                // The field's own flags replace the inherited ones and are not combined with them:
                // a parent with 2 and a kid with 8 give 8, not 10.
                field.flags = number->GetInteger();
            }
        }
        if (const auto* value = dictionary->GetObject("V")) {
            field.value = value->Resolve(file_);
        }
        if (const auto* value = dictionary->GetObject("DV")) {
            field.defaultValue = value->Resolve(file_);
        }
        const PDFObject* kidsEntry = dictionary->GetObject("Kids");
        const PDFObjectArray* kids =
            kidsEntry == nullptr ? nullptr : kidsEntry->As<PDFObjectArray>(file_);
        if (kids != nullptr) {
            for (size_t i = 0; i < kids->GetCount(); ++i) {
                const PDFObject* kidEntry = kids->Get(i);
                const PDFObjectDictionary* kid = AsDictionary(kidEntry->Resolve(file_));
                if (kid == nullptr) {
                    continue;
                }
                // A kid with neither a name nor kids is a widget of this field and not a field of
                // its own. It enters visited too, so a widget listed twice is taken once.
                if (kid->GetObject("T") == nullptr && kid->GetObject("Kids") == nullptr) {
                    if (visited.insert(kid).second) {
                        field.widgets.push_back(const_cast<PDFObjectDictionary*>(kid));
                    }
                    continue;
                }
                // The child reads its parent only during this call and keeps no pointer to it, so
                // the parent record may be moved afterwards.
                if (std::optional<Field> child = self(self, kidEntry, &field, depth + 1)) {
                    field.kids.push_back(std::move(*child));
                }
            }
        }
        // Also reached when Kids is present but yields nothing usable; a terminal field therefore
        // has at least one widget for SetButtonStates to visit.
        if (field.kids.empty() && field.widgets.empty()) {
            field.widgets.push_back(dictionary);
        }
        return field;
    };
    for (size_t i = 0; i < array->GetCount(); ++i) {
        if (std::optional<Field> root = load(load, array->Get(i), nullptr, 0)) {
            roots.push_back(std::move(*root));
        }
    }
    return roots;
}

// Compares roots only, and a chosen root brings its whole subtree. With "a" listed, include true
// picks a, and include false picks the roots other than a. An empty list with include false picks
// every root.
bool AcroForm::IsSelected(const Field& root, const std::vector<FormFieldEntry>& fields,
                          bool include) {
    bool listed = false;
    for (const FormFieldEntry& entry : fields) {
        if (entry.byName ? entry.name == root.fullName
                         : entry.reference != nullptr && root.objectNumber != 0 &&
                               entry.reference->GetObjectNumber() == root.objectNumber) {
            listed = true;
            break;
        }
    }
    return listed == include;
}

std::u16string AcroForm::ValueOf(const Field& field) const {
    const PDFObject* value = field.value;
    // An array, as for several chosen options, is represented by its first element; an empty array
    // counts as no value.
    if (value != nullptr && value->GetType() == EPOT_Array) {
        const auto* array = static_cast<const PDFObjectArray*>(value);
        value = array->GetCount() > 0 ? array->Get(0)->Resolve(file_) : nullptr;
    }
    if (value == nullptr) {
        return {};
    }
    if (PDFObjectString::ClassOf(*value)) {
        return static_cast<const PDFObjectString*>(value)->GetText();
    }
    if (value->GetType() == EPOT_Name) {
        return StringHelpers::ToWide(static_cast<const PDFObjectName*>(value)->GetValue());
    }
    // Other kinds of value, such as numbers, are reported as empty, which Export treats as not
    // filled in.
    return {};
}

// Walks depth first and hands the terminal fields to the sink. The first refusal ends the walk,
// but the sink has by then received the fields before it, so the callers discard what they
// gathered.
bool AcroForm::Export(const Field& field,
                      const std::function<void(const Field&, const std::u16string&)>& sink) const {
    // Tested before the kids, so the flag on a parent leaves out the whole subtree, including
    // required fields that are empty.
    if ((field.flags & kNoExport) != 0) {
        return true;
    }
    if (!field.kids.empty()) {
        for (const Field& kid : field.kids) {
            if (!Export(kid, sink)) {
                return false;
            }
        }
        return true;
    }
    // Stands before the required check, so an unsigned signature field does not stop an export.
    if (field.type == "Sig") {
        return true;
    }
    const std::u16string value = ValueOf(field);
    // The refusal holds with or without a message handler; only the notice to the user depends on
    // one.
    if (value.empty() && (field.flags & kRequired) != 0) {
        if (messageHandler_) {
            std::u16string text = u"You must fill in the field '";
            text += StringHelpers::ToWide(field.fullName);
            text += u"', please, enter the value.";
            messageHandler_(u"Export Form", text);
        }
        return false;
    }
    sink(field, value);
    return true;
}

// Fields "a" with 1 and "b" with 2 give "a=1&b=2&", with the ampersand kept at the end. An empty
// result can mean a refusal or that nothing was selected.
std::string AcroForm::ExportUrlEncoded(const std::vector<FormFieldEntry>& fields, bool include) {
    std::string data;
    // Names are escaped as values are, and both leave as UTF-8: no text turns into "?".
    auto append = [&](const Field& field, const std::u16string& value) {
        const std::vector<uint8_t> utf8 = StringHelpers::ToUtf8(value);
        data += EscapeUrl(field.fullName);
        data += '=';
        data += EscapeUrl(std::string(utf8.begin(), utf8.end()));
        data += '&';
    };
    for (const Field& root : LoadRoots()) {
        if (IsSelected(root, fields, include) && !Export(root, append)) {
            return {};
        }
    }
    return data;
}

std::unique_ptr<FdfDocument> AcroForm::ExportFDF(const std::vector<FormFieldEntry>& fields,
                                                 bool include) {
    auto document = std::make_unique<FdfDocument>();
    auto append = [&](const Field& field, const std::u16string& value) {
        document->SetValue(field.fullName, value);
    };
    for (const Field& root : LoadRoots()) {
        if (IsSelected(root, fields, include) && !Export(root, append)) {
            // Null tells a refusal apart from an export without fields, which gives an empty
            // document.
            return nullptr;
        }
    }
    return document;
}

void AcroForm::ResetFields(const std::vector<FormFieldEntry>& fields, bool include) {
    bool changed = false;
    for (const Field& root : LoadRoots()) {
        if (IsSelected(root, fields, include)) {
            Reset(root);
            // Counts a selected root as changed without comparing old and new values, so the
            // appearances are requested even if the values were at their defaults.
            changed = true;
        }
    }
    if (changed) {
        MarkNeedAppearances();
    }
}

// Only terminal fields are written; a field with kids just passes the call on.
void AcroForm::Reset(const Field& field) const {
    for (const Field& kid : field.kids) {
        Reset(kid);
    }
    if (!field.kids.empty()) {
        return;
    }
    // The default may come from an ancestor, since LoadRoots has passed it down; it is then
    // written as V on the terminal field itself.
    if (field.defaultValue != nullptr) {
        field.dictionary->SetObject("V", *field.defaultValue);
    } else {
        field.dictionary->RemoveObject("V");
    }
    // Buttons show their value through the state of their widgets, so V alone would leave the old
    // mark visible. A default that is missing or is not a name turns them off.
    if (field.type == "Btn") {
        const PDFObject* value = field.defaultValue;
        SetButtonStates(field, value != nullptr && value->GetType() == EPOT_Name
                                   ? static_cast<const PDFObjectName*>(value)->GetValue()
                                   : std::string("Off"));
    }
}

// Brings all widgets of one button in line with its value. For two widgets with the states "A" and
// "B", the state "B" sets the first to Off and the second to B.
void AcroForm::SetButtonStates(const Field& field, const std::string& state) const {
    for (PDFObjectDictionary* widget : field.widgets) {
        const PDFObjectDictionary* states = NormalAppearanceStates(*widget, file_);
        // A widget with neither appearance states nor a current state has nothing to switch, so it
        // gains no AS entry.
        if (states == nullptr && widget->GetObject("AS") == nullptr) {
            continue;
        }
        // A widget shows the state only when it has an appearance of that name.
        const bool known = states != nullptr && states->GetObject(state) != nullptr;
        widget->SetObject("AS", std::make_unique<PDFObjectName>(known ? state : "Off"));
    }
}

void AcroForm::SetValue(const Field& field, const std::u16string& value) const {
    // A button's V must be a name, because it is matched against the names of the appearance
    // states; other types take a text string.
    if (field.type == "Btn") {
        const std::string state = StringHelpers::ToNarrow(value);
        field.dictionary->SetObject("V", std::make_unique<PDFObjectName>(state));
        SetButtonStates(field, state);
    } else {
        field.dictionary->SetObject("V",
                                    std::make_unique<PDFObjectLiteral>(std::u16string_view(value)));
    }
}

void AcroForm::ImportFDF(const FdfDocument& document) {
    // One reading serves the whole import: SetValue changes only V and AS, so the names and the
    // nesting in these records stay valid between writes.
    const std::vector<Field> roots = LoadRoots();
    bool changed = false;
    // Passing no name starts the walk, and each name then leads to the next. Names the form does
    // not have, or that carry no value, are skipped.
    for (auto name = document.NextFieldName(std::nullopt); name;
         name = document.NextFieldName(*name)) {
        const Field* field = Find(roots, *name);
        std::optional<std::u16string> value = document.GetValue(*name);
        if (field != nullptr && value.has_value()) {
            SetValue(*field, *value);
            changed = true;
        }
    }
    if (changed) {
        MarkNeedAppearances();
    }
}

void AcroForm::MarkNeedAppearances() const {
    if (formDictionary_ == nullptr) {
        return;
    }
    if (auto* form = formDictionary_->As<PDFObjectDictionary>(file_)) {
        form->SetObject("NeedAppearances", std::make_unique<PDFObjectBool>(true));
    }
}

// Goes down one level per dot: "a.b" looks for "a" among the roots and then for "b" among its
// kids. The result points into roots, which must outlive it. It may be a field with kids, not just
// a terminal one.
const AcroForm::Field* AcroForm::Find(const std::vector<Field>& roots,
                                      std::string_view fullName) const {
    const std::vector<Field>* level = &roots;
    const Field* found = nullptr;
    bool first = true;
    size_t start = 0;
    for (;;) {
        const size_t dot = fullName.find('.', start);
        const std::string_view part = fullName.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        const Field* match = nullptr;
        for (const Field& field : *level) {
            if (field.partialName == part) {
                match = &field;
                // Roots are searched to the end so that a later one of the same name replaces an
                // earlier match.
                if (!first) {
                    break;  // of two kids the first
                }
            }
        }
        if (match == nullptr) {
            return nullptr;
        }
        found = match;
        if (dot == std::string_view::npos) {
            return found;
        }
        level = &found->kids;
        first = false;
        start = dot + 1;
    }
}

PDFObjectDictionary* AcroForm::FindField(std::string_view fullName) const {
    const std::vector<Field> roots = LoadRoots();
    const Field* field = Find(roots, fullName);
    return field == nullptr ? nullptr : field->dictionary;
}

std::u16string AcroForm::GetValue(std::string_view fullName) const {
    const std::vector<Field> roots = LoadRoots();
    const Field* field = Find(roots, fullName);
    return field == nullptr ? std::u16string() : ValueOf(*field);
}

std::vector<std::string> AcroForm::GetFieldNames() const {
    std::vector<std::string> names;
    auto collect = [&](auto& self, const Field& field) -> void {
        // A field that has only widgets counts as terminal, so a button with several widgets is
        // named once.
        if (field.kids.empty()) {
            names.push_back(field.fullName);
        }
        for (const Field& kid : field.kids) {
            self(self, kid);
        }
    };
    for (const Field& root : LoadRoots()) {
        collect(collect, root);
    }
    return names;
}

void AcroForm::MarkPendingSignature(std::string fullName) {
    // A name already waiting is not added again, so the field is not signed twice; the order of
    // the first marks is kept.
    if (std::find(pendingSignatures_.begin(), pendingSignatures_.end(), fullName) ==
        pendingSignatures_.end()) {
        pendingSignatures_.push_back(std::move(fullName));
    }
}

// Leaves the list of waiting names as it is, on success and on failure; ClearPending empties it.
bool AcroForm::SignPending(const std::filesystem::path& savedFile) {
    if (pendingSignatures_.empty()) {
        return true;
    }
    if (signer_) {
        // The signer gets all names in one call, and its answer is the result.
        return signer_(savedFile, pendingSignatures_);
    }
    // The signature fields sign themselves, in order, up to the first that fails.
    for (const std::string& name : pendingSignatures_) {
        // The cast gives null both for an unknown name and for a field that is not a signature;
        // either one ends the signing with false.
        const auto field = std::dynamic_pointer_cast<SignatureFormField>(FindFieldByName(name));
        std::string error;
        if (field == nullptr || !field->Sign(savedFile, error)) {
            return false;
        }
    }
    return true;
}

void AcroForm::SetFormDictionary(const PDFObjectReference& reference) {
    formDictionary_ = reference.Clone();
    // The index describes the old form, so it is dropped and rebuilt on the next lookup. Field
    // objects that callers still hold live on but are no longer the ones the form returns.
    indexed_ = false;
    fieldsByNumber_.clear();
    fieldsByWidget_.clear();
}

bool AcroForm::AddField(const PDFObjectReference& field) {
    auto* form = const_cast<PDFObjectDictionary*>(FormDictionary());
    if (form == nullptr) {
        return false;
    }
    PDFObjectArray* fields = nullptr;
    if (PDFObject* entry = form->GetObject("Fields")) {
        fields = entry->As<PDFObjectArray>(file_);
    }
    // Covers a missing Fields entry and one that is not an array; the latter is replaced. The
    // array is fetched again because its ownership has passed to the dictionary.
    if (fields == nullptr) {
        form->SetObject("Fields", std::make_unique<PDFObjectArray>());
        fields = form->GetObject("Fields")->As<PDFObjectArray>(file_);
    }
    fields->Add(field);
    // Read again on next use: the new field joins the index with its widget.
    indexed_ = false;
    fieldsByNumber_.clear();
    fieldsByWidget_.clear();
    return true;
}

// Resolves on each call instead of keeping the pointer, so the readers below follow whatever
// formDictionary_ names at the time.
const PDFObjectDictionary* AcroForm::FormDictionary() const {
    return formDictionary_ == nullptr ? nullptr : AsDictionary(formDictionary_->Resolve(file_));
}

std::string AcroForm::GetDA() const {
    const PDFObjectDictionary* form = FormDictionary();
    const PDFObject* da = form == nullptr ? nullptr : form->GetObject("DA");
    const PDFObjectString* string = da == nullptr ? nullptr : da->As<PDFObjectString>(file_);
    return string != nullptr ? string->GetValue() : std::string();
}

int32_t AcroForm::GetQuadding() const {
    const PDFObjectDictionary* form = FormDictionary();
    const PDFObject* q = form == nullptr ? nullptr : form->GetObject("Q");
    const PDFObjectNumber* number = q == nullptr ? nullptr : q->As<PDFObjectNumber>(file_);
    return number != nullptr ? static_cast<int32_t>(number->GetInteger()) : 0;
}

const PDFObjectDictionary* AcroForm::GetDR() const {
    const PDFObjectDictionary* form = FormDictionary();
    const PDFObject* dr = form == nullptr ? nullptr : form->GetObject("DR");
    return dr == nullptr ? nullptr : dr->As<PDFObjectDictionary>(file_);
}

bool AcroForm::HasDefaultFont(const std::string& name) const {
    const PDFObjectDictionary* dr = GetDR();
    const PDFObject* fonts = dr == nullptr ? nullptr : dr->GetObject("Font");
    const PDFObjectDictionary* table =
        fonts == nullptr ? nullptr : fonts->As<PDFObjectDictionary>(file_);
    return table != nullptr && table->GetObject(name) != nullptr;
}

std::string AcroForm::AddDefaultFont(const std::string& name,
                                     const std::shared_ptr<FontResource>& font) {
    PDFObjectDictionary* form = formDictionary_ == nullptr
                                    ? nullptr
                                    : const_cast<PDFObject*>(formDictionary_->Resolve(file_))
                                          ->As<PDFObjectDictionary>(file_);
    if (form == nullptr || repository_ == nullptr || font == nullptr) {
        return {};
    }
    // Saved before the form is touched, so a font that cannot be saved leaves DR as it was.
    std::unique_ptr<PDFObject> saved = font->Save(repository_);
    if (saved == nullptr) {
        return {};
    }
    PDFObject* drEntry = form->GetObject("DR");
    PDFObjectDictionary* dr =
        drEntry == nullptr ? nullptr : drEntry->As<PDFObjectDictionary>(file_);
    // From here on, a missing or wrongly typed DR, and likewise its Font table, is replaced by an
    // empty dictionary. The cast is sound because the entry was set as a dictionary just above.
    if (dr == nullptr) {
        form->SetObject("DR", PDFObjectDictionary());
        dr = static_cast<PDFObjectDictionary*>(form->GetObject("DR"));
    }
    PDFObject* fontsEntry = dr->GetObject("Font");
    PDFObjectDictionary* fonts =
        fontsEntry == nullptr ? nullptr : fontsEntry->As<PDFObjectDictionary>(file_);
    if (fonts == nullptr) {
        dr->SetObject("Font", PDFObjectDictionary());
        fonts = static_cast<PDFObjectDictionary*>(dr->GetObject("Font"));
    }
    std::string chosen = name;
    // A free name is used unchanged. If "Helv" and "F1" are both taken, asking for "Helv" gives
    // "F2". Existing fonts are never overwritten, so callers must use the returned name.
    for (int number = 1; chosen.empty() || fonts->GetObject(chosen) != nullptr; ++number) {
        chosen = "F" + std::to_string(number);
    }
    fonts->SetObject(chosen, std::move(saved));
    return chosen;
}

void AcroForm::IndexFields() {
    // Set before reading, so that a form without fields is not searched again on each lookup.
    indexed_ = true;
    const PDFObjectDictionary* form = FormDictionary();
    const PDFObject* fields = form == nullptr ? nullptr : form->GetObject("Fields");
    const PDFObjectArray* array = fields == nullptr ? nullptr : fields->As<PDFObjectArray>(file_);
    if (array == nullptr) {
        return;
    }
    // Fields without a number of their own (written in place) have no widgets to find.
    std::unordered_set<uint32_t> visited;
    // Creates a field before its children, since they are given it as their parent. Object numbers
    // are the keys here, so visited holds numbers where LoadRoots holds dictionaries.
    auto index = [&](auto& self, const PDFObject* entry, const std::shared_ptr<FormField>& parent,
                     int depth) -> void {
        if (entry == nullptr || entry->GetType() != EPOT_Reference || depth > kMaxFieldDepth) {
            return;
        }
        const uint32_t number = static_cast<const PDFObjectReference*>(entry)->GetObjectNumber();
        const PDFObjectDictionary* dictionary = entry->As<PDFObjectDictionary>(file_);
        if (dictionary == nullptr || !visited.insert(number).second) {
            return;
        }
        std::vector<uint32_t> widgets;
        std::vector<const PDFObject*> children;
        const PDFObject* kidsEntry = dictionary->GetObject("Kids");
        const PDFObjectArray* kids =
            kidsEntry == nullptr ? nullptr : kidsEntry->As<PDFObjectArray>(file_);
        if (kids != nullptr) {
            for (size_t i = 0; i < kids->GetCount(); ++i) {
                const PDFObject* kidEntry = kids->Get(i);
                const PDFObjectDictionary* kid = AsDictionary(kidEntry->Resolve(file_));
                if (kid == nullptr) {
                    continue;
                }
                if (kid->GetObject("T") == nullptr && kid->GetObject("Kids") == nullptr) {
                    // A widget written in place has no object number and cannot be looked up, so
                    // it is left out.
                    if (kidEntry->GetType() == EPOT_Reference) {
                        widgets.push_back(
                            static_cast<const PDFObjectReference*>(kidEntry)->GetObjectNumber());
                    }
                    continue;
                }
                children.push_back(kidEntry);
            }
        }
        // Applies without Kids and also when Kids gave no numbered widget and no child field; the
        // field's own number then stands for its widget.
        if (kids == nullptr || (widgets.empty() && children.empty())) {
            widgets.push_back(number);  // merged with its one widget
        }
        const PDFObject* type = dictionary->GetObject("FT");
        const PDFObjectName* name = type == nullptr ? nullptr : type->As<PDFObjectName>(file_);
        // The field's own FT decides; without one the parent's type does. This chooses the class,
        // and SignPending depends on it when it casts.
        const bool signature = name != nullptr
                                   ? name->GetValue() == "Sig"
                                   : parent != nullptr && parent->GetFieldType() == "Sig";
        std::shared_ptr<FormField> field =
            signature ? std::make_shared<SignatureFormField>(this, file_, number, parent, widgets)
                      : std::make_shared<FormField>(this, file_, number, parent, widgets);
        fieldsByNumber_[number] = field;
        for (uint32_t widget : widgets) {
            // The first field to claim a widget keeps it, because emplace does not replace an
            // existing entry.
            fieldsByWidget_.emplace(widget, field);
        }
        for (const PDFObject* child : children) {
            self(self, child, field, depth + 1);
        }
    };
    for (size_t i = 0; i < array->GetCount(); ++i) {
        index(index, array->Get(i), nullptr, 0);
    }
}

std::shared_ptr<FormField> AcroForm::FindFieldByNumber(uint32_t number) {
    if (!indexed_) {
        IndexFields();
    }
    const auto found = fieldsByNumber_.find(number);
    return found != fieldsByNumber_.end() ? found->second : nullptr;
}

// Tests the fields in ascending object number, so of two with the same full name the lower number
// wins. Find chooses among duplicates by tree position instead.
std::shared_ptr<FormField> AcroForm::FindFieldByName(std::string_view fullName) {
    if (!indexed_) {
        IndexFields();
    }
    for (const auto& [number, field] : fieldsByNumber_) {
        if (field->GetFullName() == fullName) {
            return field;
        }
    }
    return nullptr;
}

std::vector<std::shared_ptr<FormField>> AcroForm::GetCalculationOrder() {
    std::vector<std::shared_ptr<FormField>> order;
    const PDFObjectDictionary* form = FormDictionary();
    const PDFObject* entry = form == nullptr ? nullptr : form->GetObject("CO");
    const PDFObjectArray* array = entry == nullptr ? nullptr : entry->As<PDFObjectArray>(file_);
    if (array == nullptr) {
        return order;
    }
    for (size_t i = 0; i < array->GetCount(); ++i) {
        const PDFObject* item = array->Get(i);
        if (item == nullptr || item->GetType() != EPOT_Reference) {
            continue;
        }
        const uint32_t number = static_cast<const PDFObjectReference*>(item)->GetObjectNumber();
        // Fields come from the index, so repeated calls give the same objects until the index is
        // dropped; SetCalculationOrder compares by this identity. A field listed twice in CO
        // appears twice.
        if (std::shared_ptr<FormField> field = FindFieldByNumber(number)) {
            order.push_back(std::move(field));
        }
    }
    return order;
}

void AcroForm::SetCalculationOrder(const std::vector<std::shared_ptr<FormField>>& order) {
    // Compares the pointers, not the contents. Field objects from before an AddField differ from
    // the current ones, so CO is then rewritten even if it names the same fields. An empty order
    // with no CO adds no entry.
    if (order == GetCalculationOrder()) {
        return;
    }
    auto* form =
        formDictionary_ == nullptr ? nullptr : formDictionary_->As<PDFObjectDictionary>(file_);
    if (form == nullptr) {
        return;
    }
    auto array = std::make_unique<PDFObjectArray>();
    for (const std::shared_ptr<FormField>& field : order) {
        // Null entries are passed over; the others keep their order.
        if (field != nullptr) {
            array->Add(field->GetReference());
        }
    }
    form->SetObject("CO", std::move(array));
}

std::shared_ptr<FormField> AcroForm::FindFieldOfWidget(const PDFObjectReference& widget) {
    if (!indexed_) {
        IndexFields();
    }
    if (auto found = fieldsByWidget_.find(widget.GetObjectNumber());
        found != fieldsByWidget_.end()) {
        return found->second;
    }
    // Reached for a widget that no field lists among its Kids. Only the direct Parent is tried,
    // and it must itself be an indexed field; the answer is not added to the index.
    const PDFObjectDictionary* dictionary = AsDictionary(file_.LoadObjByRef(widget));
    const PDFObject* parent = dictionary == nullptr ? nullptr : dictionary->GetObject("Parent");
    if (parent != nullptr && parent->GetType() == EPOT_Reference) {
        const uint32_t number = static_cast<const PDFObjectReference*>(parent)->GetObjectNumber();
        if (auto found = fieldsByNumber_.find(number); found != fieldsByNumber_.end()) {
            return found->second;
        }
    }
    return nullptr;
}

}  // namespace Core
