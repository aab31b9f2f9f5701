#pragma once

#include <cstdint>
#include <string>

#include "engine/forms/variable_text.h"
#include "engine/forms/widget_annotation.h"

namespace Core {

class TextState;

// A widget whose field's text is edited in place (the choice and text widgets): page points
// mapped into the appearance, the one-run text object the editable text lays itself out in,
// the caret and selection drawn over the appearance, and the field's quadding and default
// value.
class VariableTextWidget : public WidgetAnnotation, public VariableText {
public:
    VariableTextWidget(Repository* repository, CPDF_Root* catalog);
    ~VariableTextWidget() override;

    // The field's Q; setting it rebuilds and marks the widget.
    int32_t GetAlignment() const;
    void SetAlignment(int32_t quadding);
    // The field's DV.
    std::u16string GetDefaultValue() const;
    void SetDefaultValue(const std::u16string& value);

    // The annotation's rectangle, not the text area's.
    using WidgetAnnotation::SetRect;

    // Whether the widget shows a text to edit, building the appearance first when there is no
    // text object yet (a list box or a widget without a field shows none).
    bool EnsureText();
    // Editing at page points: a press sets caret and anchor, a drag the caret only; without a
    // text to edit they do nothing, and a hit is at the text's end.
    void SetCaretAtPoint(const Math::Point& point);
    void SetAnchorAtPoint(const Math::Point& point);
    uint32_t HitTest(const Math::Point& point);
    bool IsPointInSelection(const Math::Point& point);
    // The caret's box on the page.
    Math::Rectangle GetCaretRect() const;
    // Whether drawing puts the caret line over the appearance (the default); a view that
    // blinks a caret of its own turns it off, keeping the selection.
    void SetCaretDrawn(bool drawn) noexcept { caretDrawn_ = drawn; }
    bool IsCaretDrawn() const noexcept { return caretDrawn_; }

protected:
    // The bound text object has runs to measure.
    bool HasText() const;
    // The page point in the appearance form's space.
    Math::Point ToWidget(const Math::Point& point) const;
    // The border width and one more, two more for beveled and inset borders.
    float TextInset() const;
    // The text's rectangle in a box of the size; empty at (inset, inset) without room.
    static Math::Rectangle TextRectangle(float width, float height, float inset);
    // A text object of one empty run in the state, its first baseline one font size below the
    // rectangle's top, attached to the editable text, clipped inside the border and appended in
    // a /Tx marked-content sequence.
    void AttachTextObject(XObjectForm& form, const TextState& state, const Math::Rectangle& text,
                          bool multiline);
    // The caret and selection over the appearance, in the widget's space on the surface.
    void DrawCaretAndSelection(DrawContext& context);

private:
    bool caretDrawn_ = true;
};

}  // namespace Core
