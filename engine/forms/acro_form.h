#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/document/structure/form_action_target.h"

namespace Core {

class CPDF_Root;
class FontResource;
class FormField;
class PageResources;
class PDFFile;
class PDFObject;
class PDFObjectDictionary;
class PDFObjectReference;
class Repository;

// One entry of a form action's Fields list: a field by reference or by full name.
using FieldSpecifier = FormFieldEntry;

// A document's interactive form: the catalog's /AcroForm read into memory. It owns the root
// fields of the field tree and the form-wide entries (DR, NeedAppearances, SigFlags, CO, DA,
// Q), finds fields by full name or by reference, makes fresh names and new fields, resets
// fields, exports and imports their values, and writes the form dictionary back at a save.
class AcroForm final : public FormActionTarget {
public:
    // Shows a message to the user: title and text.
    using MessageHandler = std::function<void(std::u16string_view title, std::u16string_view text)>;

    // Field flags read here.
    static constexpr int64_t kRequired = 2;
    // The program's own no-export flag (not the standard's value 4).
    static constexpr int64_t kNoExport = 8;

    // The form dictionary, or a reference to it; null (or anything else) gives an empty form.
    // Every field of the tree is read here; the widgets join their fields as pages load. The
    // repository (not owned) is the one the widgets draw through.
    AcroForm(const PDFObject* formDictionary, Repository* repository, CPDF_Root* root);
    ~AcroForm();
    AcroForm(const AcroForm&) = delete;
    AcroForm& operator=(const AcroForm&) = delete;

    // A new field of the type (Btn, Tx, Ch, Sig) under the parent (none for a root), not
    // loaded; empty for another type.
    static std::shared_ptr<FormField> MakeField(std::string_view type, FormField* parent,
                                                AcroForm* form);

    // Writes every changed field and a new form dictionary; answers its reference, or null for
    // a form without fields (the catalog's entry then stays as it was).
    std::shared_ptr<PDFObjectReference> Save();

    CPDF_Root* GetRoot() const noexcept { return root_; }
    PDFFile& GetFile() const;
    Repository* GetRepository() const noexcept { return repository_; }
    const std::shared_ptr<PageResources>& GetDefaultResources() const noexcept {
        return defaultResources_;
    }
    std::string GetDefaultAppearance() const { return defaultAppearance_; }
    int32_t GetQuadding() const noexcept { return quadding_; }
    bool GetNeedAppearances() const noexcept { return needAppearances_; }
    void SetNeedAppearances(bool need) noexcept { needAppearances_ = need; }
    // A value changed where some widget of the field is not made: viewers build its appearance.
    void RequestAppearancesFor(const FormField& field);
    int32_t GetSignatureFlags() const noexcept { return signatureFlags_; }
    void SetSignatureFlags(int32_t flags) noexcept { signatureFlags_ = flags; }

    void SetMessageHandler(MessageHandler handler) { messageHandler_ = std::move(handler); }

    // The root-field factory: the field of the dictionary the reference names, loaded; a plain
    // field for a dictionary without FT; empty for an unknown FT, a dictionary that is not
    // there, or a field already in the tree.
    std::shared_ptr<FormField> CreateField(const PDFObject& reference);
    size_t GetFieldCount() const noexcept { return fields_.size(); }
    const std::vector<std::shared_ptr<FormField>>& GetFields() const noexcept { return fields_; }
    std::shared_ptr<FormField> GetFirstField() const;
    std::shared_ptr<FormField> GetNextField(const FormField* field) const;
    // The field of the full name (segments joined by dots): of two roots of one name the later,
    // of two kids the first. Empty when none.
    std::shared_ptr<FormField> FindField(std::string_view fullName) const;
    // The field whose dictionary is the object (a merged widget's field), else the field its
    // /Parent chain leads to; empty when none.
    std::shared_ptr<FormField> FindFieldByReference(const PDFObjectReference& reference) const;
    // The value of the field of the full name; empty when there is none.
    std::u16string GetValue(std::string_view fullName) const;
    // The fully qualified names of the terminal fields, in tree order.
    std::vector<std::string> GetFieldNames() const;

    std::vector<std::shared_ptr<FormField>> GetCalculationOrder() const { return calculation_; }
    void SetCalculationOrder(const std::vector<std::shared_ptr<FormField>>& order);
    // Only a field with a calculate action joins the order.
    void AddToCalculationOrder(const std::shared_ptr<FormField>& field);
    void RemoveFromCalculationOrder(const FormField* field);
    // Takes a field without widgets out of the form (the root fields or its parent's kids)
    // and out of the calculation order; the form is written without it.
    void RemoveField(const FormField* field);
    std::shared_ptr<FormField> FindInCalculationOrder(const std::u16string& fullName) const;

    // Fresh partial names: the prefix and a counter that only grows, unused under the parent.
    std::string MakeSignatureFieldName(const FormField* parent);
    std::string MakeTextFieldName(const FormField* parent);
    std::string MakeChoiceFieldName(const FormField* parent);
    std::string MakeButtonFieldName(const FormField* parent);
    // New fields with fresh names; without a parent they join the root fields. Changed, with
    // no reference until the first save.
    std::shared_ptr<FormField> CreateSignatureField(FormField* parent);
    std::shared_ptr<FormField> CreateTextField(FormField* parent, int32_t flags);
    std::shared_ptr<FormField> CreateChoiceField(FormField* parent, int32_t flags);
    std::shared_ptr<FormField> CreateButtonField(FormField* parent, int32_t flags);

    // Resets every root field for which `include` equals whether a specifier lists it.
    void ResetFields(const std::vector<FieldSpecifier>& fields, bool include) override;
    // "name=value&" for every selected field (the value URL-escaped); empty when a required
    // field is empty, which the form has then told the user.
    std::string ExportUrlEncoded(const std::vector<FieldSpecifier>& fields, bool include) override;
    std::unique_ptr<FdfDocument> ExportFDF(const std::vector<FieldSpecifier>& fields,
                                           bool include) override;
    void ImportFDF(const FdfDocument& document) override;

    // The default resources DR as a dictionary; null when there are none.
    const PDFObjectDictionary* GetDR() const { return dr_.get(); }
    // Whether DR has a font under the name.
    bool HasDefaultFont(const std::string& name) const;
    // Enters the font into DR (made when missing) under the name, or under a new name when the
    // name is empty or taken; answers the name. Empty without a repository.
    std::string AddDefaultFont(const std::string& name, const std::shared_ptr<FontResource>& font);

    // Signs the named signature fields in a saved file; true when all of them were signed.
    using Signer = std::function<bool(const std::filesystem::path& savedFile,
                                      const std::vector<std::string>& fields)>;
    // Signature fields wait to be signed until the next save has written the file: the signing
    // code marks them and supplies the signer, the save signs them afterwards.
    void SetSigner(Signer signer) { signer_ = std::move(signer); }
    void MarkPendingSignature(std::string fullName);
    bool HasPendingSignatures() const noexcept { return !pendingSignatures_.empty(); }
    // Signs every waiting field in the saved file, through the signer when one is set, else each
    // signature field by itself; false when one fails.
    bool SignPending(const std::filesystem::path& savedFile);
    void ClearPending() noexcept { pendingSignatures_.clear(); }
    // Checks every signature field, kids too, against the document's file: each keeps its
    // status and status texts. The number of signature fields checked.
    size_t ValidateSignatures();

    // The index of the fields by object number, which the fields keep up as they get their
    // references.
    void IndexField(FormField& field);
    bool IsIndexed(uint32_t number) const { return index_.count(number) != 0; }
    // A widget object the field's Kids list; found for the field also without /Parent.
    void IndexWidget(uint32_t number, FormField& field);

private:
    static bool IsListed(FormField& root, const std::vector<FieldSpecifier>& fields);
    // The export walks; false after a refusal.
    bool Export(FormField& field,
                const std::function<void(FormField&, const std::u16string&)>& sink) const;
    std::string MakeName(const char* prefix, int32_t& counter, const FormField* parent);
    std::shared_ptr<FormField> AddCreated(std::shared_ptr<FormField> field, FormField* parent);

    Repository* repository_;
    CPDF_Root* root_;
    std::vector<std::shared_ptr<FormField>> fields_;
    bool needAppearances_ = false;
    int32_t signatureFlags_ = 0;
    std::vector<std::shared_ptr<FormField>> calculation_;
    std::shared_ptr<PageResources> defaultResources_;
    std::unique_ptr<PDFObjectDictionary> dr_;
    std::string defaultAppearance_;
    int32_t quadding_ = 0;
    int32_t signatureCounter_ = 0;
    int32_t textCounter_ = 0;
    int32_t choiceCounter_ = 0;
    int32_t buttonCounter_ = 0;
    // The form dictionary's object, rewritten in place at a save; 0 for none.
    uint32_t formNumber_ = 0;
    std::unordered_map<uint32_t, std::weak_ptr<FormField>> index_;
    std::unordered_map<uint32_t, std::weak_ptr<FormField>> widgetIndex_;
    MessageHandler messageHandler_;
    Signer signer_;
    std::vector<std::string> pendingSignatures_;
};

}  // namespace Core
