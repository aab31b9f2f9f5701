/*
 * Runs the on-screen side of a choice form field, either a combo box with a drop-down list or a
 * plain list box. Pointer, key and clipboard input changes the engine widget first, and changes of
 * its text are put to the keystroke hook through Offer; the form field receives a new value only
 * in CommitValue, reached on blur or from SetText. A combo box keeps a second engine widget in
 * dropDown_, a copy of the box that serves as its list, rebuilt by UpdateDropDown after changes of
 * items, font or place. open_ tells whether that list is showing, and one scroll bar serves
 * whichever list GetScrolledList returns. Work on the drop-down goes through WithoutCombo, because
 * box and list depend on the same field flags.
 */
#include "app/annotations/gui_choice_widget_annotation.h"

#include <wx/defs.h>

#include <algorithm>
#include <cmath>

#include "app/commands/actions/action_registry.h"
#include "app/panes/properties/properties.h"
#include "app/panes/properties/weak_owner_binding.h"
#include "app/view/document_views/base_document_view.h"
#include "app/view/document_views/clipboard_exchange.h"
#include "common/localization/localization.h"
#include "engine/base/geometry/matrix.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/document.h"
#include "engine/edit/actions/form_field_actions.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/fonts/font_resource.h"
#include "engine/forms/border_style.h"
#include "engine/forms/choice_form_field.h"
#include "engine/forms/choice_widget_annotation.h"
#include "engine/page/elements/draw_context.h"
#include "engine/render/colour/color.h"

namespace {

constexpr uint32_t kSaveCommand = 57603;
// These ids are turned into captions by LoadText. kAppearanceText and kValueText also act as
// lookup keys in GetProperties, which finds a group by its caption, and kValueText heads the
// second column of the value list.
constexpr uint32_t kAppearanceText = 6820;
constexpr uint32_t kValueText = 60427;
constexpr uint32_t kAlignmentText = 6813;
constexpr uint32_t kEditableText = 6817;
constexpr uint32_t kDefaultValueText = 6819;
constexpr uint32_t kValueListText = 6855;
constexpr uint32_t kNameColumnText = 201;
constexpr float kMaxBarWidth = 12.0f;

// Virtual-key codes.
constexpr int32_t kBack = 8;
constexpr int32_t kEnd = 35;
constexpr int32_t kHome = 36;
constexpr int32_t kLeft = 37;
constexpr int32_t kUp = 38;
constexpr int32_t kRight = 39;
constexpr int32_t kDown = 40;
constexpr int32_t kDelete = 46;
constexpr int32_t kLetterA = 65;

// Line breaks skip the font check in CheckEncodable, and a carriage return is the one character
// below space that OnChar lets through.
constexpr char16_t kCarriageReturn = 13;
constexpr char16_t kLineFeed = 10;

// One pair of hooks is shared by all choice widgets of the process. The static is created on first
// use, so there is no dependence on initialisation order.
GUIChoiceWidgetAnnotation::ClipboardAccess& CurrentClipboard() {
    static GUIChoiceWidgetAnnotation::ClipboardAccess access;
    return access;
}

std::u16string ReadClipboard() {
    // The read and write hooks are tested separately, so replacing one of them leaves the other
    // direction on ClipboardExchange.
    if (CurrentClipboard().read)
        return CurrentClipboard().read();
    return ClipboardExchange::GetText();
}

void WriteClipboard(const std::u16string& text) {
    if (CurrentClipboard().write)
        CurrentClipboard().write(text);
    else
        ClipboardExchange::CopyText(text, std::string());
}

// Cuts at the first carriage return or line feed, so "Name\nHint" gives "Name"; a text without a
// break comes back whole.
std::u16string FirstLine(std::u16string text) {
    const size_t end = text.find_first_of(u"\r\n");
    if (end != std::u16string::npos)
        text.erase(end);
    return text;
}

// The lower-left corner the engine turns a widget about.
Math::Point FirstCorner(const Math::Rectangle& rect) {
    // Both axes take the minimum because edges may arrive swapped: left 100, top 20, right 40,
    // bottom 50 gives the corner (40, 20).
    return Math::Point(std::min(rect.left, rect.right), std::min(rect.top, rect.bottom));
}

// Page coordinates grow upwards, so top becomes the larger y. Rectangles turned by a matrix, and
// the drop-down's own with its top below its bottom, can have swapped edges, which is why they
// pass through here before sizes are taken or points are tested.
Math::Rectangle Normalized(Math::Rectangle rect) {
    return Math::Rectangle(std::min(rect.left, rect.right), std::max(rect.top, rect.bottom),
                           std::max(rect.left, rect.right), std::min(rect.top, rect.bottom));
}

}  // namespace

// Takes effect for widgets that already exist as well, since the hooks are looked up at each copy
// or paste. An empty read or write member selects ClipboardExchange for that direction.
void GUIChoiceWidgetAnnotation::SetClipboardAccess(ClipboardAccess access) {
    CurrentClipboard() = std::move(access);
}

GUIChoiceWidgetAnnotation::GUIChoiceWidgetAnnotation(std::shared_ptr<Core::WidgetAnnotation> widget,
                                                     Core::Page* page,
                                                     std::shared_ptr<PageView> pageView,
                                                     BaseDocumentView* view)
    : GUIWidgetAnnotation(std::move(widget), page, std::move(pageView), view), scrollBar_(*this) {
    // A combo box has its list from the start, while for a list box dropDown_ stays null;
    // GetScrolledList and UpdateLayout use that null to tell the two apart.
    UpdateDropDown();
}

// Listeners of the signals that GetProperties hands out are cut off before the members are
// destroyed.
GUIChoiceWidgetAnnotation::~GUIChoiceWidgetAnnotation() {
    valueListChanged.disconnect_all_slots();
    defaultValueChanged.disconnect_all_slots();
    editableChanged.disconnect_all_slots();
    alignmentChanged.disconnect_all_slots();
}

// Gives null when the wrapped widget is of another kind, so public entry points test the result.
// EditKey, ListKey, SelectByKey, MoveDropDown and CheckEncodable use it untested and rely on their
// callers having done so. The pointer is borrowed from the shared widget and must not be deleted.
Core::ChoiceWidgetAnnotation* GUIChoiceWidgetAnnotation::GetChoice() const {
    return dynamic_cast<Core::ChoiceWidgetAnnotation*>(GetWidget().get());
}

std::shared_ptr<Core::ChoiceFormField> GUIChoiceWidgetAnnotation::GetChoiceField() const {
    return std::dynamic_pointer_cast<Core::ChoiceFormField>(GetFormField());
}

// Reads the flags afresh at each call, so the answer is false for a combo box while WithoutCombo
// runs its work. Decide on the kind of field before entering WithoutCombo, not inside the lambda.
bool GUIChoiceWidgetAnnotation::IsCombo() const {
    const std::shared_ptr<Core::FormField> field = GetFormField();
    return field != nullptr && (field->GetFlags() & kComboFlag) != 0;
}

// The edit flag counts only together with the combo flag: a list box that carries it is still not
// editable.
bool GUIChoiceWidgetAnnotation::IsEditable() const {
    const std::shared_ptr<Core::FormField> field = GetFormField();
    return field != nullptr && (field->GetFlags() & kComboFlag) != 0 &&
           (field->GetFlags() & kEditFlag) != 0;
}

// For a combo box this is the drop-down even while it is closed, so callers that care about
// visibility must check open_ as well.
Core::ChoiceWidgetAnnotation* GUIChoiceWidgetAnnotation::GetScrolledList() const {
    return dropDown_ != nullptr ? dropDown_.get() : GetChoice();
}

// Runs the work with the combo flag taken off the field, so that the engine treats the drop-down
// copy as a list instead of a second box. The flag belongs to the field, hence every widget of it
// is affected until the work ends, and the work should be short and touch only the list.
void GUIChoiceWidgetAnnotation::WithoutCombo(const std::function<void()>& work) const {
    const std::shared_ptr<Core::FormField> field = GetFormField();
    if (field == nullptr) {
        work();
        return;
    }
    const int32_t flags = field->GetFlags();
    // Read before SetFlags, so that the state put back at the end is the one from before the flag
    // was touched.
    const bool changed = field->IsChanged();
    field->SetFlags(flags & ~kComboFlag);
    try {
        work();
    } catch (...) {
        // Without this path an exception from the work, such as a failing layout, would leave the
        // field a list box for good.
        field->SetFlags(flags);
        field->MarkChanged(changed);
        throw;
    }
    field->SetFlags(flags);
    // Working on the list is no change of the field; a change made before is kept for saving.
    field->MarkChanged(changed);
}

bool GUIChoiceWidgetAnnotation::NeedsScrollBar() const {
    Core::ChoiceWidgetAnnotation* list = GetScrolledList();
    // As the list's last layout found: the flags are not asked.
    return list != nullptr && list->HasScrollBar();
}

std::u16string GUIChoiceWidgetAnnotation::ValueText(const Core::ChoiceWidgetAnnotation& list) {
    return list.GetDisplayedText();
}

// The false marks a change still under way; CommitValue passes true for the final one. The text
// goes by reference, so Keystroke may replace it, and callers that insert or set it use what it
// holds after the call.
bool GUIChoiceWidgetAnnotation::Offer(std::u16string& text) {
    return Keystroke(text, false);
}

void GUIChoiceWidgetAnnotation::Repaint() const {
    if (view_ != nullptr)
        view_->Invalidate();
}

// ---- Drop-down list and layout ------------------------------------------------------------

void GUIChoiceWidgetAnnotation::UpdateDropDown() {
    // The list is made anew from the box each time, so a highlight or scroll position reached on
    // the old list by hovering or scrolling is not carried over. Pointers taken from dropDown_
    // before this call must not be used after it.
    Core::ChoiceWidgetAnnotation* box = GetChoice();
    if (box == nullptr)
        return;
    if (IsCombo()) {
        auto list = std::make_shared<Core::ChoiceWidgetAnnotation>(*box);
        const float angle = static_cast<float>(box->GetRotation());
        Math::Matrix turn;
        // Turns the box back to upright about its lower-left corner, so the list can be placed
        // with plain left and bottom arithmetic; the inverse of the same matrix later carries the
        // place back to the rotated page position.
        turn.RotateAt(-angle, FirstCorner(box->GetRect()), false);
        Math::Rectangle frame = box->GetRect();
        turn.TransformRectangle(frame);
        frame = Normalized(frame);
        WithoutCombo([&] {
            // The border is set before the inset below is worked out, because the inset is read
            // from the list's effective border width.
            list->SetBorderWidth(1.0f);
            list->SetBorderColor(box->GetBorderColor() != nullptr ? box->GetBorderColor()
                                                                  : Core::Color::MakeGray(0.0f));
            // The inset is the border plus one unit, and one more for beveled and inset styles.
            // With an effective border of 1 that is 2 or 3, so for a box whose bottom lies at 100
            // the list's top edge starts at 96 or 94.
            float inset = list->GetEffectiveBorderWidth() + 1.0f;
            const int32_t style = list->GetBorderStyleCode();
            if (style == Core::BorderStyle::Beveled || style == Core::BorderStyle::Inset)
                inset += 1.0f;
            // Its top below its bottom: the engine hangs the list below the box, as high as
            // its items.
            Math::Rectangle place(frame.left, frame.bottom - 2.0f * inset, frame.right,
                                  frame.bottom);
            turn.GetInverted().TransformRectangle(place);
            list->SetRotation(box->GetRotation());
            list->SetRect(place);
            if (box->GetFont() != nullptr)
                list->SetFont(box->GetFont());
            // An open list covers page content, so a box without a background gets a white list;
            // the box itself stays without one.
            if (box->GetBackgroundColor() == nullptr)
                list->SetBackgroundColor(Core::Color::MakeGray(1.0f));
            // Comes last, after border, rotation, rectangle, font and background, so that the
            // appearance is built from all of them.
            list->UpdateAppearance();
        });
        // Stored only once the setup has succeeded: if it throws, the former list stays in place.
        dropDown_ = std::move(list);
    } else {
        dropDown_.reset();
    }
    if (NeedsScrollBar()) {
        Core::ChoiceWidgetAnnotation* scrolled = GetScrolledList();
        // The range ends at the highest top index that still fills the list: 10 options with 4
        // visible rows give 0 to 6. Only range and position are set here; UpdateLayout gives the
        // bar its place.
        scrollBar_.SetRange(0, scrolled->GetOptionCount() - scrolled->GetVisibleRowCount());
        scrollBar_.SetPosition(scrolled->GetTopIndex());
    }
}

void GUIChoiceWidgetAnnotation::UpdateLayout() {
    // Puts the scroll bar along the right inner edge of the list and matches it to the list's
    // scroll state. Call it after anything that may move the list, change its top index or open
    // and close it.
    Core::ChoiceWidgetAnnotation* list = GetScrolledList();
    if (list == nullptr || !NeedsScrollBar()) {
        scrollBar_.SetVisible(false);
        return;
    }
    const float angle = static_cast<float>(list->GetRotation());
    const float border = list->GetEffectiveBorderWidth();
    Math::Matrix turn;
    // The same turning as in UpdateDropDown, but about the corner of the list being scrolled,
    // which for a combo box differs from the corner of the box.
    turn.RotateAt(-angle, FirstCorner(list->GetRect()), false);
    Math::Rectangle frame = list->GetRect();
    turn.TransformRectangle(frame);
    frame = Normalized(frame);
    // Tested on the frame before it is deflated. A height of 3 with a border of 2 would deflate to
    // -1, and Normalized would turn that into a believable 1, hiding that there is no room.
    const bool tooSmall = frame.Height() < 2.0f * border || frame.Width() < 2.0f * border;
    Math::Rectangle inner = frame;
    inner.Deflate(border);
    inner = Normalized(inner);
    // The bar takes at most two thirds of the inner width, so that some of each item stays
    // visible: a width of 9 gives a bar of 6, and from 18 upwards the limit of 12 applies.
    const float width = tooSmall ? 0.0f : std::min(kMaxBarWidth, inner.Width() / 1.5f);
    Math::Rectangle bar(inner.right - width, inner.top, inner.right, inner.bottom);
    turn.GetInverted().TransformRectangle(bar);
    scrollBar_.SetRect(Normalized(bar), angle);
    scrollBar_.SetRange(0, list->GetOptionCount() - list->GetVisibleRowCount());
    scrollBar_.SetPosition(list->GetTopIndex());
    // A list box shows its bar whenever it needs one, a combo box only while its list is open.
    scrollBar_.SetVisible(dropDown_ == nullptr || open_);
}

void GUIChoiceWidgetAnnotation::ShowScrollBarIfNeeded() {
    // Does not ask whether a drop-down is open; the callers do. OnMouseDown calls it only after
    // opening, and OnFocus only for a list box.
    scrollBar_.SetVisible(NeedsScrollBar());
}

void GUIChoiceWidgetAnnotation::HideScrollBar() {
    if (NeedsScrollBar())
        scrollBar_.SetVisible(false);
}

int32_t GUIChoiceWidgetAnnotation::GetLineCount() const {
    const std::shared_ptr<Core::ChoiceFormField> field = GetChoiceField();
    return field != nullptr ? field->GetOptionCount() : 0;
}

bool GUIChoiceWidgetAnnotation::HitTest(const Math::Point& pagePoint) const {
    if (GUIWidgetAnnotation::HitTest(pagePoint))
        return true;
    // The open list hangs outside the box, so its area has to count as part of the widget for the
    // pointer to reach its items.
    return open_ && dropDown_ != nullptr && Normalized(dropDown_->GetRect()).Contains(pagePoint);
}

void GUIChoiceWidgetAnnotation::SetRect(const Math::Rectangle& rect) {
    GUIWidgetAnnotation::SetRect(rect);
    if (Core::ChoiceWidgetAnnotation* choice = GetChoice()) {
        if (IsCombo()) {
            HideScrollBar();
        } else {
            // The items from the top on fill the list again.
            const int32_t count = choice->GetOptionCount();
            const int32_t shown = choice->GetVisibleRowCount();
            // With 10 options, 6 visible rows and top index 7, the sum 13 exceeds 10 and the top
            // index drops to 4. If all options fit, the maximum keeps it at 0 instead of going
            // negative.
            if (choice->GetTopIndex() + shown > count)
                choice->SetTopIndex(std::max(0, count - shown));
        }
    }
    // Runs after the base class has stored the new rectangle, since the drop-down is placed from
    // the box's present position.
    UpdateDropDown();
}

void GUIChoiceWidgetAnnotation::ScrollTo(int32_t index) {
    Core::ChoiceWidgetAnnotation* list = GetScrolledList();
    if (list == nullptr)
        return;
    // Only the drop-down copy needs the combo flag out of the way while its top index changes; a
    // list box has no such flag to remove.
    if (list == dropDown_.get())
        WithoutCombo([&] { list->SetTopIndex(index); });
    else
        list->SetTopIndex(index);
    Repaint();
}

// The base class changes the box first and the list is then rebuilt, because it takes its font
// from the box. The same order holds for size and colour below.
void GUIChoiceWidgetAnnotation::SetFont(const std::string& family, int32_t style) {
    GUIWidgetAnnotation::SetFont(family, style);
    UpdateDropDown();
}

void GUIChoiceWidgetAnnotation::SetFontSize(int32_t size) {
    GUIWidgetAnnotation::SetFontSize(size);
    UpdateDropDown();
}

void GUIChoiceWidgetAnnotation::SetFontColor(uint32_t color) {
    GUIWidgetAnnotation::SetFontColor(color);
    UpdateDropDown();
}

// ---- Pointer ------------------------------------------------------------------------------

int32_t GUIChoiceWidgetAnnotation::GetCursorKind(const Math::Point& pagePoint) const {
    Core::ChoiceWidgetAnnotation* choice = GetChoice();
    // Asks the base class's HitTest, not the one here, which also accepts the open list: over
    // items and over the button the pointer stays a hand, and only the editable text gets the text
    // cursor.
    if (choice != nullptr && IsEditable() && GUIWidgetAnnotation::HitTest(pagePoint) &&
        !choice->IsOnDropDownButton(pagePoint))
        return kTextCursor;
    return kHandCursor;
}

int32_t GUIChoiceWidgetAnnotation::OnMouseEnter(const Math::Point& pagePoint) {
    GUIWidgetAnnotation::OnMouseEnter(pagePoint);
    return GetCursorKind(pagePoint);
}

int32_t GUIChoiceWidgetAnnotation::OnMouseExit(const Math::Point& pagePoint) {
    GUIWidgetAnnotation::OnMouseExit(pagePoint);
    return -1;
}

int32_t GUIChoiceWidgetAnnotation::OnMouseDown(const Math::Point& pagePoint) {
    GUIWidgetAnnotation::OnMouseDown(pagePoint);
    Core::ChoiceWidgetAnnotation* choice = GetChoice();
    if (choice == nullptr)
        return kHandCursor;
    // The bar lies over the rows, so it is asked first; otherwise a press on it would choose the
    // item beneath. A result of -1 means that the press missed the bar.
    if (scrollBar_.IsVisible() && NeedsScrollBar() && scrollBar_.OnMouseDown(pagePoint) != -1)
        return ScrollBar::kHandled;
    if (!IsFocused()) {
        // The manager focuses the widget after the press: the field's choice is taken first,
        // so that the press chooses from it and the focus keeps what the press chose.
        TakeFieldSelection();
        pressChose_ = true;
    }
    if (IsCombo()) {
        if (open_ && dropDown_ != nullptr && Normalized(dropDown_->GetRect()).Contains(pagePoint)) {
            Core::ChoiceWidgetAnnotation* list = dropDown_.get();
            WithoutCombo([&] { list->ClickRow(pagePoint); });
            // The choice is made as a command so that the Undo below has a step to take back if
            // the keystroke hook refuses. If it accepts, SetText shows the text as the hook left
            // it.
            choice->SelectWithCommand(list->GetSelectedIndex());
            std::u16string text = ValueText(*choice);
            if (Offer(text))
                choice->SetText(text);
            else
                choice->Undo();
            if (IsEditable())
                choice->SelectAll();
            // This branch is reached only with the list open, so the toggle closes it, whether the
            // choice was accepted or refused.
            open_ = !open_;
        } else if (!IsEditable() || choice->IsOnDropDownButton(pagePoint)) {
            // Refreshes the list before it opens, so that it starts from the box's present state.
            // An editable box reaches this only through its button, any other combo box through a
            // press anywhere outside an open list.
            UpdateDropDown();
            open_ = !open_;
        } else {
            if (view_ != nullptr)
                view_->ClearSelection();
            // Anchor and caret at one point make an empty selection. A following drag moves only
            // the caret, which stretches the selection from here.
            choice->SetAnchorAtPoint(pagePoint);
            choice->SetCaretAtPoint(pagePoint);
        }
        if (open_) {
            ShowScrollBarIfNeeded();
            UpdateLayout();
        } else {
            HideScrollBar();
        }
    } else {
        // The text is offered only when ClickRow reports a change, so a press that chooses nothing
        // leaves nothing to undo.
        if (choice->ClickRow(pagePoint)) {
            std::u16string text = ValueText(*choice);
            if (!Offer(text))
                choice->Undo();
        }
        UpdateLayout();
    }
    Repaint();
    return GetCursorKind(pagePoint);
}

int32_t GUIChoiceWidgetAnnotation::OnMouseMove(const Math::Point& pagePoint, bool buttonDown) {
    GUIWidgetAnnotation::OnMouseMove(pagePoint, buttonDown);
    Core::ChoiceWidgetAnnotation* choice = GetChoice();
    if (choice == nullptr)
        return kHandCursor;
    if (scrollBar_.IsVisible() && NeedsScrollBar() &&
        scrollBar_.OnMouseMove(pagePoint, buttonDown) != -1)
        return ScrollBar::kHandled;
    if (buttonDown) {
        if (IsEditable()) {
            // Only the caret follows the drag; the anchor stays where the press put it.
            choice->SetCaretAtPoint(pagePoint);
            Repaint();
        }
    } else if (open_ && dropDown_ != nullptr &&
               Normalized(dropDown_->GetRect()).Contains(pagePoint)) {
        // The item under the pointer is highlighted.
        Core::ChoiceWidgetAnnotation* list = dropDown_.get();
        // The highlight is a selection in the list copy alone. The box and the field keep theirs
        // until a press chooses the item.
        WithoutCombo([&] { list->ClickRow(pagePoint); });
        UpdateLayout();
        Repaint();
    }
    return GetCursorKind(pagePoint);
}

int32_t GUIChoiceWidgetAnnotation::OnMouseUp(const Math::Point& pagePoint) {
    GUIWidgetAnnotation::OnMouseUp(pagePoint);
    if (GetChoice() != nullptr && NeedsScrollBar())
        scrollBar_.OnMouseUp(pagePoint);
    return GetCursorKind(pagePoint);
}

bool GUIChoiceWidgetAnnotation::OnMouseWheel(float delta, const Math::Point& pagePoint) {
    Core::ChoiceWidgetAnnotation* choice = GetChoice();
    if (choice == nullptr)
        return false;
    // The wheel is taken by a list box with its own bar, or by an open drop-down under the
    // pointer. In other cases false leaves the wheel to the caller; a closed combo box therefore
    // never scrolls.
    const bool own = dropDown_ == nullptr && choice->HasScrollBar();
    const bool list = !own && open_ && dropDown_ != nullptr && NeedsScrollBar() &&
                      Normalized(dropDown_->GetRect()).Contains(pagePoint);
    if (!own && !list)
        return false;
    if (delta < 0.0f)
        scrollBar_.Scroll(ScrollBar::kLineDown);
    else if (delta > 0.0f)
        scrollBar_.Scroll(ScrollBar::kLineUp);
    return true;
}

// ---- Focus and commit ---------------------------------------------------------------------

void GUIChoiceWidgetAnnotation::TakeFieldSelection() {
    Core::ChoiceWidgetAnnotation* choice = GetChoice();
    const std::shared_ptr<Core::ChoiceFormField> field = GetChoiceField();
    // Uses the plain setter, unlike the user's choices, which go through SelectWithCommand so that
    // they can be undone.
    if (choice != nullptr && field != nullptr)
        choice->SetSelectedIndex(field->GetSelectedIndex());
}

void GUIChoiceWidgetAnnotation::OnFocus() {
    GUIWidgetAnnotation::OnFocus();
    if (GetChoice() == nullptr)
        return;
    if (!pressChose_)
        TakeFieldSelection();
    // The flag covers a single focus: a later one without a press loads the field's choice again.
    pressChose_ = false;
    // A combo box waits until its list opens before it shows a bar.
    if (!IsCombo()) {
        ShowScrollBarIfNeeded();
        UpdateLayout();
    }
}

void GUIChoiceWidgetAnnotation::OnBlur() {
    GUIWidgetAnnotation::OnBlur();
    Core::ChoiceWidgetAnnotation* choice = GetChoice();
    if (choice == nullptr)
        return;
    HideScrollBar();
    open_ = false;
    if (IsCombo())
        choice->CollapseSelection();
    // Typed text and chosen items have lived only in the widget until now; this is where they
    // reach the field.
    CommitValue();
}

// Takes the widget's text to the field in a fixed order: final keystroke, validation, export
// value, undo record, field value, calculation, display format. A text that fails validation
// leaves the field as it was, and an unchanged value ends the work early, so moving the focus
// through a field adds no undo step.
void GUIChoiceWidgetAnnotation::CommitValue() {
    Core::ChoiceWidgetAnnotation* choice = GetChoice();
    const std::shared_ptr<Core::ChoiceFormField> field = GetChoiceField();
    if (choice == nullptr || field == nullptr)
        return;
    std::u16string change;
    Keystroke(change, true);
    std::u16string text = IsCombo() ? choice->GetText() : ValueText(*choice);
    if (!Validate(text))
        return;
    // The option that shows the text gives its export value; a text no option shows is a
    // value of its own.
    std::u16string value = text;
    // With an option shown as "Red" and exported as "R", the text "Red" stores "R", while "Mauve",
    // shown by no option, is stored as it is. If several options show the same text, the first one
    // wins.
    for (int32_t i = 0; i < field->GetOptionCount(); ++i) {
        const Core::ChoiceFormField::Option option = field->GetOption(i);
        if (option.displayText == text) {
            value = option.exportValue;
            break;
        }
    }
    const std::u16string old = field->GetValue();
    if (value == old)
        return;
    // The widget's own steps are dropped because the edit now becomes one step in the document's
    // undo history.
    choice->ClearUndo();
    choice->ClearRedo();
    // Without a view or document the value is still written, only no undo step is recorded. The
    // action needs the old value, which is why it was read before the field changes.
    Core::Document* document = view_ != nullptr ? view_->GetEngineDocument() : nullptr;
    if (document != nullptr)
        document->GetUndoHistory().Add(
            std::make_unique<Core::FormFieldChangeAction>(field, value, old, GetPageIndex()));
    field->SetValueFromWidget(value, GetWidget());
    // Runs once the field holds the new value, so that calculations work with it and not with the
    // old one.
    Calculate();
    const std::u16string shown = Format(text);
    // The formatted text goes only into the box; the field keeps the plain value written above.
    if (IsCombo())
        choice->SetText(shown);
    choice->SetModified(true);
    Repaint();
    ActionRegistry::Instance().UpdateAction(kSaveCommand);
}

// ---- Drawing ------------------------------------------------------------------------------

void GUIChoiceWidgetAnnotation::DrawWidget(Graphics::Surface& surface) {
    Core::ChoiceWidgetAnnotation* choice = GetChoice();
    // Lowering the flag makes this happen once for each value written. Otherwise every repaint
    // would format a text that is already formatted.
    if (choice != nullptr && IsCombo() && choice->IsValueChanged()) {
        // The field wrote a value into the box's text: it is shown formatted.
        choice->SetValueChanged(false);
        choice->SetText(Format(choice->GetText()));
    }
    GUIWidgetAnnotation::DrawWidget(surface);
    if (choice == nullptr)
        return;
    const bool editMode = view_ != nullptr && view_->IsEditMode();
    // Edit mode goes on for a hidden widget as well, so that its button can be seen while the form
    // is being designed.
    if (!editMode && !choice->IsVisible())
        return;
    if (IsCombo()) {
        choice->DrawDropDownButton(surface, open_, editMode);
        // Drawn after the box so that the list lies over it, with the scroll bar last, on top of
        // the list's items.
        if (open_ && dropDown_ != nullptr) {
            Core::DrawContext context(&surface, Math::Rectangle(), false);
            dropDown_->Draw(context, true);
        }
    }
    scrollBar_.Draw(surface);
}

// ---- Keys ---------------------------------------------------------------------------------

void GUIChoiceWidgetAnnotation::OnKeyDown(int32_t key) {
    GUIWidgetAnnotation::OnKeyDown(key);
    if (GetChoice() == nullptr)
        return;
    const bool shift = IsKeyDown(WXK_SHIFT);
    const bool ctrl = IsKeyDown(WXK_CONTROL);
    // Up and Down move through the items for every combo box, editable or not, so this test must
    // precede the one for editing. The other keys of a combo box that is not editable go to
    // ListKey.
    if (IsCombo() && (key == kUp || key == kDown))
        MoveDropDown(key == kUp);
    else if (IsEditable())
        EditKey(key, ctrl, shift);
    else
        ListKey(key);
    if (!IsCombo() || open_)
        UpdateLayout();
    Repaint();
}

void GUIChoiceWidgetAnnotation::EditKey(int32_t key, bool ctrl, bool shift) {
    Core::ChoiceWidgetAnnotation* choice = GetChoice();
    switch (key) {
        case kBack:
        case kDelete: {
            // A deletion is offered as an empty text, the same way Cut does it.
            std::u16string empty;
            if (Offer(empty))
                choice->Delete(key == kBack);
            break;
        }
        case kLeft:
            choice->MoveLeft(shift);
            break;
        case kRight:
            choice->MoveRight(shift);
            break;
        case kHome:
            // Ctrl moves to the start of the whole text, without it only to the start of the line.
            // Shift is passed on so that the move can extend the selection.
            if (ctrl)
                choice->MoveToStart(shift);
            else
                choice->MoveToLineStart(shift);
            UpdateLayout();
            break;
        case kEnd:
            if (ctrl)
                choice->MoveToEnd(shift);
            else
                choice->MoveToLineEnd(shift);
            UpdateLayout();
            break;
        case kLetterA:
            // Without Ctrl this key is an ordinary letter, which OnChar inserts; OnChar in turn
            // ignores characters while Ctrl is held, so each press is handled once.
            if (ctrl)
                choice->SelectAll();
            break;
        default:
            break;
    }
}

void GUIChoiceWidgetAnnotation::SelectByKey(int32_t index) {
    Core::ChoiceWidgetAnnotation* choice = GetChoice();
    const int32_t previous = choice->GetSelectedIndex();
    choice->SelectWithCommand(index);
    std::u16string text = ValueText(*choice);
    // A refusal selects the previous item again, as a further step.
    if (!Offer(text))
        choice->SelectWithCommand(previous);
}

void GUIChoiceWidgetAnnotation::ListKey(int32_t key) {
    Core::ChoiceWidgetAnnotation* choice = GetChoice();
    const int32_t count = choice->GetOptionCount();
    const int32_t selected = choice->GetSelectedIndex();
    switch (key) {
        case kHome:
            SelectByKey(0);
            UpdateLayout();
            break;
        case kEnd:
            // The last item, as Home selects the first.
            if (count > 0)
                SelectByKey(count - 1);
            UpdateLayout();
            break;
        case kUp:
            // Nothing happens at the first item or with none selected (-1), whereas Down from no
            // selection goes to the first item.
            if (selected > 0) {
                choice->SelectWithCommand(selected - 1);
                std::u16string text = ValueText(*choice);
                if (!Offer(text))
                    choice->Undo();
            }
            break;
        case kDown:
            if (count > 0)
                SelectByKey(selected < 0 ? 0 : std::min(selected + 1, count - 1));
            break;
        default:
            break;
    }
}

void GUIChoiceWidgetAnnotation::MoveDropDown(bool up) {
    Core::ChoiceWidgetAnnotation* box = GetChoice();
    if (dropDown_ == nullptr)
        UpdateDropDown();
    // Still null if the rebuild made no list, which happens when the field is not a combo box.
    Core::ChoiceWidgetAnnotation* list = dropDown_.get();
    if (list == nullptr)
        return;
    bool moved = false;
    WithoutCombo([&] {
        const int32_t selected = list->GetSelectedIndex();
        const int32_t count = list->GetOptionCount();
        if (up) {
            if (selected > 0) {
                // Moves the selection in the list copy, also while the list is closed. The box
                // then receives only the resulting text, and the field waits for CommitValue.
                list->SetSelectedIndex(selected - 1);
                moved = true;
            }
        } else if (count > 0) {
            list->SetSelectedIndex(selected < 0 ? 0 : std::min(selected + 1, count - 1));
            moved = true;
        }
    });
    if (moved) {
        std::u16string text = ValueText(*list);
        if (Offer(text))
            box->SetText(text);
    }
    if (IsEditable())
        box->SelectAll();
}

// Throws at the first character the widget's font cannot encode. Callers run it before they offer
// or insert anything, so a paste with one such character leaves the text unchanged. Without a font
// there is nothing to check against.
void GUIChoiceWidgetAnnotation::CheckEncodable(const std::u16string& text,
                                               const char* function) const {
    Core::ChoiceWidgetAnnotation* choice = GetChoice();
    const std::shared_ptr<Core::FontResource>& font = choice->GetFont();
    if (font == nullptr)
        return;
    for (const char16_t c : text) {
        if (c == kCarriageReturn || c == kLineFeed)
            continue;
        if (!font->CanEncode(c))
            throw Core::AbsentProperSystemFontException(
                kUnencodableCode,
                Core::FormatExceptionMessage("GUIChoiceWidgetAnnotation", function, __LINE__, ""));
    }
}

void GUIChoiceWidgetAnnotation::OnChar(char16_t character) {
    GUIWidgetAnnotation::OnChar(character);
    Core::ChoiceWidgetAnnotation* choice = GetChoice();
    if (choice == nullptr || !IsEditable() || IsKeyDown(WXK_CONTROL))
        return;
    // Keys such as Backspace can also arrive as characters; code 8 is dropped here because EditKey
    // has already acted on the key.
    if (character < u' ' && character != kCarriageReturn)
        return;
    CheckEncodable(std::u16string(1, character), "GUIChoiceWidgetAnnotation::OnChar");
    std::u16string change(1, character);
    if (Offer(change))
        choice->InsertText(change);
    Repaint();
}

// ---- Clipboard ----------------------------------------------------------------------------

void GUIChoiceWidgetAnnotation::Copy() {
    Core::ChoiceWidgetAnnotation* choice = GetChoice();
    if (choice == nullptr || !IsEditable())
        return;
    const std::u16string selected = choice->GetSelectedText();
    // An empty selection leaves the clipboard's present content alone.
    if (!selected.empty())
        WriteClipboard(selected);
}

void GUIChoiceWidgetAnnotation::Cut() {
    Core::ChoiceWidgetAnnotation* choice = GetChoice();
    if (choice == nullptr || !IsEditable())
        return;
    const std::u16string selected = choice->GetSelectedText();
    if (selected.empty())
        return;
    // The clipboard is filled before the deletion is offered, so a refused cut has still copied
    // the text.
    WriteClipboard(selected);
    std::u16string empty;
    if (Offer(empty)) {
        choice->Delete(false);
        choice->Layout();
    }
}

void GUIChoiceWidgetAnnotation::OnPaste() {
    Core::ChoiceWidgetAnnotation* choice = GetChoice();
    if (choice == nullptr || !IsEditable())
        return;
    std::u16string text = ReadClipboard();
    if (text.empty())
        return;
    CheckEncodable(text, "GUIChoiceWidgetAnnotation::OnPaste");
    if (Offer(text)) {
        choice->InsertText(text);
        choice->Layout();
    }
}

bool GUIChoiceWidgetAnnotation::HasSelection() const {
    Core::ChoiceWidgetAnnotation* choice = GetChoice();
    return choice != nullptr && IsEditable() && choice->GetCaret() != choice->GetAnchor();
}

bool GUIChoiceWidgetAnnotation::IsPointInSelection(const Math::Point& pagePoint) const {
    Core::ChoiceWidgetAnnotation* choice = GetChoice();
    return choice != nullptr && IsEditable() && choice->IsPointInSelection(pagePoint);
}

// The caret is clipped to the area inside the border, so that it is not drawn over the frame when
// it lies partly outside. A widget that is not editable gives a default segment.
Math::Segment GUIChoiceWidgetAnnotation::GetCaretSegment() const {
    Core::ChoiceWidgetAnnotation* choice = GetChoice();
    if (choice == nullptr || !IsEditable())
        return {};
    Math::Rectangle caret = choice->GetCaretRect();
    Math::Rectangle inner = Normalized(choice->GetRect());
    inner.Deflate(choice->GetEffectiveBorderWidth());
    caret.Intersect(inner);
    return Math::Segment(Math::Point(caret.left, caret.top),
                         Math::Point(caret.right, caret.bottom));
}

// ---- Items and properties -----------------------------------------------------------------

int32_t GUIChoiceWidgetAnnotation::GetItemCount() const {
    return GetLineCount();
}

std::pair<std::u16string, std::u16string> GUIChoiceWidgetAnnotation::GetItem(int32_t index) const {
    const std::shared_ptr<Core::ChoiceFormField> field = GetChoiceField();
    // An index out of range gives a pair of empty texts. In the pair the displayed text comes
    // first and the exported one second.
    if (field == nullptr || index < 0 || index >= field->GetOptionCount())
        return {};
    const Core::ChoiceFormField::Option option = field->GetOption(index);
    return {option.displayText, option.exportValue};
}

void GUIChoiceWidgetAnnotation::ItemsChanged() {
    // Each change of the options ends here. The field is marked before UpdateDropDown, because
    // WithoutCombo puts back the mark it finds; the appearance is renewed before the list is
    // copied from the box.
    if (Core::ChoiceWidgetAnnotation* choice = GetChoice()) {
        if (const std::shared_ptr<Core::FormField> field = GetFormField())
            field->MarkChanged(true);
        choice->SetModified(true);
        choice->UpdateAppearance();
    }
    UpdateDropDown();
    MarkChanged();
}

void GUIChoiceWidgetAnnotation::AddItem(const std::u16string& displayText,
                                        const std::u16string& exportValue) {
    const std::shared_ptr<Core::ChoiceFormField> field = GetChoiceField();
    if (field == nullptr)
        return;
    // An option starts with its export value, the reverse of this method's parameters and of the
    // pair GetItem returns.
    field->AddOption({exportValue, displayText, 0});
    ItemsChanged();
}

void GUIChoiceWidgetAnnotation::InsertItem(int32_t index, const std::u16string& displayText,
                                           const std::u16string& exportValue) {
    const std::shared_ptr<Core::ChoiceFormField> field = GetChoiceField();
    // An index equal to the count is allowed and appends, while RemoveItem rejects it because no
    // option stands there.
    if (field == nullptr || index < 0 || index > field->GetOptionCount())
        return;
    field->InsertOption(index, {exportValue, displayText, 0});
    ItemsChanged();
}

void GUIChoiceWidgetAnnotation::RemoveItem(int32_t index) {
    const std::shared_ptr<Core::ChoiceFormField> field = GetChoiceField();
    if (field == nullptr || index < 0 || index >= field->GetOptionCount())
        return;
    field->RemoveOption(index);
    ItemsChanged();
}

void GUIChoiceWidgetAnnotation::RemoveAllItems() {
    const std::shared_ptr<Core::ChoiceFormField> field = GetChoiceField();
    Core::ChoiceWidgetAnnotation* choice = GetChoice();
    if (field == nullptr || choice == nullptr)
        return;
    // The first option is removed each time, as the rest move down by one. The count is read once,
    // and the widget is refreshed a single time after the loop.
    for (int32_t count = field->GetOptionCount(); count > 0; --count)
        field->RemoveOption(0);
    // No option remains: the selection becomes none.
    choice->SetSelectedIndex(0);
    ItemsChanged();
}

std::u16string GUIChoiceWidgetAnnotation::GetText() const {
    Core::ChoiceWidgetAnnotation* choice = GetChoice();
    if (choice == nullptr)
        return {};
    return IsCombo() ? choice->GetText() : ValueText(*choice);
}

// Unlike typing, which waits for the focus to leave, this commits at once. A refused text changes
// neither widget nor field.
void GUIChoiceWidgetAnnotation::SetText(const std::u16string& text) {
    Core::ChoiceWidgetAnnotation* choice = GetChoice();
    if (choice == nullptr)
        return;
    std::u16string change = text;
    if (!Offer(change))
        return;
    choice->SetText(change);
    CommitValue();
}

EnumList GUIChoiceWidgetAnnotation::GetAlignment() const {
    EnumList list;
    // The keys 0 to 2 are the field's quadding values themselves, so the value below selects its
    // entry directly; SetAlignment accepts the same three.
    list.choices.emplace(0, u"Left");
    list.choices.emplace(1, u"Centered");
    list.choices.emplace(2, u"Right");
    const std::shared_ptr<Core::ChoiceFormField> field = GetChoiceField();
    list.value = field != nullptr ? field->GetQuadding() : 0;
    return list;
}

void GUIChoiceWidgetAnnotation::SetAlignment(EnumList choice) {
    Core::ChoiceWidgetAnnotation* widget = GetChoice();
    if (widget != nullptr && choice.value >= 0 && choice.value <= 2) {
        widget->SetAlignment(choice.value);
        UpdateDropDown();
        MarkChanged();
    }
    // Sent even when the value was out of range and ignored, so that a listener can read back the
    // alignment that is in force.
    alignmentChanged();
}

void GUIChoiceWidgetAnnotation::SetEditable(bool editable) {
    Core::ChoiceWidgetAnnotation* widget = GetChoice();
    // Has an effect only on a combo box, in line with IsEditable, but the signal is sent in either
    // case.
    if (widget != nullptr && IsCombo()) {
        widget->SetEditable(editable);
        if (view_ != nullptr)
            if (Core::Document* document = view_->GetEngineDocument())
                document->SetModified();
        ActionRegistry::Instance().UpdateAction(kSaveCommand);
    }
    editableChanged();
}

std::u16string GUIChoiceWidgetAnnotation::GetDefaultValue() const {
    const std::shared_ptr<Core::ChoiceFormField> field = GetChoiceField();
    return field != nullptr ? field->GetDefaultValue() : std::u16string();
}

void GUIChoiceWidgetAnnotation::SetDefaultValue(std::u16string value) {
    if (Core::ChoiceWidgetAnnotation* widget = GetChoice()) {
        widget->SetDefaultValue(value);
        if (view_ != nullptr)
            if (Core::Document* document = view_->GetEngineDocument())
                document->SetModified();
        ActionRegistry::Instance().UpdateAction(kSaveCommand);
    }
    defaultValueChanged();
}

StringPairList GUIChoiceWidgetAnnotation::GetValueList() const {
    StringPairList list;
    list.firstCaption = FirstLine(Localization::LoadText(kNameColumnText));
    list.secondCaption = FirstLine(Localization::LoadText(kValueText));
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        auto [display, exported] = GetItem(i);
        list.Add(display, exported);
    }
    return list;
}

void GUIChoiceWidgetAnnotation::SetValueList(StringPairList list) {
    RemoveAllItems();
    for (const auto& [display, exported] : list.pairs)
        AddItem(display, exported);
    // The field keeps its value: the new option of that value is the one chosen, as the list
    // shows it and the saved appearance draws it.
    const std::shared_ptr<Core::ChoiceFormField> field = GetChoiceField();
    Core::ChoiceWidgetAnnotation* choice = GetChoice();
    if (field != nullptr && choice != nullptr) {
        // Removing the options cleared the widget's selection, while the field still has its
        // value. If that value is "R" and the new second option exports "R", the field reports
        // index 1 and the widget is set to 1. A negative index leaves the widget's selection
        // alone.
        const int32_t chosen = field->GetSelectedIndex();
        if (chosen >= 0 && chosen != choice->GetSelectedIndex()) {
            choice->SetSelectedIndex(chosen);
            ItemsChanged();
        }
    }
    valueListChanged();
}

std::shared_ptr<Properties> GUIChoiceWidgetAnnotation::GetProperties() {
    if (GetFormField() == nullptr)
        return GUIWidgetAnnotation::GetProperties();
    using C = GUIChoiceWidgetAnnotation;
    std::shared_ptr<Properties> properties = BuildProperties();
    // The shared pointer comes from shared_from_this, so the annotation must already be owned by
    // one; this cannot be called from the constructor. The getters and setters below all reach the
    // annotation through this binding.
    const WeakOwnerBinding<C> owner(std::static_pointer_cast<C>(shared_from_this()));
    const auto text = [](uint32_t id) { return Localization::LoadText(id); };
    const std::shared_ptr<PropertyList> general = properties->FindList(0);
    if (general == nullptr)
        return properties;
    // The group is looked up by its caption in the current language, so it is found only if
    // BuildProperties used the same text for it. If a group is absent, its properties are left out
    // and the rest are still added.
    if (const std::shared_ptr<PropertyGroup> appearance = general->FindGroup(text(kAppearanceText)))
        appearance->AddProperty(CreateProperty<EnumList>(
            text(kAlignmentText), owner.Signal(&C::alignmentChanged),
            owner.Getter(&C::GetAlignment), owner.Setter<EnumList>(&C::SetAlignment),
            owner.ReadOnly(&C::IsPropertyLocked)));
    if (const std::shared_ptr<PropertyGroup> value = general->FindGroup(text(kValueText))) {
        // This property alone has a further condition, IsEditableHidden, besides the lock that the
        // others share.
        value->AddProperty(CreateProperty<bool>(
            text(kEditableText), owner.Signal(&C::editableChanged), owner.Getter(&C::GetEditable),
            owner.Setter<bool>(&C::SetEditable), owner.ReadOnly(&C::IsPropertyLocked),
            owner.ReadOnly(&C::IsEditableHidden)));
        value->AddProperty(CreateProperty<std::u16string>(
            text(kDefaultValueText), owner.Signal(&C::defaultValueChanged),
            owner.Getter(&C::GetDefaultValue), owner.Setter<std::u16string>(&C::SetDefaultValue),
            owner.ReadOnly(&C::IsPropertyLocked)));
        value->AddProperty(CreateProperty<StringPairList>(
            text(kValueListText), owner.Signal(&C::valueListChanged),
            owner.Getter(&C::GetValueList), owner.Setter<StringPairList>(&C::SetValueList),
            owner.ReadOnly(&C::IsPropertyLocked)));
    }
    return properties;
}
