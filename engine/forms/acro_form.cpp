/*
 * Builds a tree of form fields from a PDF form dictionary, serves lookups and edits on it, and
 * writes it back. The constructor reads the form-wide entries and passes each root reference to
 * CreateField, which loads the field; two maps of weak pointers, keyed by object number, lead from
 * objects back to fields. Reset, both exports and import work on that tree, with IsListed choosing
 * roots and Export walking below them. Creating a field marks it changed so that Save picks it up.
 * Signing is separate: names are gathered first, and SignPending needs a file that is already
 * written.
 */
#include "engine/forms/acro_form.h"

#include <algorithm>
#include <unordered_set>

#include "common/strings/string_helpers.h"
#include "engine/document/structure/fdf_document.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/fonts/font_resource.h"
#include "engine/forms/button_form_field.h"
#include "engine/forms/choice_form_field.h"
#include "engine/forms/field_entries.h"
#include "engine/forms/form_field.h"
#include "engine/forms/signature_form_field.h"
#include "engine/forms/text_form_field.h"
#include "engine/net/http/http_client.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

// A /Parent chain longer than this is damaged.
constexpr int kMaxParentSteps = 64;

}  // namespace

// The type is compared exactly, so "tx" gives null just as a foreign name does. CreateField hands
// that null on, and the constructor then leaves the root out of the tree.
std::shared_ptr<FormField> AcroForm::MakeField(std::string_view type, FormField* parent,
                                               AcroForm* form) {
    if (type == "Btn")
        return std::make_shared<ButtonFormField>(parent, form);
    if (type == "Tx")
        return std::make_shared<TextFormField>(parent, form);
    if (type == "Ch")
        return std::make_shared<ChoiceFormField>(parent, form);
    if (type == "Sig")
        return std::make_shared<SignatureFormField>(parent, form);
    return nullptr;
}

// The default resources exist before the first early return, so GetDefaultResources gives an
// object even for a form with no dictionary or no repository. The order below matters: DR and
// NeedAppearances come before the fields, and CO comes after them because its entries are matched
// against the loaded tree.
AcroForm::AcroForm(const PDFObject* formDictionary, Repository* repository, CPDF_Root* root)
    : repository_(repository),
      root_(root),
      defaultResources_(std::make_shared<PageResources>(repository)) {
    if (formDictionary == nullptr || repository_ == nullptr)
        return;
    PDFFile& file = GetFile();
    // The number is kept so that Save can rewrite the same object. A form dictionary held directly
    // has no number and leaves it at 0.
    if (formDictionary->GetType() == EPOT_Reference)
        formNumber_ = static_cast<const PDFObjectReference*>(formDictionary)->GetObjectNumber();
    const auto* found = FieldEntries::Resolved<PDFObjectDictionary>(formDictionary, file);
    if (found == nullptr)
        return;
    // A copy: loading the fields may let the file's store move the form dictionary.
    const PDFObjectDictionary form(*found);
    if (const auto* dr = FieldEntries::Resolved<PDFObjectDictionary>(form.GetObject("DR"), file)) {
        // The form keeps its own copy of DR: AddDefaultFont edits this copy, and Save writes it
        // into the new form dictionary.
        dr_ = std::make_unique<PDFObjectDictionary>(*dr);
        defaultResources_ = std::make_shared<PageResources>(repository_);
        defaultResources_->Load(dr_.get());
    }
    // Read before the fields: their widgets build their appearances when the form asks for it.
    if (const auto* need =
            FieldEntries::Resolved<PDFObjectBool>(form.GetObject("NeedAppearances"), file))
        needAppearances_ = need->GetValue();
    if (const auto* fields =
            FieldEntries::Resolved<PDFObjectArray>(form.GetObject("Fields"), file)) {
        // The array is cloned for the same reason as the form dictionary: CreateField loads
        // objects while the loop is still walking the list.
        const std::unique_ptr<PDFObject> copy = fields->Clone();
        const auto& roots = static_cast<const PDFObjectArray&>(*copy);
        for (size_t i = 0; i < roots.GetCount(); ++i) {
            // Fields are tracked by object number, so an entry that is a direct dictionary cannot
            // be indexed and is passed over.
            if (roots.Get(i)->GetType() != EPOT_Reference)
                continue;
            // Null also covers an object that is already indexed, so a reference listed twice in
            // Fields gives one root.
            if (std::shared_ptr<FormField> field = CreateField(*roots.Get(i)))
                fields_.push_back(std::move(field));
        }
    }
    FieldEntries::ReadInteger(form.GetObject("SigFlags"), file, signatureFlags_);
    if (const auto* co = FieldEntries::Resolved<PDFObjectArray>(form.GetObject("CO"), file)) {
        for (size_t i = 0; i < co->GetCount(); ++i) {
            const PDFObject* entry = co->Get(i);
            if (entry->GetType() != EPOT_Reference)
                continue;
            const auto& reference = static_cast<const PDFObjectReference&>(*entry);
            // An entry can name a root or a field at some depth, so each root is compared first
            // and then searched below. With CO holding object 12 and root 10 having 12 as a kid,
            // the comparison with 10 fails and FindDescendant supplies the kid. An entry that
            // matches no field is dropped, while the order of the others is kept.
            for (const std::shared_ptr<FormField>& root : fields_) {
                if (root->GetObjectNumber() == reference.GetObjectNumber()) {
                    calculation_.push_back(root);
                } else if (std::shared_ptr<FormField> kid = root->FindDescendant(reference)) {
                    calculation_.push_back(std::move(kid));
                }
            }
        }
    }
    if (const auto* da = FieldEntries::Resolved<PDFObjectString>(form.GetObject("DA"), file))
        defaultAppearance_ = da->GetValue();
    FieldEntries::ReadInteger(form.GetObject("Q"), file, quadding_);
    // XFA is not kept: the form is what the fields say.
}

AcroForm::~AcroForm() = default;

// Dereferences the repository without a check, so the methods here that can run on a form without
// one test repository_ before they call this.
PDFFile& AcroForm::GetFile() const {
    return repository_->GetPDFFile();
}

// Number 0 stands for a field without a reference, which has nothing to be found by. The entry is
// weak, so the index does not keep a removed field alive. weak_from_this is empty until a
// shared_ptr owns the field, so indexing from a field's constructor would store a dead entry. A
// later field with the same number replaces the earlier one.
void AcroForm::IndexField(FormField& field) {
    if (field.GetObjectNumber() != 0)
        index_[field.GetObjectNumber()] = field.weak_from_this();
}

// Unlike IndexField, emplace keeps the first field that claimed the widget; a second claim on the
// same number changes nothing.
void AcroForm::IndexWidget(uint32_t number, FormField& field) {
    widgetIndex_.emplace(number, field.weak_from_this());
}

std::shared_ptr<FormField> AcroForm::CreateField(const PDFObject& reference) {
    if (reference.GetType() != EPOT_Reference || repository_ == nullptr)
        return nullptr;
    const uint32_t number = static_cast<const PDFObjectReference&>(reference).GetObjectNumber();
    const auto* dictionary = FieldEntries::Resolved<PDFObjectDictionary>(&reference, GetFile());
    // The index check keeps one object from becoming two fields, which would otherwise both be
    // written to the same number.
    if (dictionary == nullptr || IsIndexed(number))
        return nullptr;
    std::shared_ptr<FormField> field;
    // An FT that is present but does not resolve to a name gives no field, whereas a missing FT
    // gives the plain field below, as for a parent that merely groups kids.
    if (const PDFObject* ft = dictionary->GetObject("FT")) {
        const auto* name = FieldEntries::Resolved<PDFObjectName>(ft, GetFile());
        field = name == nullptr ? nullptr : MakeField(name->GetValue(), nullptr, this);
    } else {
        field = std::make_shared<FormField>(nullptr, this);
    }
    if (field != nullptr)
        field->Load(reference, root_);
    return field;
}

std::shared_ptr<FormField> AcroForm::GetFirstField() const {
    return fields_.empty() ? nullptr : fields_.front();
}

// A linear search by pointer. Writing the bound as i + 1 < size keeps it right for an empty list,
// where size - 1 would wrap around. The last root and a field that is not a root both give null,
// so a walk over the roots ends there.
std::shared_ptr<FormField> AcroForm::GetNextField(const FormField* field) const {
    for (size_t i = 0; i + 1 < fields_.size(); ++i) {
        if (fields_[i].get() == field)
            return fields_[i + 1];
    }
    return nullptr;
}

// Splits the name at its dots and goes down one level for each segment. For "a.b.c" the root "a"
// is found first, then its kid "b" through the rest "b.c", then "c", where no dot is left and the
// result is returned. A missing segment ends the search with null.
std::shared_ptr<FormField> AcroForm::FindField(std::string_view fullName) const {
    const size_t dot = fullName.find('.');
    const std::string_view first = fullName.substr(0, dot);
    std::shared_ptr<FormField> candidate;
    for (const std::shared_ptr<FormField>& root : fields_) {
        const std::string& name = root->GetPartialName();
        // Going through c_str() cuts the stored name at its first NUL, so a partial name with
        // trailing NUL characters still matches the plain text. There is no break, which is what
        // makes the later of two equal roots win.
        if (std::string_view(name.c_str()) == first)
            candidate = root;
    }
    if (candidate == nullptr || dot == std::string_view::npos)
        return candidate;
    std::string_view rest = fullName.substr(dot + 1);
    for (;;) {
        const size_t next = rest.find('.');
        candidate = candidate->FindKid(rest.substr(0, next));
        if (candidate == nullptr || next == std::string_view::npos)
            return candidate;
        rest = rest.substr(next + 1);
    }
}

// Tries the number in both indexes, then moves to the parent's number and tries again. If widget
// 20 is in neither index but its /Parent is 15, the second round finds field 15.
std::shared_ptr<FormField> AcroForm::FindFieldByReference(
    const PDFObjectReference& reference) const {
    if (repository_ == nullptr)
        return nullptr;
    std::unordered_set<uint32_t> seen;
    uint32_t number = reference.GetObjectNumber();
    // Two guards end the walk on damaged files: a number seen before stops a loop such as 5 to 7
    // to 5, and the step limit stops a chain that is merely too long.
    for (int step = 0; step < kMaxParentSteps && seen.insert(number).second; ++step) {
        for (const auto* index : {&index_, &widgetIndex_}) {
            if (const auto found = index->find(number); found != index->end()) {
                // An entry can outlive its field. An expired one is treated as absent, and the
                // search goes on to the other index and then to the parent.
                if (std::shared_ptr<FormField> field = found->second.lock())
                    return field;
            }
        }
        const auto* dictionary = FieldEntries::Resolved<PDFObjectDictionary>(
            GetFile().LoadObjByRef(PDFObjectReference(number, 0)), GetFile());
        const PDFObject* parent = dictionary == nullptr ? nullptr : dictionary->GetObject("Parent");
        // A parent written as a direct dictionary has no object number to look up, so the chain
        // ends here.
        if (parent == nullptr || parent->GetType() != EPOT_Reference)
            return nullptr;
        number = static_cast<const PDFObjectReference*>(parent)->GetObjectNumber();
    }
    return nullptr;
}

// An empty result does not tell a missing field from one with an empty value; use FindField where
// the difference matters.
std::u16string AcroForm::GetValue(std::string_view fullName) const {
    const std::shared_ptr<FormField> field = FindField(fullName);
    return field != nullptr ? field->GetValue() : std::u16string();
}

std::vector<std::string> AcroForm::GetFieldNames() const {
    std::vector<std::string> names;
    // A lambda cannot name itself, so it receives itself as its first argument in order to
    // recurse. Fields with kids add no name of their own; their kids are visited in order.
    auto collect = [&](auto& self, const FormField& field) -> void {
        if (field.GetKids().empty())
            names.push_back(field.GetFullName());
        for (const std::shared_ptr<FormField>& kid : field.GetKids())
            self(self, *kid);
    };
    for (const std::shared_ptr<FormField>& root : fields_)
        collect(collect, *root);
    return names;
}

void AcroForm::SetCalculationOrder(const std::vector<std::shared_ptr<FormField>>& order) {
    if (&order == &calculation_)
        return;
    calculation_ = order;
}

void AcroForm::AddToCalculationOrder(const std::shared_ptr<FormField>& field) {
    if (field != nullptr &&
        field->GetAdditionalActions().GetTree(FormFieldActions::kCalculate)->GetRootAction())
        calculation_.push_back(field);
}

void AcroForm::RemoveFromCalculationOrder(const FormField* field) {
    const auto found = std::find_if(calculation_.begin(), calculation_.end(),
                                    [&](const auto& entry) { return entry.get() == field; });
    if (found != calculation_.end())
        calculation_.erase(found);
}

void AcroForm::RemoveField(const FormField* field) {
    if (field == nullptr)
        return;
    RemoveFromCalculationOrder(field);
    if (FormField* parent = field->GetParent()) {
        parent->RemoveKid(field);
        return;
    }
    const auto found = std::find_if(fields_.begin(), fields_.end(),
                                    [&](const auto& root) { return root.get() == field; });
    // Erasing drops the form's hold on the root and may destroy it, so the caller's raw pointer
    // must not be used afterwards unless a shared_ptr is held elsewhere.
    if (found != fields_.end())
        fields_.erase(found);
}

std::shared_ptr<FormField> AcroForm::FindInCalculationOrder(const std::u16string& fullName) const {
    const std::string name = StringHelpers::ToNarrow(fullName);
    for (const std::shared_ptr<FormField>& field : calculation_) {
        if (field->GetFullName() == name)
            return field;
    }
    return nullptr;
}

// Counts up until the full name is free, but returns just the partial name. With the counter at 0
// and a field "Text1" present, "Text1" is rejected and "Text2" returned, leaving the counter at 2.
// Under a parent "Address" the next try is "Address.Text3", since the counter is shared by all
// parents.
std::string AcroForm::MakeName(const char* prefix, int32_t& counter, const FormField* parent) {
    for (;;) {
        const std::string candidate = prefix + std::to_string(++counter);
        const std::string full =
            parent == nullptr ? candidate : parent->GetFullName() + "." + candidate;
        if (FindField(full) == nullptr)
            return candidate;
    }
}

std::string AcroForm::MakeSignatureFieldName(const FormField* parent) {
    return MakeName("Signature", signatureCounter_, parent);
}

std::string AcroForm::MakeTextFieldName(const FormField* parent) {
    return MakeName("Text", textCounter_, parent);
}

std::string AcroForm::MakeChoiceFieldName(const FormField* parent) {
    return MakeName("Choice", choiceCounter_, parent);
}

std::string AcroForm::MakeButtonFieldName(const FormField* parent) {
    return MakeName("Button", buttonCounter_, parent);
}

std::shared_ptr<FormField> AcroForm::AddCreated(std::shared_ptr<FormField> field,
                                                FormField* parent) {
    if (parent == nullptr)
        fields_.push_back(field);
    // Marked as changed because the field exists in memory alone until Save writes it.
    field->MarkChanged(true);
    return field;
}

std::shared_ptr<FormField> AcroForm::CreateSignatureField(FormField* parent) {
    return AddCreated(
        std::make_shared<SignatureFormField>(parent, MakeSignatureFieldName(parent), this), parent);
}

std::shared_ptr<FormField> AcroForm::CreateTextField(FormField* parent, int32_t flags) {
    return AddCreated(
        std::make_shared<TextFormField>(parent, MakeTextFieldName(parent), flags, this), parent);
}

std::shared_ptr<FormField> AcroForm::CreateChoiceField(FormField* parent, int32_t flags) {
    return AddCreated(
        std::make_shared<ChoiceFormField>(parent, MakeChoiceFieldName(parent), flags, this),
        parent);
}

std::shared_ptr<FormField> AcroForm::CreateButtonField(FormField* parent, int32_t flags) {
    return AddCreated(
        std::make_shared<ButtonFormField>(parent, MakeButtonFieldName(parent), flags, this),
        parent);
}

// An entry by reference matches only a field that has a reference itself, so a newly created field
// can be listed by name but not by object. An empty list matches nothing; callers comparing the
// result with include == false therefore select every root.
bool AcroForm::IsListed(FormField& root, const std::vector<FieldSpecifier>& fields) {
    for (const FieldSpecifier& entry : fields) {
        if (entry.byName ? entry.name == root.GetFullName()
                         : entry.reference != nullptr && root.HasReference() &&
                               entry.reference->GetObjectNumber() == root.GetObjectNumber())
            return true;
    }
    return false;
}

// Raises the flag for the field or any field below it and never lowers it, so one field with
// unmade widgets is enough for the whole form.
void AcroForm::RequestAppearancesFor(const FormField& field) {
    if (!field.AreAllWidgetsMade())
        needAppearances_ = true;
    for (const std::shared_ptr<FormField>& kid : field.GetKids())
        RequestAppearancesFor(*kid);
}

void AcroForm::ResetFields(const std::vector<FieldSpecifier>& fields, bool include) {
    for (const std::shared_ptr<FormField>& root : fields_) {
        // With the list [A] and roots A and B, include true resets A and include false resets B.
        if (IsListed(*root, fields) == include) {
            root->Reset();
            RequestAppearancesFor(*root);
        }
    }
}

// Walks down to the terminal fields and passes each value to the sink. False means an empty
// required field was met, and the walk stops there, so at most one message is shown. The sink may
// already have received earlier fields by then, which is why both callers throw away what they
// collected.
bool AcroForm::Export(FormField& field,
                      const std::function<void(FormField&, const std::u16string&)>& sink) const {
    // Tested before the kids, so the flag on a parent withholds the whole branch. It also comes
    // before the required check: a withheld field that is empty does not stop the export.
    if ((field.GetFlags() & kNoExport) != 0)
        return true;
    if (!field.GetKids().empty()) {
        for (const std::shared_ptr<FormField>& kid : field.GetKids()) {
            if (!Export(*kid, sink))
                return false;
        }
        return true;
    }
    if (field.GetKind() == FormField::kSignature)
        return true;
    const std::u16string value = field.GetValue();
    // The export is refused even when no message handler is set; the handler just decides whether
    // the user hears about it.
    if (value.empty() && (field.GetFlags() & kRequired) != 0) {
        if (messageHandler_) {
            std::u16string text = u"You must fill in the field '";
            text += StringHelpers::ToWide(field.GetFullName());
            text += u"', please, enter the value.";
            messageHandler_(u"Export Form", text);
        }
        return false;
    }
    sink(field, value);
    return true;
}

// Two fields a and b with values 1 and 2 give "a=1&b=2&", with the last separator kept. An empty
// string can also mean that no field was selected.
std::string AcroForm::ExportUrlEncoded(const std::vector<FieldSpecifier>& fields, bool include) {
    std::string data;
    // Names are escaped as values are, and both leave as UTF-8: no text turns into "?".
    auto append = [&](FormField& field, const std::u16string& value) {
        const std::vector<uint8_t> utf8 = StringHelpers::ToUtf8(value);
        data += EscapeUrlComponent(field.GetFullName());
        data += '=';
        data += EscapeUrlComponent(std::string(utf8.begin(), utf8.end()));
        data += '&';
    };
    for (const std::shared_ptr<FormField>& root : fields_) {
        if (IsListed(*root, fields) == include && !Export(*root, append))
            return {};
    }
    return data;
}

std::unique_ptr<FdfDocument> AcroForm::ExportFDF(const std::vector<FieldSpecifier>& fields,
                                                 bool include) {
    auto document = std::make_unique<FdfDocument>();
    auto append = [&](FormField& field, const std::u16string& value) {
        // Fields are chosen by their roots; a kid named in an exclusion list is left out too,
        // so that a password field under a parent does not leave in the file.
        if (!include && IsListed(field, fields))
            return;
        document->SetValue(field.GetFullName(), value);
    };
    for (const std::shared_ptr<FormField>& root : fields_) {
        // Null marks a refused export; a selection without any fields still gives a document, only
        // an empty one.
        if (IsListed(*root, fields) == include && !Export(*root, append))
            return nullptr;
    }
    return document;
}

// Walks the document's names by asking for the one after the last, starting from nullopt. Names
// without a matching field and names without a value are skipped, so an incomplete document
// changes just the fields it covers.
void AcroForm::ImportFDF(const FdfDocument& document) {
    for (auto name = document.NextFieldName(std::nullopt); name;
         name = document.NextFieldName(*name)) {
        const std::shared_ptr<FormField> field = FindField(name->c_str());
        std::optional<std::u16string> value = document.GetValue(*name);
        if (field == nullptr || !value.has_value())
            continue;
        // Text after the first NUL is dropped: "ab", NUL, "cd" is set as "ab". Without a NUL, find
        // gives npos and substr keeps the whole value.
        const size_t end = value->find(u'\0');
        field->SetValueFromWidget(value->substr(0, end), nullptr);
        RequestAppearancesFor(*field);
    }
}

size_t AcroForm::ValidateSignatures() {
    size_t checked = 0;
    // An explicit stack replaces recursion, so a deep tree does not use up the call stack. Roots
    // and kids are pushed in reverse to be popped in tree order: for roots A and B, A and
    // everything below it are handled before B.
    std::vector<std::shared_ptr<FormField>> pending(fields_.rbegin(), fields_.rend());
    while (!pending.empty()) {
        const std::shared_ptr<FormField> field = std::move(pending.back());
        pending.pop_back();
        if (field == nullptr)
            continue;
        if (auto* signature = dynamic_cast<SignatureFormField*>(field.get())) {
            signature->Validate();
            ++checked;
        }
        const std::vector<std::shared_ptr<FormField>>& kids = field->GetKids();
        pending.insert(pending.end(), kids.rbegin(), kids.rend());
    }
    return checked;
}

// A name marked twice is kept once, at its first position, so the field is not signed a second
// time in one pass.
void AcroForm::MarkPendingSignature(std::string fullName) {
    if (std::find(pendingSignatures_.begin(), pendingSignatures_.end(), fullName) ==
        pendingSignatures_.end())
        pendingSignatures_.push_back(std::move(fullName));
}

// Having nothing to sign counts as success. The list is not emptied here whatever the result; that
// is left to ClearPending.
bool AcroForm::SignPending(const std::filesystem::path& savedFile) {
    if (pendingSignatures_.empty())
        return true;
    if (signer_)
        return signer_(savedFile, pendingSignatures_);
    // The signature fields sign themselves, in order, up to the first that fails.
    for (const std::string& name : pendingSignatures_) {
        // The cast gives null both for a name that is not in the tree and for a field that is not
        // a signature, and either counts as a failure. Fields signed before it stay signed in the
        // file.
        const auto field = std::dynamic_pointer_cast<SignatureFormField>(FindField(name));
        std::string error;
        if (field == nullptr || !field->Sign(savedFile, error))
            return false;
    }
    return true;
}

bool AcroForm::HasDefaultFont(const std::string& name) const {
    if (dr_ == nullptr || repository_ == nullptr)
        return false;
    const auto* fonts =
        FieldEntries::Resolved<PDFObjectDictionary>(dr_->GetObject("Font"), GetFile());
    return fonts != nullptr && fonts->GetObject(name) != nullptr;
}

std::string AcroForm::AddDefaultFont(const std::string& name,
                                     const std::shared_ptr<FontResource>& font) {
    if (repository_ == nullptr || font == nullptr)
        return {};
    // The font is saved before DR is touched, so a failure leaves DR and the loaded resources
    // unchanged.
    std::unique_ptr<PDFObject> saved = font->Save(repository_);
    if (saved == nullptr)
        return {};
    if (dr_ == nullptr)
        dr_ = std::make_unique<PDFObjectDictionary>();
    const auto* held =
        FieldEntries::Resolved<PDFObjectDictionary>(dr_->GetObject("Font"), GetFile());
    // Font may be a reference to a dictionary elsewhere in the file. The entry is added to a copy,
    // which then goes into DR directly, so that other object is not altered.
    PDFObjectDictionary fonts =
        held != nullptr ? PDFObjectDictionary(*held) : PDFObjectDictionary();
    std::string chosen = name;
    // A free name is used as given. If "Helv" is taken, "F1" is tried, then "F2", until one is
    // unused; existing fonts are never replaced.
    for (int number = 1; chosen.empty() || fonts.GetObject(chosen) != nullptr; ++number)
        chosen = "F" + std::to_string(number);
    fonts.SetObject(chosen, std::move(saved));
    dr_->SetObject("Font", fonts);
    // The resources are loaded anew so that the added font can be found. Code that still holds the
    // earlier shared pointer keeps the set without it.
    defaultResources_ = std::make_shared<PageResources>(repository_);
    defaultResources_->Load(dr_.get());
    return chosen;
}

// Builds the dictionary from scratch out of the members, so an entry of the old dictionary that is
// not kept in one is not carried over. Flags and numbers still at their defaults are left out,
// because a form read without them starts with the same values.
std::shared_ptr<PDFObjectReference> AcroForm::Save() {
    if (fields_.empty() || repository_ == nullptr)
        return nullptr;
    auto form = std::make_shared<PDFObjectDictionary>();
    if (dr_ != nullptr && dr_->GetCount() != 0)
        form->SetObject("DR", *dr_);
    auto fields = std::make_unique<PDFObjectArray>();
    for (const std::shared_ptr<FormField>& root : fields_) {
        // A root whose save gives no reference is left out of Fields.
        if (const PDFObjectReference* saved = root->Save())
            fields->Add(*saved);
    }
    form->SetObject("Fields", std::move(fields));
    if (needAppearances_)
        form->SetObject("NeedAppearances", std::make_unique<PDFObjectBool>(true));
    if (signatureFlags_ != 0)
        form->SetObject("SigFlags", std::make_unique<PDFObjectInt>(signatureFlags_));
    // Written after the fields because a new field has no reference until its own Save has run
    // above, and CO holds references.
    if (!calculation_.empty()) {
        auto co = std::make_unique<PDFObjectArray>();
        for (const std::shared_ptr<FormField>& field : calculation_)
            co->Add(field->GetReference());
        form->SetObject("CO", std::move(co));
    }
    if (!defaultAppearance_.empty())
        form->SetObject("DA", std::make_unique<PDFObjectLiteral>(defaultAppearance_));
    if (quadding_ != 0)
        form->SetObject("Q", std::make_unique<PDFObjectInt>(quadding_));
    // The form's own object takes the new dictionary, so that every save does not leave one
    // behind.
    if (formNumber_ != 0) {
        GetFile().SetObject(form, formNumber_, 0);
        return std::make_shared<PDFObjectReference>(formNumber_, 0);
    }
    std::shared_ptr<PDFObjectReference> added = GetFile().AddIndirectObject(form);
    // Remembering the number makes the next save reuse this object: if the first save adds object
    // 42, the second one rewrites 42.
    formNumber_ = added->GetObjectNumber();
    return added;
}

}  // namespace Core
