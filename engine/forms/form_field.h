#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Core {

class AcroForm;
class ActionTreeEntry;
class CPDF_Root;
class PDFActionTree;
class PDFFile;
class PDFObject;
class PDFObjectDictionary;
class PDFObjectReference;
class WidgetAnnotation;

// The additional actions of a field: keystroke K, format F, validate V and calculate C. A copy
// shares the four trees.
class FormFieldActions {
public:
    enum Index : size_t { kKeystroke = 0, kFormat = 1, kValidate = 2, kCalculate = 3 };
    static constexpr std::array<const char*, 4> kKeys = {"K", "F", "V", "C"};

    explicit FormFieldActions(CPDF_Root* catalog);
    const std::shared_ptr<PDFActionTree>& GetTree(size_t index) const;
    ActionTreeEntry& GetEntry(size_t index) const { return *entries_[index]; }

private:
    std::array<std::shared_ptr<ActionTreeEntry>, 4> entries_;
};

// One node of the interactive form's field tree: a field dictionary with its parent, its kid
// fields and its widget annotations. It holds the entries every field has (T, TU, TM, Ff, AA,
// DA); the four kinds (button, text, choice, signature) add their own. A plain field groups
// kids and has no FT.
//
// The field is read from its dictionary once and written back by `Save` when it changed; a
// change is carried up to the root. The form owns the root fields, each field its kids and
// widgets; parent and form links are plain pointers, and a widget keeps only a weak reference
// to its field.
class FormField : public std::enable_shared_from_this<FormField> {
public:
    enum Kind : int32_t { kPlain = 0, kButton = 1, kText = 2, kChoice = 3, kSignature = 4 };
    // Ff bits.
    static constexpr int32_t kReadOnly = 1;
    static constexpr int32_t kRequired = 2;
    // The program's own no-export flag (not the standard's value 4).
    static constexpr int32_t kNoExport = 8;
    static constexpr int32_t kRadio = 0x8000;
    static constexpr int32_t kPushButton = 0x10000;

    // For a field about to be loaded.
    FormField(FormField* parent, AcroForm* form);
    // For a new field.
    FormField(FormField* parent, std::string partialName, int32_t flags, AcroForm* form);
    virtual ~FormField();
    FormField(const FormField&) = delete;
    FormField& operator=(const FormField&) = delete;

    // A value from outside the field: `source` is the widget it came from (the field brings
    // its other widgets in line), or empty for scripts, undo, import and reset.
    virtual void SetValueFromWidget(const std::u16string& value,
                                    const std::shared_ptr<WidgetAnnotation>& source);
    // Stores the value; the base passes it to every kid.
    virtual void SetValue(const std::u16string& value);
    virtual std::u16string GetValue() const;
    // Reads the field from the dictionary the reference names, then its kids; false when the
    // argument is no reference or names no dictionary.
    virtual bool Load(const PDFObject& reference, CPDF_Root* root);
    // The field of a kid dictionary; empty for a widget (neither FT, Kids nor T) or an unknown
    // FT.
    virtual std::shared_ptr<FormField> CreateChild(const PDFObject& kid, CPDF_Root* root);
    // A widget of the field's kind, bound to the field, loaded and appended to its widgets.
    virtual std::shared_ptr<WidgetAnnotation> CreateWidget(const PDFObjectDictionary& dictionary,
                                                           const PDFObjectReference& reference,
                                                           CPDF_Root* root);
    // Resets every kid.
    virtual void Reset();
    // Writes the kind's entries into the dictionary being saved.
    virtual void SaveEntries(PDFObjectDictionary& dictionary);

    int32_t GetKind() const noexcept { return kind_; }
    // "Btn", "Tx", "Ch", "Sig", or empty for a plain field.
    std::string GetFieldType() const;
    int32_t GetFlags() const noexcept { return flags_; }
    void SetFlags(int32_t flags);
    const std::string& GetPartialName() const noexcept { return partialName_; }
    // An empty name changes nothing.
    void SetPartialName(const std::string& name);
    const std::u16string& GetAlternateName() const noexcept { return alternateName_; }
    void SetAlternateName(const std::u16string& name);
    const std::string& GetMappingName() const noexcept { return mappingName_; }
    const std::string& GetDefaultAppearance() const noexcept { return defaultAppearance_; }
    void SetDefaultAppearance(const std::string& da);
    // The partial names from the root joined by dots, a dot also before an empty name.
    std::string GetFullName() const;
    const FormFieldActions& GetAdditionalActions() const noexcept { return actions_; }

    // Marks the field and its ancestors changed, and a field's only widget modified.
    void MarkChanged(bool changed);
    bool IsChanged() const noexcept { return changed_; }

    // The field's own reference; a field without one gets a new empty object of the file.
    const PDFObjectReference& GetReference();
    bool HasReference() const noexcept { return reference_ != nullptr; }
    // The object number of the field's dictionary; 0 before it has one.
    uint32_t GetObjectNumber() const noexcept;
    // Writes a changed field and its kids; answers the field's reference (null for a field
    // that has none and is unchanged).
    const PDFObjectReference* Save();

    FormField* GetParent() const noexcept { return parent_; }
    AcroForm* GetAcroForm() const noexcept { return form_; }
    const std::vector<std::shared_ptr<FormField>>& GetKids() const noexcept { return kids_; }
    std::shared_ptr<FormField> GetFirstKid() const;
    std::shared_ptr<FormField> GetNextKid(const FormField* kid) const;
    std::shared_ptr<FormField> FindKid(std::string_view partialName) const;
    // Depth first, in kid order.
    std::shared_ptr<FormField> FindDescendant(const PDFObjectReference& reference) const;

    const std::vector<std::shared_ptr<WidgetAnnotation>>& GetWidgets() const noexcept {
        return widgets_;
    }
    std::shared_ptr<WidgetAnnotation> GetFirstWidget() const;
    std::shared_ptr<WidgetAnnotation> GetNextWidget(const WidgetAnnotation* widget) const;
    // The widget whose own reference has the object number; empty when none.
    std::shared_ptr<WidgetAnnotation> FindWidget(const PDFObjectReference& reference) const;
    // Binds and appends the widget, rebuilds its appearance, marks the field changed. A field
    // that shared its only widget's dictionary takes a dictionary of its own, the widgets
    // becoming its kids.
    void AddWidget(const std::shared_ptr<WidgetAnnotation>& widget);
    // A widget that shared the field's dictionary keeps that dictionary; the field takes a new
    // one when it is written next.
    void RemoveWidget(const WidgetAnnotation* widget);
    // Takes the kid out of the field's kids; the field is marked changed.
    void RemoveKid(const FormField* kid);
    // The widgets of the field: those made and those of the file not made yet.
    size_t GetWidgetCount() const;
    // The object numbers of the widgets the file lists for the field (its own number when
    // merged), and of the widgets made since.
    std::vector<uint32_t> GetWidgetNumbers() const;
    // Whether every widget of the file is made (its page was loaded).
    bool AreAllWidgetsMade() const;
    bool IsSameKind(const FormField& other) const;

protected:
    void SetKind(int32_t kind) noexcept { kind_ = kind; }
    // The kind's entries, read after the base's and before the kids.
    virtual void LoadEntries(const PDFObjectDictionary& dictionary, PDFFile& file);
    // Loads the child built for a kid that is a field (IsFieldDictionary) and answers it.
    static std::shared_ptr<FormField> LoadChild(std::shared_ptr<FormField> child,
                                                const PDFObject& kid, CPDF_Root* root);
    // Appends the widget made for this field, bound and loaded; empty when it does not load.
    std::shared_ptr<WidgetAnnotation> AttachWidget(std::shared_ptr<WidgetAnnotation> widget,
                                                   const PDFObjectDictionary& dictionary,
                                                   const PDFObjectReference& reference);
    // The same for a widget that shows the field's text: when the form asks for its
    // appearances to be built (NeedAppearances), the stored one (often empty) gives way to one
    // built from the value, so that the value shows before the widget is ever edited.
    std::shared_ptr<WidgetAnnotation> AttachTextShowingWidget(
        std::shared_ptr<WidgetAnnotation> widget, const PDFObjectDictionary& dictionary,
        const PDFObjectReference& reference);
    PDFFile& GetFile() const;
    // The field's dictionary in the file (a merged widget's own); null without a reference.
    PDFObjectDictionary* Dictionary() const;
    // Whether a kid dictionary is a field (FT, Kids or a name) rather than a widget.
    bool IsFieldDictionary(const PDFObject& kid) const;
    static void RemoveKeys(PDFObjectDictionary& dictionary,
                           std::initializer_list<std::string_view> keys);

private:
    void LoadKids(const PDFObjectDictionary& dictionary, CPDF_Root* root);
    void LoadAdditionalActions(const PDFObject& value);
    void SaveAdditionalActions(PDFObjectDictionary& dictionary, bool merged);
    void SetReference(const PDFObjectReference& reference);
    // How many fields lie above this one.
    int32_t Depth() const;

    int32_t kind_ = kPlain;
    FormField* parent_;
    std::vector<std::shared_ptr<FormField>> kids_;
    std::string partialName_;
    std::u16string alternateName_;
    std::string mappingName_;
    int32_t flags_ = 0;
    std::string defaultAppearance_;
    FormFieldActions actions_;
    std::unique_ptr<PDFObjectReference> reference_;
    AcroForm* form_;
    std::vector<std::shared_ptr<WidgetAnnotation>> widgets_;
    // The widget objects the file lists for the field, made or not.
    std::vector<uint32_t> fileWidgets_;
    bool changed_ = false;
};

// The states of a button widget's normal appearance (/AP /N), or null when it has none.
const PDFObjectDictionary* NormalAppearanceStates(const PDFObjectDictionary& widget, PDFFile& file);

}  // namespace Core
