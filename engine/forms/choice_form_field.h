#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/forms/form_field.h"

namespace Core {

// A field of type Ch: a list box or, with the combo flag, a combo box. It keeps the options,
// the value, the top index and the selection, and carries a value chosen in one widget over to
// the field's other widgets.
class ChoiceFormField : public FormField {
public:
    static constexpr int32_t kCombo = 0x20000;
    static constexpr int32_t kMultiSelect = 0x200000;

    // One choice: the export value written as V, the text the widgets show, and a mark that
    // SelectOption sets on the chosen option.
    struct Option {
        std::u16string exportValue;
        std::u16string displayText;
        uint32_t selected = 0;

        // A value names the option by its export value or by the text shown.
        bool IsNamedBy(const std::u16string& value) const {
            return exportValue == value || displayText == value;
        }
    };

    ChoiceFormField(FormField* parent, AcroForm* form);
    ChoiceFormField(FormField* parent, std::string partialName, int32_t flags, AcroForm* form);
    ~ChoiceFormField() override;

    void SetValueFromWidget(const std::u16string& value,
                            const std::shared_ptr<WidgetAnnotation>& source) override;
    // Clears the selected indices and stores the value.
    void SetValue(const std::u16string& value) override;
    std::u16string GetValue() const override { return value_; }
    // A kid of a choice field is a choice field.
    std::shared_ptr<FormField> CreateChild(const PDFObject& kid, CPDF_Root* root) override;
    std::shared_ptr<WidgetAnnotation> CreateWidget(const PDFObjectDictionary& dictionary,
                                                   const PDFObjectReference& reference,
                                                   CPDF_Root* root) override;
    void Reset() override;
    // FT, V, DV, Q, DS, RV, Opt, TI and I, each when it is not empty or 0.
    void SaveEntries(PDFObjectDictionary& dictionary) override;

    const std::u16string& GetDefaultValue() const noexcept { return defaultValue_; }
    void SetDefaultValue(const std::u16string& value);
    int32_t GetQuadding() const noexcept { return quadding_; }
    void SetQuadding(int32_t quadding);
    int32_t GetTopIndex() const noexcept { return topIndex_; }
    void SetTopIndex(int32_t index);
    int32_t GetOptionCount() const noexcept { return static_cast<int32_t>(options_.size()); }
    // std::out_of_range outside the options.
    Option GetOption(int32_t index) const;
    void AddOption(const Option& option);
    // Before the index; the count appends. std::out_of_range outside 0 to the count.
    void InsertOption(int32_t index, const Option& option);
    // std::out_of_range outside the options.
    void RemoveOption(int32_t index);
    // The first option showing the text; nothing when none does.
    void RemoveOptionByText(const std::u16string& text);
    // Selects the option (its export value becomes the value); an index outside the options
    // clears every mark and keeps the value.
    void SelectOption(int32_t index);
    // The first selected index, else the option whose export value is the value; -1 for none.
    int32_t GetSelectedIndex() const;
    // A copy of the first option showing the text; else a new option of the text, marked.
    Option FindOptionByText(const std::u16string& text) const;
    const std::vector<int32_t>& GetSelectedIndices() const noexcept { return selected_; }
    // Whether the option (its export value or its text) is one of the values of a selection of
    // several that the file holds (the value is the first of them), so that a list shows every
    // one of them marked.
    bool IsAmongSeveralValues(const Option& option) const;

protected:
    void LoadEntries(const PDFObjectDictionary& dictionary, PDFFile& file) override;

private:
    // Carries the value over to the widgets other than the source and asks for appearances.
    void ShowValue(const std::shared_ptr<WidgetAnnotation>& source);
    // The indices a save writes as I.
    std::vector<int32_t> IndicesToSave() const;

    std::u16string value_;
    std::u16string defaultValue_;
    int32_t quadding_ = 0;
    std::string defaultStyle_;
    std::string richValue_;
    std::vector<Option> options_;
    int32_t topIndex_ = 0;
    std::vector<int32_t> selected_;
    // V and DV of a list box with several values selected, as the file has them: written back
    // while the value (default value) is still the first of them, so a save keeps every value
    // of a selection this model shows by its first.
    std::vector<std::u16string> values_;
    std::vector<std::u16string> defaultValues_;
    // I as the file has it, written back until the selection changes; then I follows the new
    // selection, so a reader that marks a list's rows by I shows what V holds.
    std::vector<int32_t> fileIndices_;
};

}  // namespace Core
