/*
 * Connects a text field with the editable text that shows its value. UpdateAppearance is the
 * centre: it makes a new appearance form, attaches a text object to it, takes the limit and value
 * from the field, lays the text out and restores the scroll position. The flags live in the field
 * and are read from there each time, so a change of flag goes to the field first and then rebuilds
 * the appearance. Calls qualified with VariableText change the editable text alone, without the
 * side effects of this class's overrides.
 */
#include "engine/forms/text_widget_annotation.h"

#include <algorithm>

#include "engine/forms/border_style.h"
#include "engine/forms/text_form_field.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/marked_content.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/render/graphics/surface.h"

namespace Core {

namespace {

// The room of the scroll bar.
constexpr float kScrollBarWidth = 12.0f;
// Automatic sizes: of a single line in its rectangle's height; of multiline text.
constexpr float kSingleLineSize = 0.7058823f;
// A sixteenth of the height, but at least 12: a text area 160 high would give 10 and gets 12, one
// 320 high gets 20.
constexpr float kMultilineShare = 0.0625f;
constexpr float kLeastMultilineSize = 12.0f;

}  // namespace

TextWidgetAnnotation::TextWidgetAnnotation(Repository* repository, CPDF_Root* catalog)
    : VariableTextWidget(repository, catalog) {}

TextWidgetAnnotation::TextWidgetAnnotation(Repository* repository, CPDF_Root* catalog,
                                           const Math::Rectangle& rect)
    : VariableTextWidget(repository, catalog) {
    SetRect(rect);
}

TextWidgetAnnotation::~TextWidgetAnnotation() = default;

bool TextWidgetAnnotation::Load(const PDFObjectDictionary& dictionary,
                                const PDFObjectReference* reference) {
    if (!WidgetAnnotation::Load(dictionary, reference))
        return false;
    RefreshDefaultAppearance();
    return true;
}

// A widget without a field has no flags, so the answer is false.
bool TextWidgetAnnotation::HasFlag(uint32_t flag) const {
    const std::shared_ptr<FormField> field = GetFormField();
    return field != nullptr && (field->GetFlags() & flag) != 0;
}

void TextWidgetAnnotation::SetFlag(uint32_t flag, bool on) {
    const std::shared_ptr<FormField> field = GetFormField();
    if (field == nullptr)
        return;
    const uint32_t flags = field->GetFlags();
    // The field has to hold the new flags before UpdateAppearance runs, since BuildTextAppearance
    // reads them back from it.
    field->SetFlags(on ? flags | flag : flags & ~flag);
    UpdateAppearance();
    SetModified(true);
}

bool TextWidgetAnnotation::IsMultiline() const {
    return HasFlag(kMultiline);
}

void TextWidgetAnnotation::SetMultiline(bool multiline) {
    SetFlag(kMultiline, multiline);
}

bool TextWidgetAnnotation::IsPassword() const {
    return HasFlag(kPassword);
}

void TextWidgetAnnotation::SetPassword(bool password) {
    SetFlag(kPassword, password);
}

void TextWidgetAnnotation::SetMaxLen(uint32_t limit) {
    VariableText::SetMaxLen(limit);
    // The field stores a signed number, so a larger limit is cut to INT32_MAX instead of turning
    // negative.
    if (const auto field = std::dynamic_pointer_cast<TextFormField>(GetFormField()))
        field->SetMaxLength(static_cast<int32_t>(std::min<uint32_t>(limit, INT32_MAX)));
}

void TextWidgetAnnotation::UpdateAppearance() {
    const std::shared_ptr<FormField> field = GetFormField();
    if (field == nullptr)
        return;
    std::shared_ptr<RasterImage> element =
        CreateAppearanceForm(GetAppearances().GetNormal(std::string()));
    GetAppearances().SetNormal(std::string(), element);
    SetAppearance(element);
    const uint32_t firstLine = GetFirstLine();
    BuildTextAppearance(static_cast<XObjectForm&>(*element->GetXObject()));
    const auto textField = std::dynamic_pointer_cast<TextFormField>(field);
    // The limit goes in before the text, which is cut to it. The class's own SetMaxLen would write
    // the number back to the field; a negative length counts as 0, no limit.
    VariableText::SetMaxLen(
        textField != nullptr ? static_cast<uint32_t>(std::max(textField->GetMaxLength(), 0)) : 0);
    VariableText::SetText(field->GetValue());
    // ScrollToLine keeps its target within the number of lines, and that number is right only
    // after a layout. The second call does nothing if scrolling has already laid the text out.
    Layout();
    ScrollToLine(firstLine);
    Layout();
    InvalidateAppearance();
}

void TextWidgetAnnotation::BuildTextAppearance(XObjectForm& form) {
    if (!IsDefaultAppearanceResolved())
        ResolveDefaultAppearance(form.GetResources().get());
    const std::shared_ptr<FormField> field = GetFormField();
    TextState state = TextStateForBuilding(field != nullptr ? field->GetValue() : std::u16string(),
                                           form.GetResources().get());
    const Math::Rectangle box = GetRotatedBox();
    const float inset = TextInset();
    float width = box.Width();
    // The scroll bar takes 12 units, but at most two thirds of the width: a box 100 wide keeps 88,
    // one 15 wide keeps 5.
    if (IsOverflowing())
        width -= std::min(kScrollBarWidth, width / 1.5f);
    const Math::Rectangle text = TextRectangle(width, box.Height(), inset);
    const bool multiline = HasFlag(kMultiline);
    // Size 0 asks for an automatic size. A single line in a text area 17 high gets about 12.
    if (state.font.size == 0.0f)
        state.font.size = multiline ? std::max(text.Height() * kMultilineShare, kLeastMultilineSize)
                                    : text.Height() * kSingleLineSize;
    AttachTextObject(form, state, text, multiline);
    VariableText::SetPassword(HasFlag(kPassword));
    SetComb(HasFlag(kComb));
}

void TextWidgetAnnotation::DrawAppearance(DrawContext& context, bool force) {
    // Asked before Layout, which clears the dirty mark; afterwards the outdated cache would go
    // unnoticed.
    if (GetAppearance() != nullptr && IsDirty())
        InvalidateAppearance();
    Layout();
    WidgetAnnotation::DrawAppearance(context, force);
    if (!force)
        DrawCaretAndSelection(context);
}

uint32_t TextWidgetAnnotation::SetText(const std::u16string& text) {
    if (text == GetText())
        return GetLength();
    // Text needs a text object to be laid out in. UpdateAppearance attaches one and fills it with
    // the field's value, which the SetText below then replaces.
    if (!text.empty() && GetBoundTextObject() == nullptr)
        UpdateAppearance();
    const uint32_t length = VariableText::SetText(text);
    InvalidateAppearance();
    SetModified(true);
    return length;
}

}  // namespace Core
