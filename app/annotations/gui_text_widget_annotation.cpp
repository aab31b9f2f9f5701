/*
 * Lets the user edit a text form field in place and change its properties in the pane. Text,
 * caret, selection and layout live in the engine's text widget, reached through Text(); the
 * handlers here turn keys, pointer events and clipboard commands into calls on it. Typing,
 * deleting and pasting ask Keystroke first, and the result stays in the widget until OnBlur or
 * SetValue commits it to the field. After an edit the cached appearance is dropped and
 * UpdateLayout fits the scroll bar, which is shown only while the text overflows.
 */
#include "app/annotations/gui_text_widget_annotation.h"

#include <wx/defs.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>

#include "app/panes/properties/properties.h"
#include "app/panes/properties/weak_owner_binding.h"
#include "app/view/document_views/base_document_view.h"
#include "app/view/document_views/clipboard_exchange.h"
#include "common/localization/localization.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/document.h"
#include "engine/fonts/font_resource.h"
#include "engine/forms/form_field.h"
#include "engine/forms/text_form_field.h"
#include "engine/forms/text_widget_annotation.h"
#include "engine/render/graphics/surface.h"

namespace {

// Returned by pointer handlers that chose no cursor, and compared with the scroll bar's answer to
// learn whether the bar took the event.
constexpr int32_t kNotHandled = -1;
constexpr int32_t kScrollBarCursor = 7;
constexpr int32_t kAbsentFontCode = 87;
constexpr char16_t kCarriageReturn = 13;
constexpr char16_t kLineFeed = 10;
// Category titles and row texts.
constexpr uint32_t kAppearanceText = 6820;
constexpr uint32_t kValueText = 60427;
constexpr uint32_t kMultilineText = 6812;
constexpr uint32_t kPasswordText = 6869;
constexpr uint32_t kAlignmentText = 6813;
// The first of three consecutive text ids. GetAlignmentList adds the alignment key to it, so 6833,
// 6834 and 6835 must stay in the order of the keys 0, 1 and 2.
constexpr uint32_t kLeftText = 6833;
constexpr uint32_t kLengthLimitText = 6870;
constexpr uint32_t kDefaultValueText = 6819;

bool IsLineBreak(char16_t c) {
    return c == kCarriageReturn || c == kLineFeed;
}

// Every line break (CR LF, CR or LF) as CR LF, as other programs expect pasted lines.
std::u16string WithDesktopLineBreaks(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == kCarriageReturn) {
            out += u"\r\n";
            // Skips the LF of a pair so that it does not count as a second break: CR LF gives one
            // break, while LF CR gives two.
            if (i + 1 < text.size() && text[i + 1] == kLineFeed)
                ++i;
        } else if (text[i] == kLineFeed) {
            out += u"\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

GUITextWidgetAnnotation::GUITextWidgetAnnotation(std::shared_ptr<Core::WidgetAnnotation> widget,
                                                 Core::Page* page,
                                                 std::shared_ptr<PageView> pageView,
                                                 BaseDocumentView* view)
    : GUIWidgetAnnotation(std::move(widget), page, std::move(pageView), view), scrollBar_(*this) {
    // The view blinks the caret of the focused field; the engine draws the selection only.
    if (Core::TextWidgetAnnotation* text = Text())
        text->SetCaretDrawn(false);
}

GUITextWidgetAnnotation::~GUITextWidgetAnnotation() = default;

// Null when the widget is missing or of another type, so callers test the result. The raw pointer
// shares no ownership and must not outlive the widget.
Core::TextWidgetAnnotation* GUITextWidgetAnnotation::Text() const {
    return dynamic_cast<Core::TextWidgetAnnotation*>(GetWidget().get());
}

bool GUITextWidgetAnnotation::IsPasswordField(const Core::FormField* field) {
    return field != nullptr && (field->GetFlags() & kPasswordFlag) != 0;
}

bool GUITextWidgetAnnotation::IsPassword() const {
    const std::shared_ptr<Core::WidgetAnnotation>& widget = GetWidget();
    return widget != nullptr && IsPasswordField(widget->GetFormField().get());
}

// False without a field, so such a widget counts as single-line and as no password.
bool GUITextWidgetAnnotation::HasFieldFlag(int32_t flag) const {
    const std::shared_ptr<Core::FormField> field = GetFormField();
    return field != nullptr && (field->GetFlags() & static_cast<uint32_t>(flag)) != 0;
}

void GUITextWidgetAnnotation::DropAppearanceCache() {
    if (Core::TextWidgetAnnotation* text = Text())
        text->InvalidateAppearance();
}

// Call this once the text, caret or selection has changed: both steps read the overflow state, and
// the second also reads line counts and the first visible line.
void GUITextWidgetAnnotation::RefreshAfterEdit() {
    UpdateScrollBar();
    UpdateLayout();
}

// ---- Typing and editing keys ----------------------------------------------------------------

void GUITextWidgetAnnotation::CheckEncodable(const std::u16string& text,
                                             const char* function) const {
    // Throws at the first character the font cannot encode. Callers run this before they touch the
    // text, so a refused character leaves it unchanged. Without a font nothing is checked.
    Core::TextWidgetAnnotation* widget = Text();
    if (widget == nullptr || widget->GetFont() == nullptr)
        return;
    for (const char16_t c : text) {
        // Line breaks are exempt because they divide lines and need no glyph.
        if (!IsLineBreak(c) && !widget->GetFont()->CanEncode(c))
            throw Core::AbsentProperSystemFontException(
                kAbsentFontCode,
                Core::FormatExceptionMessage("GUITextWidgetAnnotation", function, __LINE__, ""));
    }
}

void GUITextWidgetAnnotation::OnChar(char16_t character) {
    GUIWidgetAnnotation::OnChar(character);
    Core::TextWidgetAnnotation* text = Text();
    // With Ctrl held the key is a command, such as the Ctrl+A that OnKeyDown handles, and must not
    // be typed as well.
    if (text == nullptr || IsKeyDown(WXK_CONTROL))
        return;
    // Enter arrives as CR and is stored as LF, but only in a multiline field; a single-line field
    // inserts nothing for it.
    if (character == kCarriageReturn) {
        if (!HasFieldFlag(kMultilineFlag))
            return;
        character = kLineFeed;
    } else if (character < u' ') {
        // Other control characters, such as Backspace (8) and Tab (9), type nothing here. Deleting
        // is done by OnKeyDown.
        return;
    }
    std::u16string change(1, character);
    CheckEncodable(change, "GUITextWidgetAnnotation::OnChar");
    // Asked after the font check, so a character that cannot be shown throws before Keystroke
    // runs. What gets inserted is the string as it stands after this call.
    if (Keystroke(change, false)) {
        text->InsertText(change);
        DropAppearanceCache();
    }
    RefreshAfterEdit();
}

void GUITextWidgetAnnotation::OnKeyDown(int32_t key) {
    GUIWidgetAnnotation::OnKeyDown(key);
    Core::TextWidgetAnnotation* text = Text();
    if (text == nullptr)
        return;
    // Shift is handed to each movement as its extend argument. Ctrl turns Home and End from the
    // line to the whole text.
    const bool extend = IsKeyDown(WXK_SHIFT);
    const bool ctrl = IsKeyDown(WXK_CONTROL);
    switch (key) {
        case kBackKey: {
            // An empty change stands for a deletion: Keystroke is asked to accept that nothing is
            // inserted.
            std::u16string change;
            if (Keystroke(change, false))
                text->Delete(true);
            break;
        }
        case kDeleteKey: {
            std::u16string change;
            if (Keystroke(change, false)) {
                // The argument tells the two keys apart: true for Backspace, false for Delete.
                text->Delete(false);
                text->Layout();
            }
            break;
        }
        case kLeftKey:
            text->MoveLeft(extend);
            break;
        case kRightKey:
            text->MoveRight(extend);
            break;
        case kUpKey:
            text->MoveLineUp(extend);
            break;
        case kDownKey:
            text->MoveLineDown(extend);
            break;
        case kHomeKey:
            if (ctrl)
                text->MoveToStart(extend);
            else
                text->MoveToLineStart(extend);
            break;
        case kEndKey:
            if (ctrl)
                text->MoveToEnd(extend);
            else
                text->MoveToLineEnd(extend);
            break;
        case kAKey:
            if (ctrl)
                text->SelectAll();
            break;
        default:
            break;
    }
    // Needed after a mere movement too, because the engine draws the selection and a movement can
    // change it.
    DropAppearanceCache();
    RefreshAfterEdit();
}

bool GUITextWidgetAnnotation::HasSelection() const {
    const Core::TextWidgetAnnotation* text = Text();
    // Caret and anchor are the two ends of the selection, so equal positions mean that nothing is
    // selected.
    return text != nullptr && text->GetCaret() != text->GetAnchor();
}

bool GUITextWidgetAnnotation::IsPointInSelection(const Math::Point& pagePoint) const {
    Core::TextWidgetAnnotation* text = Text();
    return text != nullptr && text->IsPointInSelection(pagePoint);
}

// ---- Pointer --------------------------------------------------------------------------------

int32_t GUITextWidgetAnnotation::OnMouseEnter(const Math::Point& pagePoint) {
    GUIWidgetAnnotation::OnMouseEnter(pagePoint);
    return kTextCursor;
}

int32_t GUITextWidgetAnnotation::OnMouseExit(const Math::Point& pagePoint) {
    GUIWidgetAnnotation::OnMouseExit(pagePoint);
    return kNotHandled;
}

int32_t GUITextWidgetAnnotation::OnMouseDown(const Math::Point& pagePoint) {
    GUIWidgetAnnotation::OnMouseDown(pagePoint);
    Core::TextWidgetAnnotation* text = Text();
    if (text == nullptr)
        return kNotHandled;
    // The bar is asked first because it lies over the right side of the text box. A press it takes
    // must neither move the caret nor drop the selection.
    if (text->IsOverflowing() && scrollBar_.OnMouseDown(pagePoint) != kNotHandled)
        return kScrollBarCursor;
    if (view_ != nullptr)
        view_->ClearSelection();
    // Anchor and caret both go to the pressed point, which starts an empty selection there.
    // OnMouseMove then moves the caret alone.
    text->SetAnchorAtPoint(pagePoint);
    text->SetCaretAtPoint(pagePoint);
    RefreshAfterEdit();
    return kTextCursor;
}

int32_t GUITextWidgetAnnotation::OnMouseMove(const Math::Point& pagePoint, bool buttonDown) {
    GUIWidgetAnnotation::OnMouseMove(pagePoint, buttonDown);
    Core::TextWidgetAnnotation* text = Text();
    if (text == nullptr)
        return kNotHandled;
    // A move the bar takes ends here, so dragging the bar does not select text.
    if (text->IsOverflowing() && scrollBar_.OnMouseMove(pagePoint, buttonDown) != kNotHandled)
        return kScrollBarCursor;
    if (buttonDown) {
        // The anchor stays where the press put it: the drag selects.
        text->SetCaretAtPoint(pagePoint);
        RefreshAfterEdit();
    }
    return kTextCursor;
}

int32_t GUITextWidgetAnnotation::OnMouseUp(const Math::Point& pagePoint) {
    GUIWidgetAnnotation::OnMouseUp(pagePoint);
    const Core::TextWidgetAnnotation* text = Text();
    // The bar's release ends its drag and repeat; it never takes the release from the text.
    if (text != nullptr && text->IsOverflowing())
        scrollBar_.OnMouseUp(pagePoint);
    return kTextCursor;
}

bool GUITextWidgetAnnotation::OnMouseWheel(float delta, const Math::Point&) {
    Core::TextWidgetAnnotation* text = Text();
    // Text that fits leaves the wheel unhandled, and the caller is free to use it. An overflowing
    // field takes the wheel even for a delta of 0, which scrolls nothing.
    if (text == nullptr || !text->IsOverflowing())
        return false;
    // A negative delta goes down and a positive one up, by one line per event however large the
    // delta is.
    if (delta < 0.0f)
        scrollBar_.Scroll(ScrollBar::kLineDown);
    else if (delta > 0.0f)
        scrollBar_.Scroll(ScrollBar::kLineUp);
    return true;
}

void GUITextWidgetAnnotation::ScrollTo(int32_t line) {
    Core::TextWidgetAnnotation* text = Text();
    if (text == nullptr)
        return;
    // The clamp has to come before the cast: -1 would otherwise turn into 4294967295.
    text->ScrollToLine(static_cast<uint32_t>(std::max(line, 0)));
    DropAppearanceCache();
    if (view_ != nullptr)
        view_->Invalidate();
}

// ---- Focus and commit -----------------------------------------------------------------------

void GUITextWidgetAnnotation::OnFocus() {
    GUIWidgetAnnotation::OnFocus();
    Core::TextWidgetAnnotation* text = Text();
    const std::shared_ptr<Core::FormField> field = GetFormField();
    if (text == nullptr || field == nullptr)
        return;
    // Editing starts from the field's stored value, not from the text Format made of it. A field
    // shown as 1,234.00 may hold 1234, and that is what the user gets to edit. The pending mark is
    // cleared because formatting is not wanted while the field has the focus.
    text->SetFormatPending(false);
    text->SetText(field->GetValue());
    text->UpdateAppearance();
    RefreshAfterEdit();
}

void GUITextWidgetAnnotation::OnBlur() {
    GUIWidgetAnnotation::OnBlur();
    HideScrollBar();
    if (Core::TextWidgetAnnotation* text = Text())
        text->CollapseSelection();
    // Here the text typed since the focus came reaches the field. Until then it exists in the
    // engine widget only.
    CommitValue();
}

void GUITextWidgetAnnotation::CommitValue() {
    Core::TextWidgetAnnotation* text = Text();
    if (text == nullptr)
        return;
    // Only a successful commit empties the widget's own undo and redo steps. If they stayed,
    // single keystrokes from before the commit could be undone on top of a value that the
    // document's history already covers.
    if (CommitText(text->GetText())) {
        // The field's change is one step of the document's history now.
        text->ClearUndo();
        text->ClearRedo();
    }
}

// ---- Layout, caret, drawing -----------------------------------------------------------------

int32_t GUITextWidgetAnnotation::GetLineCount() const {
    const Core::TextWidgetAnnotation* text = Text();
    return text != nullptr ? text->GetLineCount() : 0;
}

void GUITextWidgetAnnotation::UpdateScrollBar() {
    const Core::TextWidgetAnnotation* text = Text();
    scrollBar_.SetVisible(text != nullptr && text->IsOverflowing());
}

void GUITextWidgetAnnotation::HideScrollBar() {
    const Core::TextWidgetAnnotation* text = Text();
    // Text that fits needs no action, as UpdateScrollBar and UpdateLayout have hidden its bar
    // already.
    if (text != nullptr && text->IsOverflowing())
        scrollBar_.SetVisible(false);
}

// Places the bar along the right edge inside the border, measured in the upright frame, and then
// carries the rectangle over with the widget's matrix. A rotated field thus keeps the bar at the
// right of its text as it is read.
void GUITextWidgetAnnotation::UpdateLayout() {
    Core::TextWidgetAnnotation* text = Text();
    if (text == nullptr || !text->IsOverflowing()) {
        scrollBar_.SetVisible(false);
        return;
    }
    // In the widget's own upright frame: the box the rotation turns Rect into.
    const Math::Rectangle box = text->GetRotatedBox();
    const float border = text->GetEffectiveBorderWidth();
    // A box smaller than its two borders has no inner area, and the deflated rectangle would have
    // crossed edges. The bar then gets no width.
    const bool tooSmall = box.Height() < 2.0f * border || box.Width() < 2.0f * border;
    Math::Rectangle inner = box;
    inner.Normalize();
    inner.Deflate(border);
    // At most two thirds of the inner width, so that a narrow field keeps room for text: an inner
    // width of 9 allows a bar of 6 at most.
    float width = std::min(kScrollBarWidth, inner.Width() * 2.0f / 3.0f);
    if (tooSmall)
        width = 0.0f;
    Math::Rectangle bar = inner;
    bar.left = bar.right - width;
    text->GetWidgetMatrix().TransformRectangle(bar);
    // A rotation can exchange the edges, so they are put in order again before the bar receives
    // them.
    bar.Normalize();
    scrollBar_.SetRect(bar, static_cast<float>(text->GetRotation()));
    // Laying out comes before the counts are read, so that the range and position belong to the
    // present text.
    text->Layout();
    // The upper end is the last line that may stand at the top: 10 lines of which 4 are visible
    // give a range of 0 to 6.
    scrollBar_.SetRange(0, text->GetLineCount() - text->GetVisibleLineCount());
    scrollBar_.SetPosition(static_cast<int32_t>(text->GetFirstLine()));
    scrollBar_.SetVisible(true);
}

Math::Segment GUITextWidgetAnnotation::GetCaretSegment() const {
    const Core::TextWidgetAnnotation* text = Text();
    if (!IsVisible() || text == nullptr)
        return GUIWidgetAnnotation::GetCaretSegment();
    Math::Rectangle caret = text->GetCaretRect();
    caret.Normalize();
    Math::Rectangle inner = text->GetRect();
    inner.Normalize();
    inner.Deflate(text->GetEffectiveBorderWidth());
    // A zero-width caret is no area: clip its sides one by one.
    caret.left = std::clamp(caret.left, inner.left, std::max(inner.left, inner.right));
    // The upper bound is never below the lower one, as std::clamp requires. A box thinner than its
    // borders would break that after Deflate; its caret then collapses onto one edge.
    caret.right = std::clamp(caret.right, inner.left, std::max(inner.left, inner.right));
    caret.bottom = std::clamp(caret.bottom, inner.bottom, std::max(inner.bottom, inner.top));
    caret.top = std::clamp(caret.top, inner.bottom, std::max(inner.bottom, inner.top));
    // The segment is the diagonal of the caret's box. With no width, left equals right and the
    // diagonal is the upright caret line itself.
    return {Math::Point(caret.left, caret.top), Math::Point(caret.right, caret.bottom)};
}

void GUITextWidgetAnnotation::DrawWidget(Graphics::Surface& surface) {
    Core::TextWidgetAnnotation* text = Text();
    if (GetWidget() == nullptr)
        return;
    const bool editMode = view_ != nullptr && view_->IsEditMode();
    // A hidden widget is drawn in edit mode only.
    if (!editMode && !GetWidget()->IsVisible())
        return;
    // A focused field is left alone, since the user is editing the raw value that OnFocus loaded.
    if (text != nullptr && text->IsFormatPending() && !IsFocused()) {
        // A value set from outside (a script, an import, an undo) is shown as Format shows it.
        text->SetFormatPending(false);
        // The pending mark is cleared by now, so Format runs once for each outside change and not
        // at every repaint.
        const std::shared_ptr<Core::FormField> field = GetFormField();
        if (field != nullptr) {
            const std::u16string value = field->GetValue();
            const std::u16string shown = Format(value);
            // The first test passes over values that Format leaves as they are, the second saves a
            // layout when the widget shows the right text already. Only the widget's text is
            // replaced; the field keeps its raw value.
            if (shown != value && shown != text->GetText()) {
                text->SetText(shown);
                text->Layout();
            }
        }
    }
    GUIWidgetAnnotation::DrawWidget(surface);
    // Drawn after the widget so that the bar lies on top of the text.
    scrollBar_.Draw(surface);
}

// ---- Clipboard and undo ---------------------------------------------------------------------

bool GUITextWidgetAnnotation::PutOnClipboard(const std::u16string& text) {
    return ClipboardExchange::CopyText(text, std::string());
}

std::u16string GUITextWidgetAnnotation::ReadClipboard() {
    return ClipboardExchange::GetText();
}

void GUITextWidgetAnnotation::Copy() {
    GUIWidgetAnnotation::Copy();
    const Core::TextWidgetAnnotation* text = Text();
    // A password field puts nothing on the clipboard, since the selected text would be readable
    // there.
    if (text == nullptr || IsPassword())
        return;
    const std::u16string copied = WithDesktopLineBreaks(text->GetSelectedText());
    // With nothing selected the clipboard keeps what it held.
    if (!copied.empty())
        PutOnClipboard(copied);
}

void GUITextWidgetAnnotation::Cut() {
    GUIWidgetAnnotation::Cut();
    Core::TextWidgetAnnotation* text = Text();
    // For a password field the whole command is dropped, the deletion included.
    if (text == nullptr || IsPassword())
        return;
    const std::u16string selected = text->GetSelectedText();
    if (!selected.empty()) {
        PutOnClipboard(selected);
        std::u16string change;
        // The text is on the clipboard by now and stays there if Keystroke refuses the deletion.
        if (Keystroke(change, false)) {
            text->Delete(false);
            text->Layout();
            DropAppearanceCache();
        }
    }
    RefreshAfterEdit();
}

void GUITextWidgetAnnotation::OnPaste() {
    GUIWidgetAnnotation::OnPaste();
    Core::TextWidgetAnnotation* text = Text();
    if (text == nullptr)
        return;
    std::u16string pasted = ReadClipboard();
    if (!pasted.empty()) {
        // The whole text is checked before any of it is inserted, so one character the font lacks
        // rejects the entire paste.
        CheckEncodable(pasted, "GUITextWidgetAnnotation::OnPaste");
        if (Keystroke(pasted, false)) {
            text->InsertText(pasted);
            text->Layout();
            DropAppearanceCache();
        }
    }
    RefreshAfterEdit();
}

void GUITextWidgetAnnotation::Undo() {
    GUIWidgetAnnotation::Undo();
    // The text may have another length after the step, so both the cached appearance and the
    // scroll bar are brought up to date. Redo does the same.
    DropAppearanceCache();
    RefreshAfterEdit();
}

void GUITextWidgetAnnotation::Redo() {
    GUIWidgetAnnotation::Redo();
    DropAppearanceCache();
    RefreshAfterEdit();
}

// ---- Properties -----------------------------------------------------------------------------

std::shared_ptr<Properties> GUITextWidgetAnnotation::GetProperties() {
    // The base class builds the list and its groups, and this method only adds rows to them.
    // Without a form field or a general list the base's result is returned as it is.
    std::shared_ptr<Properties> properties = GUIWidgetAnnotation::GetProperties();
    if (GetFormField() == nullptr || properties == nullptr)
        return properties;
    const std::shared_ptr<PropertyList> general = properties->FindList(0);
    if (general == nullptr)
        return properties;
    using T = GUITextWidgetAnnotation;
    // shared_from_this needs an annotation already owned by a shared_ptr, so this method must not
    // be called from the constructor or on an object on the stack.
    const WeakOwnerBinding<T> owner(std::static_pointer_cast<T>(shared_from_this()));
    const auto text = [](uint32_t id) { return Localization::LoadText(id); };
    // Groups are found by their localized title, so the text ids used here must be those the
    // groups were made with. A group that is not found just gets no rows.
    if (const std::shared_ptr<PropertyGroup> appearance =
            general->FindGroup(text(kAppearanceText))) {
        appearance->AddProperty(CreateProperty<bool>(
            text(kMultilineText), owner.Signal(&T::multilineChanged),
            owner.Getter(&T::GetMultiline), owner.Setter<bool>(&T::SetMultiline),
            owner.ReadOnly(&T::IsMultilineLocked)));
        appearance->AddProperty(CreateProperty<bool>(
            text(kPasswordText), owner.Signal(&T::passwordChanged), owner.Getter(&T::GetPassword),
            owner.Setter<bool>(&T::SetPassword), owner.ReadOnly(&T::IsPasswordLocked)));
        appearance->AddProperty(CreateProperty<EnumList>(
            text(kAlignmentText), owner.Signal(&T::alignmentChanged),
            owner.Getter(&T::GetAlignmentList), owner.Setter<EnumList>(&T::SetAlignment),
            owner.ReadOnly(&T::IsPropertyLocked)));
    }
    if (const std::shared_ptr<PropertyGroup> value = general->FindGroup(text(kValueText))) {
        // The read-only test of the three value rows is constantly false, so they stay editable
        // while the alignment row is locked.
        value->AddProperty(CreateProperty<int32_t>(
            text(kLengthLimitText), owner.Signal(&T::lengthLimitChanged),
            owner.Getter(&T::GetLengthLimit), owner.Setter<int32_t>(&T::SetLengthLimit),
            [] { return false; }));
        value->AddProperty(CreateProperty<Password>(
            text(kValueText), owner.Signal(&T::valueChanged), owner.Getter(&T::GetValue),
            owner.Setter<Password>(&T::SetValue), [] { return false; }));
        value->AddProperty(CreateProperty<Password>(
            text(kDefaultValueText), owner.Signal(&T::defaultValueChanged),
            owner.Getter(&T::GetDefaultValue), owner.Setter<Password>(&T::SetDefaultValue),
            [] { return false; }));
    }
    return properties;
}

bool GUITextWidgetAnnotation::GetMultiline() const {
    return HasFieldFlag(kMultilineFlag);
}

// Multiline and password exclude each other in the pane: each row is locked while the other's flag
// is set, so the one that is on must be turned off first.
bool GUITextWidgetAnnotation::IsMultilineLocked() const {
    return HasFieldFlag(kPasswordFlag);
}

void GUITextWidgetAnnotation::SetMultiline(bool on) {
    if (Core::TextWidgetAnnotation* text = Text())
        text->SetMultiline(on);
    MarkChanged();
    multilineChanged();
    // The password row is told as well, because its lock depends on the multiline flag.
    passwordChanged();
}

bool GUITextWidgetAnnotation::IsPasswordLocked() const {
    return HasFieldFlag(kMultilineFlag);
}

void GUITextWidgetAnnotation::SetPassword(bool on) {
    if (Core::TextWidgetAnnotation* text = Text())
        text->SetPassword(on);
    MarkChanged();
    passwordChanged();
    multilineChanged();
    // Both value rows carry the password flag along with their text, so they have to be read again
    // when it changes.
    valueChanged();
    defaultValueChanged();
}

EnumList GUITextWidgetAnnotation::GetAlignmentList() const {
    EnumList list;
    for (int32_t key = 0; key < 3; ++key)
        list.choices.emplace(key, Localization::LoadText(kLeftText + static_cast<uint32_t>(key)));
    const Core::TextWidgetAnnotation* text = Text();
    // Without a text widget the value is -1, which matches none of the three choices.
    list.value = text != nullptr ? text->GetAlignment() : -1;
    return list;
}

void GUITextWidgetAnnotation::SetAlignment(EnumList choice) {
    Core::TextWidgetAnnotation* text = Text();
    // Keys outside 0 to 2 are ignored, among them the -1 that GetAlignmentList gives for a missing
    // widget.
    if (text == nullptr || choice.value < 0 || choice.value > 2)
        return;
    text->SetAlignment(choice.value);
    MarkChanged();
    alignmentChanged();
}

int32_t GUITextWidgetAnnotation::GetLengthLimit() const {
    const Core::TextWidgetAnnotation* text = Text();
    if (text == nullptr)
        return 0;
    const uint32_t limit = text->GetMaxLen();
    // The engine's mark for no limit is shown as 0 in the pane.
    return limit == Core::VariableText::kNoLimit ? 0 : static_cast<int32_t>(limit);
}

void GUITextWidgetAnnotation::SetLengthLimit(int32_t limit) {
    Core::TextWidgetAnnotation* text = Text();
    if (text == nullptr)
        return;
    // A negative limit becomes 0 before the cast, which would otherwise make a huge number of it.
    text->SetMaxLen(static_cast<uint32_t>(std::max(limit, 0)));
    DropAppearanceCache();
    MarkChanged();
    lengthLimitChanged();
}

Password GUITextWidgetAnnotation::GetValue() const {
    const Core::TextWidgetAnnotation* text = Text();
    // This is the widget's current text, which during editing may differ from the field's
    // committed value.
    return {text != nullptr ? text->GetText() : std::u16string(), IsPassword()};
}

void GUITextWidgetAnnotation::SetValue(Password value) {
    Core::TextWidgetAnnotation* text = Text();
    if (text != nullptr) {
        std::u16string change = value.text;
        if (Keystroke(change, false)) {
            text->SetText(value.text);
            CommitValue();
        }
    }
    // Fired even when Keystroke refused the value, so that the pane reads the unchanged text back
    // in place of the rejected entry.
    valueChanged();
}

Password GUITextWidgetAnnotation::GetDefaultValue() const {
    const Core::TextWidgetAnnotation* text = Text();
    return {text != nullptr ? text->GetDefaultValue() : std::u16string(), IsPassword()};
}

void GUITextWidgetAnnotation::SetDefaultValue(Password value) {
    Core::TextWidgetAnnotation* text = Text();
    if (text == nullptr)
        return;
    text->SetDefaultValue(value.text);
    // Sets the document's modified flag directly and leaves the shown text alone. Without a view
    // or document the default value is still stored.
    if (view_ != nullptr)
        if (Core::Document* document = view_->GetEngineDocument())
            document->SetModified();
    defaultValueChanged();
}
