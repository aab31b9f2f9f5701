/*
 * Ties a field's editable text to the widget that shows it. Points from callers go through the
 * inverse of the widget matrix before the base class sees them, and the caret's box comes back
 * through the matrix itself. Quadding and default value are kept by the form field, which is
 * looked up on each call and may be null. AttachTextObject builds the text object that layout and
 * caret calls then work on.
 */
#include "forms/variable_text_widget.h"

#include <memory>

#include "elements/draw_context.h"
#include "elements/marked_content.h"
#include "elements/page_element_sequence.h"
#include "elements/phrase.h"
#include "elements/text_object.h"
#include "elements/text_state.h"
#include "elements/x_object_form.h"
#include "forms/border_style.h"
#include "forms/form_field.h"
#include "graphics/surface.h"

namespace Core {

VariableTextWidget::VariableTextWidget(Repository* repository, CPDF_Root* catalog)
    : WidgetAnnotation(repository, catalog) {}

VariableTextWidget::~VariableTextWidget() = default;

int32_t VariableTextWidget::GetAlignment() const {
    const std::shared_ptr<FormField> field = GetFormField();
    return field != nullptr ? field->GetQuadding() : 0;
}

void VariableTextWidget::SetAlignment(int32_t quadding) {
    const std::shared_ptr<FormField> field = GetFormField();
    if (field == nullptr)
        return;
    // The field is set first, since AttachTextObject reads the quadding from it.
    field->SetQuadding(quadding);
    UpdateAppearance();
    SetModified(true);
}

std::u16string VariableTextWidget::GetDefaultValue() const {
    const std::shared_ptr<FormField> field = GetFormField();
    return field != nullptr ? field->GetDefaultValue() : std::u16string();
}

void VariableTextWidget::SetDefaultValue(const std::u16string& value) {
    if (const std::shared_ptr<FormField> field = GetFormField())
        field->SetDefaultValue(value);
}

Math::Point VariableTextWidget::ToWidget(const Math::Point& point) const {
    Math::Point mapped = point;
    GetWidgetMatrix().GetInverted().TransformPoint(mapped);
    return mapped;
}

void VariableTextWidget::SetCaretAtPoint(const Math::Point& point) {
    // Without a text object there is no layout in which to find the nearest character, so the
    // appearance is built first.
    if (GetTextObject() == nullptr)
        UpdateAppearance();
    VariableText::SetCaretAtPoint(ToWidget(point));
    InvalidateAppearance();
}

void VariableTextWidget::ExtendSelectionToPoint(const Math::Point& point) {
    if (GetTextObject() == nullptr)
        UpdateAppearance();
    VariableText::ExtendSelectionToPoint(ToWidget(point));
}

int32_t VariableTextWidget::GetCharacterAtPoint(const Math::Point& point) const {
    return VariableText::GetCharacterAtPoint(ToWidget(point));
}

Math::Rectangle VariableTextWidget::GetCaretRect() const {
    Math::Rectangle caret = VariableText::GetCaretRect();
    GetWidgetMatrix().TransformRectangle(caret);
    return caret;
}

float VariableTextWidget::TextInset() const {
    const int32_t style = GetBorderStyleCode();
    // A border 1 wide gives an inset of 2, or 3 when beveled or inset.
    return GetEffectiveBorderWidth() + 1.0f +
           (style == BorderStyle::kBeveled || style == BorderStyle::kInset ? 1.0f : 0.0f);
}

Math::Rectangle VariableTextWidget::TextRectangle(float width, float height, float inset) {
    // A box too small for both insets gets an empty rectangle rather than one with crossed sides.
    // Otherwise 100 by 20 with inset 2 gives left 2, top 18, right 98, bottom 2.
    if (width < 2.0f * inset || height < 2.0f * inset)
        return Math::Rectangle(inset, inset, inset, inset);
    return Math::Rectangle(inset, height - inset, width - inset, inset);
}

void VariableTextWidget::AttachTextObject(XObjectForm& form, const TextState& state,
                                          const Math::Rectangle& text, bool multiline) {
    auto object = std::make_unique<TextObject>(nullptr);
    auto run = std::make_unique<CPhrase>(object.get(), state, GetTextGraphics());
    const float bottom = std::min(text.top, text.bottom);
    // The first baseline lies one font size below the top: for bottom 2, height 16 and size 12, at
    // 16 + 2 - 12 = 6.
    run->params.ctm = Math::Matrix::MatrixFromCoefficients(
        1.0f, 0.0f, 0.0f, 1.0f, std::min(text.left, text.right),
        text.Height() + bottom - state.font.size);
    // The run must be in the object before Attach, which takes the font, colour and first baseline
    // from it.
    object->Append(std::move(run));
    const std::shared_ptr<FormField> field = GetFormField();
    // Attach gets a bare pointer; ownership moves on to the form's content below, which has to
    // keep the object alive while the text is edited.
    Attach(object.get(), std::u16string(), text, multiline,
           field != nullptr ? field->GetQuadding() : 0);
    ClipToInterior(*object);
    auto marked = std::make_unique<BMCElement>("Tx");
    marked->Append(std::move(object));
    form.GetContent()->Append(std::move(marked));
}

void VariableTextWidget::DrawCaretAndSelection(DrawContext& context) {
    if (context.surface == nullptr)
        return;
    Graphics::Surface& surface = *context.surface;
    surface.SaveState();
    // Caret and selection are in the form's space, so the widget matrix is put before the
    // surface's own transform, and only until RestoreState.
    surface.Transform() = GetWidgetMatrix() * surface.GetTransform();
    surface.ApplyTransform();
    DrawSelectionAndCaret(surface);
    surface.RestoreState();
}

}  // namespace Core
