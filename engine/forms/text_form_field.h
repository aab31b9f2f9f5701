#pragma once

#include <memory>
#include <string>

#include "engine/forms/form_field.h"

namespace Core {

// A field of type Tx: a single- or multi-line text box, a password box or a comb, as its flags
// say. A value typed into one widget is copied into the field's other widgets; a password
// field never writes its value.
class TextFormField : public FormField {
public:
    static constexpr int32_t kMultiline = 0x1000;
    static constexpr int32_t kPassword = 0x2000;
    static constexpr int32_t kComb = 0x1000000;

    TextFormField(FormField* parent, AcroForm* form);
    TextFormField(FormField* parent, std::string partialName, int32_t flags, AcroForm* form);
    ~TextFormField() override;

    void SetValueFromWidget(const std::u16string& value,
                            const std::shared_ptr<WidgetAnnotation>& source) override;
    void SetValue(const std::u16string& value) override;
    std::u16string GetValue() const override { return value_; }
    // A kid of a text field is a text field.
    std::shared_ptr<FormField> CreateChild(const PDFObject& kid, CPDF_Root* root) override;
    std::shared_ptr<WidgetAnnotation> CreateWidget(const PDFObjectDictionary& dictionary,
                                                   const PDFObjectReference& reference,
                                                   CPDF_Root* root) override;
    void Reset() override;
    // FT; V, DV and RV unless a password; Q, DS; MaxLen always (0 for no limit).
    void SaveEntries(PDFObjectDictionary& dictionary) override;

    const std::u16string& GetDefaultValue() const noexcept { return defaultValue_; }
    void SetDefaultValue(const std::u16string& value);
    int32_t GetQuadding() const noexcept { return quadding_; }
    void SetQuadding(int32_t quadding);
    int32_t GetMaxLength() const noexcept { return maxLength_; }
    void SetMaxLength(int32_t length);
    const std::string& GetDefaultStyle() const noexcept { return defaultStyle_; }
    const std::string& GetRichValue() const noexcept { return richValue_; }

protected:
    void LoadEntries(const PDFObjectDictionary& dictionary, PDFFile& file) override;

private:
    std::u16string value_;
    std::u16string defaultValue_;
    int32_t quadding_ = 0;
    std::string defaultStyle_;
    std::string richValue_;
    int32_t maxLength_ = 0;
};

}  // namespace Core
