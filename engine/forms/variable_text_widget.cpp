/*
 * Lets the user edit a field's text in place by joining the annotation side, which knows the page,
 * with the editable text, which works in the appearance's own space. Page points go through
 * ToWidget before the editing base sees them, and caret boxes go back through the widget matrix.
 * Editing calls first pass EnsureText, because caret and hits need a text object with runs, and
 * AttachTextObject is what binds one. Quadding and default value live in the field, so their
 * accessors choose by the field's concrete class.
 */
#include "engine/forms/variable_text_widget.h"

#include <memory>

#include "engine/forms/acro_form.h"
#include "engine/forms/border_style.h"
#include "engine/forms/button_form_field.h"
#include "engine/forms/choice_form_field.h"
#include "engine/forms/text_form_field.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/marked_content.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/text_state.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/render/graphics/surface.h"

namespace Core {

namespace {

// The caret's colour (ARGB).
constexpr uint32_t kCaretColour = 0xFF000000u;

// The quadding of a text or choice field; the form's for another kind.
int32_t FieldQuadding(const FormField* field) {
    if (const auto* text = dynamic_cast<const TextFormField*>(field))
        return text->GetQuadding();
    if (const auto* choice = dynamic_cast<const ChoiceFormField*>(field))
        return choice->GetQuadding();
    // A null field, or one that belongs to no form, gives 0, which is left-justified.
    return field != nullptr && field->GetAcroForm() != nullptr ? field->GetAcroForm()->GetQuadding()
                                                               : 0;
}

}  // namespace

VariableTextWidget::VariableTextWidget(Repository* repository, CPDF_Root* catalog)
    : WidgetAnnotation(repository, catalog) {}

VariableTextWidget::~VariableTextWidget() = default;

int32_t VariableTextWidget::GetAlignment() const {
    // The temporary shared pointer lives until the full expression ends, so the raw pointer stays
    // valid throughout the call.
    return FieldQuadding(GetFormField().get());
}

// A field that is neither text nor choice leaves before the rebuild, so the widget is not marked
// modified for a change that did not happen.
void VariableTextWidget::SetAlignment(int32_t quadding) {
    const std::shared_ptr<FormField> field = GetFormField();
    if (auto* text = dynamic_cast<TextFormField*>(field.get()))
        text->SetQuadding(quadding);
    else if (auto* choice = dynamic_cast<ChoiceFormField*>(field.get()))
        choice->SetQuadding(quadding);
    else
        return;
    UpdateAppearance();
    SetModified(true);
}

std::u16string VariableTextWidget::GetDefaultValue() const {
    const std::shared_ptr<FormField> field = GetFormField();
    if (const auto* text = dynamic_cast<const TextFormField*>(field.get()))
        return text->GetDefaultValue();
    if (const auto* choice = dynamic_cast<const ChoiceFormField*>(field.get()))
        return choice->GetDefaultValue();
    if (const auto* button = dynamic_cast<const ButtonFormField*>(field.get()))
        return button->GetDefaultValue();
    return {};
}

// DV is what a form reset restores, not what the widget shows, so the appearance is left alone
// here.
void VariableTextWidget::SetDefaultValue(const std::u16string& value) {
    const std::shared_ptr<FormField> field = GetFormField();
    if (auto* text = dynamic_cast<TextFormField*>(field.get()))
        text->SetDefaultValue(value);
    else if (auto* choice = dynamic_cast<ChoiceFormField*>(field.get()))
        choice->SetDefaultValue(value);
    else if (auto* button = dynamic_cast<ButtonFormField*>(field.get()))
        button->SetDefaultValue(value);
}

Math::Point VariableTextWidget::ToWidget(const Math::Point& point) const {
    Math::Point mapped = point;
    // The widget matrix leads from the appearance to the page, hence the inverse for the way back.
    GetWidgetMatrix().GetInverted().TransformPoint(mapped);
    return mapped;
}

bool VariableTextWidget::HasText() const {
    return GetBoundTextObject() != nullptr && !GetBoundTextObject()->GetRuns().empty();
}

bool VariableTextWidget::EnsureText() {
    // Only a missing text object triggers a build. One that exists without runs is left as it is,
    // and the result is false.
    if (GetTextObject() == nullptr)
        UpdateAppearance();
    return HasText();
}

void VariableTextWidget::SetCaretAtPoint(const Math::Point& point) {
    if (!EnsureText())
        return;
    VariableText::SetCaretAtPoint(ToWidget(point));
    // This keeps the appearance form, and with it the text object the caret stands in;
    // ResetAppearance would drop both.
    InvalidateAppearance();
}

void VariableTextWidget::SetAnchorAtPoint(const Math::Point& point) {
    if (!EnsureText())
        return;
    VariableText::SetAnchorAtPoint(ToWidget(point));
    InvalidateAppearance();
}

uint32_t VariableTextWidget::HitTest(const Math::Point& point) {
    if (!EnsureText())
        return GetLength();
    return VariableText::HitTest(ToWidget(point));
}

bool VariableTextWidget::IsPointInSelection(const Math::Point& point) {
    return EnsureText() && VariableText::IsPointInSelection(ToWidget(point));
}

Math::Rectangle VariableTextWidget::GetCaretRect() const {
    if (!HasText())
        return {};
    // The base class gives the box in the widget's space; the matrix then moves it to the page.
    Math::Rectangle caret = VariableText::GetCaretRect();
    GetWidgetMatrix().TransformRectangle(caret);
    return caret;
}

float VariableTextWidget::TextInset() const {
    const int32_t style = GetBorderStyleCode();
    // A border of width 2 gives an inset of 3 when solid and 4 when beveled or inset.
    return GetEffectiveBorderWidth() + 1.0f +
           (style == BorderStyle::Beveled || style == BorderStyle::Inset ? 1.0f : 0.0f);
}

Math::Rectangle VariableTextWidget::TextRectangle(float width, float height, float inset) {
    // A 100 by 20 box with inset 2 gives left 2, top 18, right 98, bottom 2. A width of 3 is less
    // than 4, so the result is empty.
    if (width < 2.0f * inset || height < 2.0f * inset)
        return Math::Rectangle(inset, inset, inset, inset);
    return Math::Rectangle(inset, height - inset, width - inset, inset);
}

void VariableTextWidget::AttachTextObject(XObjectForm& form, const TextState& state,
                                          const Math::Rectangle& text, bool multiline) {
    auto object = std::make_unique<TextObject>(nullptr);
    auto run = std::make_unique<CPhrase>(object.get(), state, GetTextGraphics());
    const float bottom = std::min(text.top, text.bottom);
    // With bottom 2, height 16 and font size 12 the baseline is at 16 + 2 - 12 = 6, which is 12
    // below the top at 18.
    run->params.ctm = Math::Matrix::MatrixFromCoefficients(
        1.0f, 0.0f, 0.0f, 1.0f, std::min(text.left, text.right),
        text.Height() + bottom - state.font.size);
    object->Append(std::move(run));
    const std::shared_ptr<FormField> field = GetFormField();
    // Binding and clipping come before the moves below, which empty the local pointer. The
    // object's address does not change when ownership passes on, so pointers taken here hold as
    // long as the form's content keeps it.
    Init(object.get(), std::u16string(), text, multiline, FieldQuadding(field.get()));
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
    // The widget matrix is applied first and the surface's transform after it, so everything below
    // draws in widget coordinates. SaveState and RestoreState keep this from reaching later
    // drawing.
    surface.Transform() = GetWidgetMatrix() * surface.GetTransform();
    surface.ApplyTransform();
    if (HasText()) {
        DrawSelection(surface);
        // Only a field someone is typing in has a caret: one whose appearance was merely built
        // from its value (a form that asks for its appearances) is drawn, and printed, without.
        if (caretDrawn_ && GetCaret() != VariableText::kNoPosition) {
            // The base class's box is needed here: this class's GetCaretRect is already in page
            // space and would be transformed twice.
            const Math::Rectangle caret = VariableText::GetCaretRect();
            surface.DrawLine(Math::Point(caret.left, caret.top),
                             Math::Point(caret.left, caret.bottom),
                             surface.CreatePen(kCaretColour, 0.0f), Math::Matrix());
        }
    }
    surface.RestoreState();
}

}  // namespace Core
