#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/form_action_target.h"

namespace Core {

class FontResource;
class FormField;
class PDFObject;
class PDFObjectDictionary;
class PDFObjectReference;
class PDFObjectResolver;
class Repository;

// The document's interactive form as far as the form actions use it: the field tree of
// /AcroForm /Fields, resetting fields, and the export and import of their values. Fields are
// read from their dictionaries on every call, and changes are made in those dictionaries, so
// that the next save writes them.
//
// Changed values have no new appearance streams yet: /NeedAppearances is set so that viewers
// build them.
class AcroForm final : public FormActionTarget {
public:
    // Shows a message to the user: title and text.
    using MessageHandler = std::function<void(std::u16string_view title, std::u16string_view text)>;

    // Field flags read here.
    static constexpr int64_t kRequired = 2;
    // The program's own no-export flag (not the standard's value 4).
    static constexpr int64_t kNoExport = 8;

    // The form dictionary, or a reference to it; null (or anything else) gives an empty form.
    AcroForm(PDFObjectResolver& file, const PDFObject* formDictionary);
    ~AcroForm();
    AcroForm(const AcroForm&) = delete;
    AcroForm& operator=(const AcroForm&) = delete;

    void SetMessageHandler(MessageHandler handler) { messageHandler_ = std::move(handler); }

    void ResetFields(const std::vector<FormFieldEntry>& fields, bool include) override;
    std::string ExportUrlEncoded(const std::vector<FormFieldEntry>& fields, bool include) override;
    std::unique_ptr<FdfDocument> ExportFDF(const std::vector<FormFieldEntry>& fields,
                                           bool include) override;
    void ImportFDF(const FdfDocument& document) override;

    // The fully qualified names of the terminal fields, in tree order.
    std::vector<std::string> GetFieldNames() const;
    // The dictionary of the field of that name (segments joined by dots): of two roots of one
    // name the later, of two kids the first. Null when none.
    PDFObjectDictionary* FindField(std::string_view fullName) const;
    // The field's value as a text; empty when it has none.
    std::u16string GetValue(std::string_view fullName) const;

    // The document's resource repository, which the widgets of the fields draw through (not
    // owned; set by the document).
    void SetRepository(Repository* repository) noexcept { repository_ = repository; }
    Repository* GetRepository() const noexcept { return repository_; }
    // The form-wide DA; empty when there is none.
    std::string GetDA() const;
    // The form-wide quadding Q; 0 without one.
    int32_t GetQuadding() const;
    // The default resources DR; null when there are none.
    const PDFObjectDictionary* GetDR() const;
    // Whether DR has a font under the name.
    bool HasDefaultFont(const std::string& name) const;
    // Enters the font into DR (made when missing) under the name, or under a new name when the
    // name is empty or taken; answers the name. Empty without a form dictionary or repository.
    std::string AddDefaultFont(const std::string& name, const std::shared_ptr<FontResource>& font);
    // The field that owns the widget object: the field whose widget it is in the field tree,
    // else the field its /Parent names. Empty when none. The fields are read from the tree on
    // first use and kept.
    std::shared_ptr<FormField> FindFieldOfWidget(const PDFObjectReference& widget);

    // The field of the dictionary under the object number, or empty; likewise by full name.
    std::shared_ptr<FormField> FindFieldByNumber(uint32_t number);
    std::shared_ptr<FormField> FindFieldByName(std::string_view fullName);
    // The calculation order /CO as fields; entries that name no field are left out.
    std::vector<std::shared_ptr<FormField>> GetCalculationOrder();
    // Writes /CO as the fields' references in their order; nothing when that is /CO already.
    void SetCalculationOrder(const std::vector<std::shared_ptr<FormField>>& order);
    // Whether the catalog has a form dictionary.
    bool HasFormDictionary() const { return FormDictionary() != nullptr; }
    // The form dictionary from now on, for a form made where the catalog had none.
    void SetFormDictionary(const PDFObjectReference& reference);
    // Appends the field to /Fields (made when missing); the fields are read again on next use,
    // as new objects. False without a form dictionary.
    bool AddField(const PDFObjectReference& field);
    // Asks viewers to build the appearances of changed values (/NeedAppearances true).
    void RequestAppearances() const { MarkNeedAppearances(); }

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

private:
    struct Field;

    std::vector<Field> LoadRoots() const;
    const Field* Find(const std::vector<Field>& roots, std::string_view fullName) const;
    static bool IsSelected(const Field& root, const std::vector<FormFieldEntry>& fields,
                           bool include);
    // The export walks; false after a refusal.
    bool Export(const Field& field,
                const std::function<void(const Field&, const std::u16string&)>& sink) const;
    void Reset(const Field& field) const;
    void SetValue(const Field& field, const std::u16string& value) const;
    void SetButtonStates(const Field& field, const std::string& state) const;
    std::u16string ValueOf(const Field& field) const;
    void MarkNeedAppearances() const;

    // The fields by object number, and the field of each widget object.
    void IndexFields();
    const PDFObjectDictionary* FormDictionary() const;

    PDFObjectResolver& file_;
    std::unique_ptr<PDFObject> formDictionary_;
    Repository* repository_ = nullptr;
    bool indexed_ = false;
    std::map<uint32_t, std::shared_ptr<FormField>> fieldsByNumber_;
    std::map<uint32_t, std::shared_ptr<FormField>> fieldsByWidget_;
    MessageHandler messageHandler_;
    Signer signer_;
    std::vector<std::string> pendingSignatures_;
};

}  // namespace Core
