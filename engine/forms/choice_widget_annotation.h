#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/forms/variable_text_widget.h"

namespace Graphics {
class Surface;
}

namespace Core {

class ChoiceFormField;

class TextObject;

// The widget of a choice field: a combo box (its editable text is the text it shows) or a list
// box (its rows, the selected one white on a black bar, scrolled so that the selection shows).
// A selection the user makes goes through SelChangeCommand, so the widget's history undoes it.
class ChoiceWidgetAnnotation : public VariableTextWidget {
public:
    // Field flags of choice fields.
    static constexpr uint32_t kCombo = 0x20000;
    static constexpr uint32_t kEdit = 0x40000;

    // A selection: done by setting the index, undone by finding the option that showed the
    // text before (or, when none was selected, by selecting none and showing that text).
    class SelChangeCommand final : public CommandInterface::Command {
    public:
        SelChangeCommand(ChoiceWidgetAnnotation* widget, int32_t index);
        void Do() override;
        void Undo() override;

    private:
        ChoiceWidgetAnnotation* widget_;
        int32_t index_;
        int32_t previousIndex_;
        std::u16string previous_;
    };

    ChoiceWidgetAnnotation(Repository* repository, CPDF_Root* catalog);
    ChoiceWidgetAnnotation(Repository* repository, CPDF_Root* catalog, const Math::Rectangle& rect);
    // The drop-down list of a combo box: the source's field, selection, colours and border
    // width.
    explicit ChoiceWidgetAnnotation(const ChoiceWidgetAnnotation& source);
    ~ChoiceWidgetAnnotation() override;

    // The base's entries, then the option V names selected (no rebuild) and DA resolved (the
    // appearance built when there is none).
    bool Load(const PDFObjectDictionary& dictionary, const PDFObjectReference* reference) override;
    // Combo boxes lay their text out first; off-screen drawing aside, the caret and selection
    // of a combo box's text follow.
    void DrawAppearance(DrawContext& context, bool force) override;
    // The normal appearance of the empty state: the combo text or the list rows.
    void UpdateAppearance() override;

    int32_t GetSelectedIndex() const noexcept { return selectedIndex_; }
    int32_t GetTopIndex() const noexcept { return topIndex_; }
    int32_t GetVisibleRowCount() const noexcept { return visibleRows_; }
    int32_t GetOptionCount() const;
    const Math::Rectangle& GetHighlightRect() const noexcept { return highlight_; }
    bool IsDropDownCopy() const noexcept { return dropDownCopy_; }
    void SetTopIndex(int32_t index);
    // Rows that do not all fit.
    bool HasScrollBar() const;
    // Clamped to the options (-1 without any), scrolled into view, its text taken; rebuilt and
    // marked.
    bool SetSelectedIndex(int32_t index);
    // The selection through an undoable command.
    void SelectWithCommand(int32_t index);
    // Selects the first option that shows the text; without one the text is set instead.
    void SelectByText(const std::u16string& text);
    // The selected option's display text; the editable text without a selection or list.
    std::u16string GetDisplayedText() const;
    // A click of a list box's row (page point) selects it; false when no row is there.
    bool ClickRow(const Math::Point& point);
    // Within the 12 units left of the right border.
    bool IsOnDropDownButton(const Math::Point& point) const;
    // The combo box's button: a gradient, an outline and the arrow, in page space on the
    // surface's transform; nothing when hidden unless `always`.
    void DrawDropDownButton(Graphics::Surface& surface, bool pressed, bool always);

    // Nothing when equal; else the text, the appearance's cache dropped and the widget marked.
    // Answers the length.
    uint32_t SetText(const std::u16string& text) override;

    bool IsEditable() const;
    void SetEditable(bool editable);
    std::shared_ptr<FormField> GetFormFieldCopy() const { return GetFormField(); }

private:
    // The field as a choice field; empty for another kind.
    std::shared_ptr<ChoiceFormField> ChoiceField() const;
    bool IsCombo() const;
    void BuildComboText(XObjectForm& form);
    std::unique_ptr<TextObject> BuildListText(XObjectForm& form);

    int32_t selectedIndex_ = -1;
    Math::Rectangle highlight_;
    // The rows marked beside the selected one: the further values of a selection of several.
    std::vector<Math::Rectangle> furtherHighlights_;
    TextObject* listText_ = nullptr;
    bool dropDownCopy_ = false;
    bool scrolling_ = false;
    int32_t visibleRows_ = 0;
    int32_t topIndex_ = 0;
};

}  // namespace Core
