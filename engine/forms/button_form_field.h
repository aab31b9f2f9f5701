#pragma once

#include <memory>
#include <string>

#include "engine/forms/form_field.h"

namespace Core {

// A field of type Btn: a check box, a radio group or a push button, as its flags say. Its value
// and default value are names of appearance states; a value turns into the appearance state of
// each widget: the widget whose "on" state is the value shows it, every other one "Off".
class ButtonFormField : public FormField {
public:
    ButtonFormField(FormField* parent, AcroForm* form);
    ButtonFormField(FormField* parent, std::string partialName, int32_t flags, AcroForm* form);
    ~ButtonFormField() override;

    // Nothing for a push button; otherwise stores the value and sets the widgets' states.
    void SetValueFromWidget(const std::u16string& value,
                            const std::shared_ptr<WidgetAnnotation>& source) override;
    void SetValue(const std::u16string& value) override;
    std::u16string GetValue() const override { return value_; }
    // A kid of a button field is a button field, whatever FT it names.
    std::shared_ptr<FormField> CreateChild(const PDFObject& kid, CPDF_Root* root) override;
    std::shared_ptr<WidgetAnnotation> CreateWidget(const PDFObjectDictionary& dictionary,
                                                   const PDFObjectReference& reference,
                                                   CPDF_Root* root) override;
    // The kids, then the default value with no source widget.
    void Reset() override;
    // FT, V and DV as names.
    void SaveEntries(PDFObjectDictionary& dictionary) override;

    const std::u16string& GetDefaultValue() const noexcept { return defaultValue_; }
    void SetDefaultValue(const std::u16string& value);

protected:
    void LoadEntries(const PDFObjectDictionary& dictionary, PDFFile& file) override;

private:
    std::u16string value_;
    std::u16string defaultValue_;
};

}  // namespace Core
