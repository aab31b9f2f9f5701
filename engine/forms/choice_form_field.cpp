/*
 * Holds the value, options and selection of a choice field, carries them between the field
 * dictionary and its widgets, and keeps several views of one selection in step. value_ is the
 * leading text, values_ the list when there are several, and selected_ and fileIndices_ are
 * positions among the options. Setting a value drops the other views, so they must be filled in
 * after it. ShowValue then passes the result to the widgets, and IndicesToSave decides which view
 * is written.
 */
#include "engine/forms/choice_form_field.h"

#include <algorithm>
#include <stdexcept>

#include "engine/forms/acro_form.h"
#include "engine/forms/choice_widget_annotation.h"
#include "engine/forms/field_entries.h"

namespace Core {

ChoiceFormField::ChoiceFormField(FormField* parent, AcroForm* form) : FormField(parent, form) {
    SetKind(kChoice);
}

ChoiceFormField::ChoiceFormField(FormField* parent, std::string partialName, int32_t flags,
                                 AcroForm* form)
    : FormField(parent, std::move(partialName), flags, form) {
    SetKind(kChoice);
}

ChoiceFormField::~ChoiceFormField() = default;

void ChoiceFormField::SetValue(const std::u16string& value) {
    // The lists and positions describe the previous value, and GetSelectedIndex and IndicesToSave
    // would prefer them to the new text, so they are dropped.
    selected_.clear();
    values_.clear();
    fileIndices_.clear();
    value_ = value;
    MarkChanged(true);
}

void ChoiceFormField::SetDefaultValue(const std::u16string& value) {
    // Reset copies this list into values_, so a list from the previous default must not outlive
    // it.
    defaultValues_.clear();
    defaultValue_ = value;
    MarkChanged(true);
}

void ChoiceFormField::SetQuadding(int32_t quadding) {
    quadding_ = quadding;
    MarkChanged(true);
}

void ChoiceFormField::SetTopIndex(int32_t index) {
    topIndex_ = index;
    MarkChanged(true);
}

ChoiceFormField::Option ChoiceFormField::GetOption(int32_t index) const {
    // Checked while the index is still signed: cast to size_t, -1 would turn into a huge position.
    if (index < 0 || index >= GetOptionCount())
        throw std::out_of_range("invalid vector<T> subscript");
    return options_[static_cast<size_t>(index)];
}

void ChoiceFormField::AddOption(const Option& option) {
    options_.push_back(option);
    MarkChanged(true);
}

void ChoiceFormField::InsertOption(int32_t index, const Option& option) {
    // Unlike in GetOption, an index equal to the count is accepted and appends the option.
    if (index < 0 || index > GetOptionCount())
        throw std::out_of_range("invalid vector<T> subscript");
    options_.insert(options_.begin() + index, option);
    MarkChanged(true);
}

void ChoiceFormField::RemoveOption(int32_t index) {
    if (index < 0 || index >= GetOptionCount())
        throw std::out_of_range("invalid vector<T> subscript");
    options_.erase(options_.begin() + index);
    MarkChanged(true);
}

void ChoiceFormField::RemoveOptionByText(const std::u16string& text) {
    // Only the first option with this text goes. The return right after the erase matters, since
    // the erase invalidates the iterator; without a match the field is not marked as changed.
    for (auto option = options_.begin(); option != options_.end(); ++option) {
        if (option->displayText == text) {
            options_.erase(option);
            MarkChanged(true);
            return;
        }
    }
}

void ChoiceFormField::SelectOption(int32_t index) {
    selected_.clear();
    fileIndices_.clear();
    for (int32_t i = 0; i < GetOptionCount(); ++i) {
        Option& option = options_[static_cast<size_t>(i)];
        if (i < index) {
            option.selected = 0;
        } else if (i == index) {
            selected_.push_back(index);
            option.selected = 1;
            // A single choice replaces a value of several, so the list is emptied along with
            // taking the export value.
            values_.clear();
            value_ = option.exportValue;
            break;
        }
    }
    // An index outside the list, such as -1, leaves no option marked; value_ keeps its text.
    if (index < 0 || index >= GetOptionCount()) {
        for (Option& option : options_)
            option.selected = 0;
    }
    MarkChanged(true);
}

int32_t ChoiceFormField::GetSelectedIndex() const {
    // An explicit selection wins over a search by value, which matters when two options share an
    // export value: the search would find the first of them.
    if (!selected_.empty())
        return selected_.front();
    // Compares export values, not shown texts: with options "1"/"One" and "2"/"Two", the value "2"
    // gives 1 and "Two" gives -1.
    for (int32_t i = 0; i < GetOptionCount(); ++i) {
        if (options_[static_cast<size_t>(i)].exportValue == value_)
            return i;
    }
    return -1;
}

bool ChoiceFormField::IsAmongSeveralValues(const Option& option) const {
    // The list counts only while its first entry is the current value; otherwise it belongs to
    // another value and names nothing here.
    if (values_.empty() || values_.front() != value_)
        return false;
    return std::any_of(values_.begin(), values_.end(),
                       [&option](const std::u16string& value) { return option.IsNamedBy(value); });
}

ChoiceFormField::Option ChoiceFormField::FindOptionByText(const std::u16string& text) const {
    for (const Option& option : options_) {
        if (option.displayText == text)
            return option;
    }
    // A text outside the options, as can be typed into an editable combo box, becomes an option of
    // its own that exports and shows the same text.
    return Option{text, text, 1};
}

void ChoiceFormField::SetValueFromWidget(const std::u16string& value,
                                         const std::shared_ptr<WidgetAnnotation>& source) {
    // Stored first, because ShowValue works out the index and the text from value_.
    SetValue(value);
    ShowValue(source);
}

void ChoiceFormField::ShowValue(const std::shared_ptr<WidgetAnnotation>& source) {
    const int32_t index = GetSelectedIndex();
    const std::vector<std::shared_ptr<WidgetAnnotation>> widgets = GetWidgets();
    if ((GetFlags() & kCombo) != 0) {
        // Combo boxes show the display text: the value "2" of option "2"/"Two" appears as "Two".
        // The index is tested first because GetOption throws for -1.
        const Option chosen = index != -1 ? GetOption(index) : FindOptionByText(value_);
        for (const std::shared_ptr<WidgetAnnotation>& widget : widgets) {
            // The widget that the value came from is left alone; with a null source, as in Reset,
            // the others are all updated.
            if (widget == source)
                continue;
            if (auto* text = dynamic_cast<VariableText*>(widget.get()))
                text->SetText(chosen.displayText);
            widget->SetValueChanged(true);
        }
        GetAcroForm()->RequestAppearancesFor(*this);
        return;
    }
    for (const std::shared_ptr<WidgetAnnotation>& widget : widgets) {
        if (widget == source)
            continue;
        // List boxes take a position rather than a text; -1 tells them that no option matches.
        if (auto* choice = dynamic_cast<ChoiceWidgetAnnotation*>(widget.get()))
            choice->SetSelectedIndex(index);
    }
    // The scroll position of the list the user worked in becomes the field's own. A cast from a
    // null source gives null, so Reset leaves topIndex_ as it is.
    if (auto* choice = dynamic_cast<ChoiceWidgetAnnotation*>(source.get())) {
        topIndex_ = choice->GetTopIndex();
        MarkChanged(true);
    }
    GetAcroForm()->RequestAppearancesFor(*this);
}

void ChoiceFormField::LoadEntries(const PDFObjectDictionary& dictionary, PDFFile& file) {
    // Inherited values go in first, so that the entries read below override them. Only a root
    // field takes its quadding from the form.
    if (const auto* parent = dynamic_cast<const ChoiceFormField*>(GetParent())) {
        value_ = parent->value_;
        defaultValue_ = parent->defaultValue_;
        values_ = parent->values_;
        defaultValues_ = parent->defaultValues_;
        quadding_ = parent->quadding_;
        options_ = parent->options_;
    } else if (GetParent() == nullptr && GetAcroForm() != nullptr) {
        quadding_ = GetAcroForm()->GetQuadding();
    }
    std::u16string text;
    // The default also fills the current value and must therefore be read before V: DV "A" alone
    // gives "A" for both, while DV "A" with V "B" gives the value "B".
    if (FieldEntries::ReadValue(dictionary.GetObject("DV"), file, text)) {
        defaultValue_ = text;
        value_ = text;
        FieldEntries::ReadTexts(dictionary.GetObject("DV"), file, defaultValues_);
        values_ = defaultValues_;
    }
    if (FieldEntries::ReadValue(dictionary.GetObject("V"), file, text)) {
        value_ = text;
        FieldEntries::ReadTexts(dictionary.GetObject("V"), file, values_);
    }
    if (const auto* opt =
            FieldEntries::Resolved<PDFObjectArray>(dictionary.GetObject("Opt"), file)) {
        // A field's own options replace the inherited ones instead of adding to them.
        options_.clear();
        for (size_t i = 0; i < opt->GetCount(); ++i) {
            const PDFObject* element = opt->Get(i)->Resolve(file);
            Option option;
            // A null member still takes a place as an empty option, so that the options after it
            // keep their positions.
            if (element == nullptr || element->GetType() == EPOT_Null) {
                options_.push_back(option);
            } else if (const auto* pair = FieldEntries::Resolved<PDFObjectArray>(element, file)) {
                // [export shown]; a pair of one member is a single string.
                if (pair->GetCount() == 0 ||
                    !FieldEntries::ReadText(pair->Get(0), file, option.exportValue))
                    continue;
                // An unreadable second member is treated like a missing one: the export value is
                // shown.
                if (pair->GetCount() < 2 ||
                    !FieldEntries::ReadText(pair->Get(1), file, option.displayText))
                    option.displayText = option.exportValue;
                options_.push_back(option);
            } else if (FieldEntries::ReadText(element, file, option.exportValue)) {
                option.displayText = option.exportValue;
                options_.push_back(option);
            }
        }
    }
    if (const auto* indices =
            FieldEntries::Resolved<PDFObjectArray>(dictionary.GetObject("I"), file)) {
        fileIndices_.clear();
        for (size_t i = 0; i < indices->GetCount(); ++i) {
            int32_t index = 0;
            if (FieldEntries::ReadInteger(indices->Get(i), file, index))
                fileIndices_.push_back(index);
        }
    }
    FieldEntries::ReadInteger(dictionary.GetObject("TI"), file, topIndex_);
    FieldEntries::ReadInteger(dictionary.GetObject("Q"), file, quadding_);
    FieldEntries::ReadLiteralBytes(dictionary.GetObject("DS"), file, defaultStyle_);
    FieldEntries::ReadLiteralBytes(dictionary.GetObject("RV"), file, richValue_);
}

std::shared_ptr<FormField> ChoiceFormField::CreateChild(const PDFObject& kid, CPDF_Root* root) {
    if (!IsFieldDictionary(kid))
        return nullptr;
    // Created as a choice field without looking at the kid's FT, so the cast in LoadEntries
    // succeeds and the kid inherits this field's values and options.
    return LoadChild(std::make_shared<ChoiceFormField>(this, GetAcroForm()), kid, root);
}

std::shared_ptr<WidgetAnnotation> ChoiceFormField::CreateWidget(
    const PDFObjectDictionary& dictionary, const PDFObjectReference& reference, CPDF_Root* root) {
    return AttachTextShowingWidget(
        std::make_shared<ChoiceWidgetAnnotation>(GetAcroForm()->GetRepository(), root), dictionary,
        reference);
}

void ChoiceFormField::Reset() {
    FormField::Reset();
    // SetValue empties values_, so the default list can be copied only after this call.
    SetValue(defaultValue_);
    // Before the widgets are rebuilt, so that a default of several values is shown marked.
    values_ = defaultValues_;
    ShowValue(nullptr);
}

void ChoiceFormField::SaveEntries(PDFObjectDictionary& dictionary) {
    // Everything is removed first because the entries below are written only when they hold
    // something; an emptied option list would otherwise leave the old Opt behind.
    RemoveKeys(dictionary, {"FT", "V", "DV", "Q", "DS", "RV", "Opt", "TI", "I"});
    dictionary.SetObject("FT", std::make_unique<PDFObjectName>("Ch"));
    if (!value_.empty())
        dictionary.SetObject("V", FieldEntries::ValueEntry(value_, values_));
    if (!defaultValue_.empty())
        dictionary.SetObject("DV", FieldEntries::ValueEntry(defaultValue_, defaultValues_));
    if (quadding_ != 0)
        dictionary.SetObject("Q", std::make_unique<PDFObjectInt>(quadding_));
    if (!defaultStyle_.empty())
        dictionary.SetObject("DS", std::make_unique<PDFObjectLiteral>(defaultStyle_));
    if (!richValue_.empty())
        dictionary.SetObject("RV", std::make_unique<PDFObjectLiteral>(richValue_));
    if (!options_.empty()) {
        auto opt = std::make_unique<PDFObjectArray>();
        for (const Option& option : options_) {
            // Written as a pair only when the two texts differ: "2"/"Two" becomes an array of two,
            // "Red"/"Red" a single string, which LoadEntries reads back as both.
            if (option.exportValue != option.displayText) {
                auto pair = std::make_unique<PDFObjectArray>();
                pair->Add(FieldEntries::TextString(option.exportValue));
                pair->Add(FieldEntries::TextString(option.displayText));
                opt->Add(std::move(pair));
            } else {
                opt->Add(FieldEntries::TextString(option.displayText));
            }
        }
        dictionary.SetObject("Opt", std::move(opt));
    }
    if (topIndex_ != 0)
        dictionary.SetObject("TI", std::make_unique<PDFObjectInt>(topIndex_));
    if (const std::vector<int32_t> selection = IndicesToSave(); !selection.empty()) {
        auto indices = std::make_unique<PDFObjectArray>();
        for (const int32_t index : selection)
            indices->Add(std::make_unique<PDFObjectInt>(index));
        dictionary.SetObject("I", std::move(indices));
    }
}

std::vector<int32_t> ChoiceFormField::IndicesToSave() const {
    // A selection made since the value was last set comes first, then the positions loaded from
    // the file, which stay in force until the value or the selection changes. Only without either
    // are positions worked out from the values.
    if (!selected_.empty())
        return selected_;
    if (!fileIndices_.empty())
        return fileIndices_;
    if ((GetFlags() & kCombo) != 0)
        return {};
    // A list of several values (a reset to a default of several) names each of them, in
    // ascending order; a multiple-selection list of one value names that one.
    std::vector<int32_t> indices;
    // With options "a", "b", "c" and the values "a" and "c", this gives 0 and 2. Walking the
    // options rather than the values is what makes the order ascending.
    if (values_.size() > 1 && values_.front() == value_) {
        for (int32_t i = 0; i < GetOptionCount(); ++i) {
            if (IsAmongSeveralValues(options_[static_cast<size_t>(i)]))
                indices.push_back(i);
        }
    } else if ((GetFlags() & kMultiSelect) != 0 && !value_.empty()) {
        if (const int32_t index = GetSelectedIndex(); index != -1)
            indices.push_back(index);
    }
    return indices;
}

}  // namespace Core
