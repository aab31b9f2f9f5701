#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Core {

class AcroForm;
class CPDF_Root;
class PDFObject;
class PDFObjectArray;
class PDFObjectDictionary;
class PDFObjectReference;
class PDFObjectResolver;
class WidgetAnnotation;

// A field of the interactive form as its widgets use it: the flags Ff and the DA of its
// dictionary, its place in the field tree (parent, full name, type) and its widgets. The field's
// entries are read from and written into its dictionary in the file, where the next save finds
// them; inheritable entries come from the nearest field that has them.
class FormField : public std::enable_shared_from_this<FormField> {
public:
    // The field of the dictionary under `number` in the file, whose widgets are the objects of
    // `widgetNumbers` (its own number when the field and its one widget are merged).
    FormField(AcroForm* form, PDFObjectResolver& file, uint32_t number,
              std::shared_ptr<FormField> parent, std::vector<uint32_t> widgetNumbers);
    virtual ~FormField();
    FormField(const FormField&) = delete;
    FormField& operator=(const FormField&) = delete;

    // Ff, inherited; 0 when no field of the chain has it.
    uint32_t GetFlags() const;
    // Writes Ff, then marks the field changed.
    void SetFlags(uint32_t flags);
    // Marks this field and its parents changed, and its widget modified when it has one.
    void SetChanged();
    bool IsChanged() const noexcept { return changed_; }

    // DA, inherited; empty when none.
    std::string GetDA() const;
    void SetDA(const std::string& da);
    // FT, inherited.
    std::string GetFieldType() const;
    // The partial names from the root, joined by dots.
    std::string GetFullName() const;

    // V as text (a string's text, a name, the first string of an array), inherited; empty
    // without one.
    std::u16string GetValue() const;
    // V written as a text string.
    void SetValue(const std::u16string& value);
    // DV as text, inherited.
    std::u16string GetDefaultValue() const;
    void SetDefaultValue(const std::u16string& value);
    // Q, inherited, else the form's; 0 (left) when none says.
    int32_t GetQuadding() const;
    void SetQuadding(int32_t quadding);
    // MaxLen, inherited; 0 for none.
    int32_t GetMaxLength() const;
    void SetMaxLength(int32_t length);
    // The options of Opt, inherited: each (export value, display text); a plain string is both.
    size_t GetOptionCount() const;
    // std::out_of_range outside the options.
    std::pair<std::u16string, std::u16string> GetOption(size_t index) const;

    std::shared_ptr<FormField> GetParent() const { return parent_.lock(); }
    AcroForm* GetAcroForm() const noexcept { return form_; }
    // A reference to the field's own dictionary.
    PDFObjectReference GetReference() const;
    uint32_t GetObjectNumber() const noexcept { return number_; }
    // The widgets of the field in the file, made or not.
    size_t GetWidgetCount() const noexcept { return widgetNumbers_.size(); }
    bool HasWidget(uint32_t number) const;
    // Writes V into the field's dictionary as a widget edit does: a name, with the widgets' AS
    // following it, for a button; a text string otherwise. Every widget of the field is marked
    // to be written with its new state, and viewers are asked to build the appearances.
    // `source` (may be null) is the widget the value came from.
    void SetValueFromWidget(const std::u16string& value, WidgetAnnotation* source);
    // The widget made for the object, or empty.
    std::shared_ptr<WidgetAnnotation> FindWidget(const PDFObjectReference& reference) const;
    // A new widget of the field's kind bound to the field and loaded from the dictionary; empty
    // when it does not load.
    std::shared_ptr<WidgetAnnotation> CreateWidget(const PDFObjectDictionary& dictionary,
                                                   const PDFObjectReference& reference,
                                                   CPDF_Root* catalog);

protected:
    // The field's dictionary in the file, or null.
    PDFObjectDictionary* Dictionary() const;
    // Writes the entry into the field's dictionary, then marks the field changed.
    void SetEntry(const char* key, std::unique_ptr<PDFObject> value);
    PDFObjectResolver& GetResolver() const noexcept { return file_; }

private:
    // The value of the key in this field or the nearest parent that has it.
    const PDFObjectDictionary* Holder(const char* key) const;
    // The entry of the key from Holder, resolved; null when none.
    const PDFObject* Inherited(const char* key) const;
    // A text entry (string, name, or the first of an array) as text.
    std::u16string TextEntry(const char* key) const;
    // The Opt array, or null.
    const PDFObjectArray* Options() const;

    AcroForm* form_;
    PDFObjectResolver& file_;
    uint32_t number_;
    std::weak_ptr<FormField> parent_;
    std::vector<uint32_t> widgetNumbers_;
    std::vector<std::shared_ptr<WidgetAnnotation>> widgets_;
    bool changed_ = false;
};

// The states of a button widget's normal appearance (/AP /N), or null when it has none.
const PDFObjectDictionary* NormalAppearanceStates(const PDFObjectDictionary& widget,
                                                  PDFObjectResolver& file);

}  // namespace Core
