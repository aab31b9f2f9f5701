/*
 * Shows the form fields of laid out pages as on-screen widgets and routes mouse, keyboard,
 * clipboard and undo input to them. LoadAnnotations builds the widgets through MakeWidget and
 * collects them in objects_; focused_ is a non-owning pointer to the one that receives keys and
 * commands, and LiveFocused hides it once it is marked deleted. Mouse events pick their target by
 * hit test, and a press moves the focus through SetFocusedWidget. The Tab key follows the engine's
 * page lists instead of objects_, so a walk may have to show a page and load its widgets first.
 * AddField builds a new field in the engine, registers it with field and page, and then adds its
 * on-screen counterpart.
 */
#include "app/annotations/gui_widget_annotations_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <wx/utils.h>

#include "app/annotations/gui_button_widget_annotation.h"
#include "app/annotations/gui_choice_widget_annotation.h"
#include "app/annotations/gui_signature_widget_annotation.h"
#include "app/annotations/gui_text_widget_annotation.h"
#include "app/annotations/gui_widget_annotation.h"
#include "app/commands/actions/action_registry.h"
#include "app/view/document_views/base_document_view.h"
#include "app/view/document_views/caret_view.h"
#include "app/view/document_views/document_view.h"
#include "app/view/layout/page_manager.h"
#include "app/view/layout/page_view.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/button_widget_annotation.h"
#include "engine/forms/choice_form_field.h"
#include "engine/forms/choice_widget_annotation.h"
#include "engine/forms/form_field.h"
#include "engine/forms/signature_widget_annotation.h"
#include "engine/forms/text_widget_annotation.h"
#include "engine/forms/widget_annotation.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/objects/pdf_text_string.h"
#include "engine/syntax/parser/pdf_file.h"

namespace {

constexpr int32_t kTabKey = 9;
// The clipboard and undo commands.
constexpr uint32_t kClipboardGroup = 2234;
// Field flags as the PDF format numbers them from bit 1: combo is bit 18, edit bit 19, radio bit
// 16 and push button bit 17. Bit 18 is therefore 1 << 17, or 0x20000. They are passed when a field
// is created and tested against GetFlags.
constexpr int32_t kComboFlag = 0x20000;
constexpr int32_t kEditFlag = 0x40000;
constexpr int32_t kRadioFlag = 0x8000;
constexpr int32_t kPushButtonFlag = 0x10000;
// The widget is printed (F 4).
constexpr int64_t kPrintFlag = 4;
// Push buttons: light blue (RGB 191, 219, 255) as a Windows colour value.
constexpr uint32_t kPushButtonBackground = 0xFFDBBF;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int32_t kBeveled = 2;
constexpr int32_t kInset = 3;
constexpr int32_t kHighlightInvert = 1;
constexpr int32_t kHighlightPush = 3;

// The page's widgets in tab order; empty without a document or page.
std::vector<std::shared_ptr<Core::WidgetAnnotation>> PageWidgets(Core::Document& document,
                                                                 int32_t pageIndex) {
    // The range is tested before GetPage, so callers may pass the negative index of a widget that
    // has no page.
    if (pageIndex < 0 || pageIndex >= document.GetPageCount())
        return {};
    Core::Page* page = document.GetPage(pageIndex);
    if (page == nullptr)
        return {};
    // The list is returned by value, so a caller's iterators into it stay valid, and its widgets
    // stay alive, even if the page's own list changes meanwhile.
    return page->GetAnnotationsManager().GetWidgets();
}

}  // namespace

GUIWidgetAnnotationsManager::GUIWidgetAnnotationsManager() = default;

GUIWidgetAnnotationsManager::~GUIWidgetAnnotationsManager() {
    // The destructor body runs before the members are destroyed, so the radio field and the caret
    // go first, whatever their order in the class.
    radioGroup_.reset();
    caret_.reset();
}

// Chooses the on-screen class by the kind of the engine's field. The field is fetched into its own
// pointer first, because each return moves the widget away. LoadAnnotations and AddField both come
// through here, so a new field behaves like one read from the file. view_ is handed on as it
// stands, so it has to be set before.
std::shared_ptr<GUIWidgetAnnotation> GUIWidgetAnnotationsManager::MakeWidget(
    std::shared_ptr<Core::WidgetAnnotation> widget, Core::Page* page,
    std::shared_ptr<PageView> pageView) {
    // The widget kinds' own classes come with their editing.
    const std::shared_ptr<Core::FormField> field = widget->GetFormField();
    // Text fields, and fields of no other known kind, are edited as text.
    if (field != nullptr && field->GetKind() != Core::FormField::kButton &&
        field->GetKind() != Core::FormField::kChoice &&
        field->GetKind() != Core::FormField::kSignature)
        return std::make_shared<GUITextWidgetAnnotation>(std::move(widget), page,
                                                         std::move(pageView), view_);
    if (field != nullptr && field->GetKind() == Core::FormField::kButton)
        return std::make_shared<GUIButtonWidgetAnnotation>(std::move(widget), page,
                                                           std::move(pageView), view_);
    if (field != nullptr && field->GetKind() == Core::FormField::kChoice)
        return std::make_shared<GUIChoiceWidgetAnnotation>(std::move(widget), page,
                                                           std::move(pageView), view_);
    if (field != nullptr && field->GetKind() == Core::FormField::kSignature)
        return std::make_shared<GUISignatureWidgetAnnotation>(std::move(widget), page,
                                                              std::move(pageView), view_);
    // Only a widget without a form field gets here, since a field of whatever kind has matched one
    // of the tests above.
    return std::make_shared<GUIWidgetAnnotation>(std::move(widget), page, std::move(pageView),
                                                 view_);
}

// Adds the widgets of the laid out pages to objects_. Without a document it changes nothing, not
// even view_. The view is kept as a plain pointer for later calls and is not owned. WalkPages
// calls this again when the widget it wants has not been made yet.
void GUIWidgetAnnotationsManager::LoadAnnotations(PageManager& pages, BaseDocumentView& view) {
    Core::Document* document = view.GetEngineDocument();
    if (document == nullptr)
        return;
    view_ = &view;
    // The caret is made once and kept over later loads. A view that is not a DocumentView gets
    // none, which is why each use of caret_ tests for null.
    if (caret_ == nullptr)
        if (auto* documentView = dynamic_cast<DocumentView*>(&view))
            caret_ = std::make_unique<CCaret_View>(*documentView);
    ShowLaidOutPages(
        pages, *document, [this](Core::Page& page, const std::shared_ptr<PageView>& pageView) {
            // Widgets are appended in the page's order, and FindWidgetAt and HoverCursor take the
            // first match in that order.
            for (const std::shared_ptr<Core::WidgetAnnotation>& widget :
                 page.GetAnnotationsManager().GetWidgets()) {
                if (widget == nullptr)
                    continue;
                // The try block covers a single widget, so one failure does not end the loop for
                // the rest of the page.
                try {
                    std::shared_ptr<GUIWidgetAnnotation> made = MakeWidget(widget, &page, pageView);
                    // A widget made after ToggleFieldHighlight starts with the current setting
                    // instead of its own default.
                    made->SetHighlightFields(highlightFields_);
                    objects_.push_back(std::move(made));
                } catch (const Core::CCore_Exception&) {
                    // A widget that cannot be shown is left out; the others are.
                }
            }
        });
}

// Gives the focused widget, or null when there is none or it has been marked deleted. It reads the
// object to find out, so focused_ must never outlive the object it points to; Refresh clears it
// for that reason.
GUIWidgetAnnotation* GUIWidgetAnnotationsManager::LiveFocused() const {
    return focused_ != nullptr && !focused_->IsDeleted() ? focused_ : nullptr;
}

// Does nothing until LoadAnnotations has set a view.
void GUIWidgetAnnotationsManager::Repaint() const {
    if (view_ != nullptr)
        view_->Invalidate();
}

// Moves the focus. Null, or an annotation that is not a form widget, takes the focus away. Setting
// the widget that already has it returns at once, so it gets no second OnBlur or OnFocus.
void GUIWidgetAnnotationsManager::SetFocusedWidget(GUIAnnotation* annotation) {
    auto* widget = dynamic_cast<GUIWidgetAnnotation*>(annotation);
    if (widget == focused_)
        return;
    // The old widget is told while focused_ still points to it. One that is marked deleted is not
    // told.
    if (GUIWidgetAnnotation* previous = LiveFocused())
        previous->OnBlur();
    focused_ = widget;
    if (widget == nullptr) {
        if (caret_ != nullptr)
            caret_->Hide();
        // With no field focused, the clipboard and undo commands have to be evaluated again too.
        ActionRegistry::Instance().UpdateActions(kClipboardGroup);
        return;
    }
    if (caret_ != nullptr)
        caret_->Show();
    if (view_ != nullptr && widget->GetPageIndex() >= 0) {
        // The widget's top left corner is scrolled into view when it is out of sight.
        const Math::Rectangle rect = widget->GetRect();
        // The sides may be stored in either order, and page coordinates grow upwards, so the top
        // is the larger y. Left 110, right 10, top 20 and bottom 70 give the corner (10, 70).
        const Math::Point corner(std::min(rect.left, rect.right), std::max(rect.top, rect.bottom));
        Math::Point client;
        view_->PageToClient(client, corner, widget->GetPageIndex());
        SIZE size{0, 0};
        view_->GetClientSize(size);
        // The corner counts as shown from 0 up to, but not including, the client size: in a window
        // 800 wide, x = 799 is in sight and x = 800 is not. Only this corner is tested, so a
        // widget that runs out of the window at the right or bottom does not make the view scroll.
        const bool shown = view_->GetPageManager().IsPageLaidOut(widget->GetPageIndex()) &&
                           client.x >= 0.0f && client.y >= 0.0f &&
                           client.x < static_cast<float>(size.cx) &&
                           client.y < static_cast<float>(size.cy);
        if (!shown)
            view_->ScrollToPagePoint(widget->GetPageIndex(), corner, false);
    }
    // OnFocus comes last, when focused_ is set, the caret is shown and the view has been scrolled.
    widget->OnFocus();
    // The clipboard and undo commands act on the focused field now.
    ActionRegistry::Instance().UpdateActions(kClipboardGroup);
}

// Finds the widget for a press. The point carries no page index, and the same coordinates exist on
// each page, so HitTest alone could match a widget of another page. IsMouseInside is required as
// well, and OnMouseMove, which does know the page, sends the enter and exit events.
GUIWidgetAnnotation* GUIWidgetAnnotationsManager::FindWidgetAt(const Math::Point& pagePoint) const {
    // The focused widget first: an open drop-down list lies over the widgets below it.
    if (GUIWidgetAnnotation* focused = LiveFocused())
        if (focused->IsVisible() && focused->IsAnnotationVisible() && focused->HitTest(pagePoint) &&
            focused->IsMouseInside())
            return focused;
    for (const std::shared_ptr<GUIAnnotation>& object : objects_) {
        auto* widget = static_cast<GUIWidgetAnnotation*>(object.get());
        if (widget->IsVisible() && !widget->IsDeleted() && widget->IsAnnotationVisible() &&
            widget->HitTest(pagePoint) && widget->IsMouseInside())
            return widget;
    }
    return nullptr;
}

// Maps an engine widget to its on-screen one by pointer identity. Deleted and hidden widgets are
// found as well; the tab walk sorts them out with IsTabStop. Null means that no on-screen widget
// has been made for it yet.
GUIWidgetAnnotation* GUIWidgetAnnotationsManager::FindWidget(
    const Core::WidgetAnnotation* engine) const {
    for (const std::shared_ptr<GUIAnnotation>& object : objects_) {
        auto* widget = static_cast<GUIWidgetAnnotation*>(object.get());
        if (widget->GetWidget().get() == engine)
            return widget;
    }
    return nullptr;
}

// Gives the widget's own answer, or -1 when the press hit no widget that can be edited.
int32_t GUIWidgetAnnotationsManager::OnLButtonDown(const Math::Point& pagePoint, int32_t) {
    GUIWidgetAnnotation* widget = FindWidgetAt(pagePoint);
    if (widget == nullptr || widget->IsReadOnly()) {
        // A press beside the fields, or on a read-only one, takes the focus away. pressed_ is not
        // set on this path.
        if (focused_ != nullptr) {
            if (GUIWidgetAnnotation* previous = LiveFocused())
                previous->OnBlur();
            focused_ = nullptr;
            if (caret_ != nullptr)
                caret_->Hide();
            Repaint();
        }
        return -1;
    }
    // The widget handles the press before it gets the focus, so OnFocus finds the click already
    // applied. PrepareContextMenu keeps the same order.
    const int32_t answer = widget->OnMouseDown(pagePoint);
    if (widget != focused_)
        SetFocusedWidget(widget);
    // Marks that a widget holds the press: OnLButtonUp forwards a release only while this is set,
    // and Tab is refused until then.
    pressed_ = true;
    return answer;
}

int32_t GUIWidgetAnnotationsManager::OnLButtonUp(const Math::Point& pagePoint, int32_t) {
    const bool wasPressed = pressed_;
    // Cleared before the tests, so a release that reaches no widget still ends the press and frees
    // the Tab key.
    pressed_ = false;
    if (focused_ == nullptr || !wasPressed)
        return -1;
    return focused_->OnMouseUp(pagePoint);
}

// Sends enter, move and exit events, with IsMouseInside telling which one is due. The focused
// widget is asked first, because its open list may cover others. If the point is not on it, the
// widgets of this page are searched for one to enter, and those the pointer has left are told on
// the way.
int32_t GUIWidgetAnnotationsManager::OnMouseMove(const Math::Point& pagePoint, int32_t pageIndex,
                                                 bool buttonHeld) {
    if (GUIWidgetAnnotation* focused = LiveFocused()) {
        if (focused->GetPageIndex() == pageIndex && focused->HitTest(pagePoint))
            return focused->IsMouseInside() ? focused->OnMouseMove(pagePoint, buttonHeld)
                                            : focused->OnMouseEnter(pagePoint);
    }
    GUIWidgetAnnotation* candidate = nullptr;
    for (const std::shared_ptr<GUIAnnotation>& object : objects_) {
        auto* widget = static_cast<GUIWidgetAnnotation*>(object.get());
        if (!widget->IsVisible() || widget->GetPageIndex() != pageIndex || widget->IsDeleted() ||
            !widget->IsAnnotationVisible())
            continue;
        if (widget->HitTest(pagePoint)) {
            // The loop does not stop at a match, because later widgets may still be due an exit.
            // Where widgets overlap, the last one in the list becomes the candidate.
            candidate = widget;
        } else if (widget->IsMouseInside()) {
            // While the button is held, a widget the pointer has left still gets moves and no
            // exit, so a drag that began inside can go on outside its border.
            if (buttonHeld) {
                widget->OnMouseMove(pagePoint, buttonHeld);
            } else {
                widget->OnMouseExit(pagePoint);
                Repaint();
            }
        }
    }
    if (candidate == nullptr || candidate->IsReadOnly())
        return -1;
    if (candidate->IsMouseInside())
        return candidate->OnMouseMove(pagePoint, buttonHeld);
    // A drag that began elsewhere does not enter the widgets it passes over; they are entered on
    // the first move after the button is released.
    if (buttonHeld)
        return -1;
    const int32_t answer = candidate->OnMouseEnter(pagePoint);
    // The tool tip is asked for on entry only, not on each move inside.
    candidate->ShowToolTip(pagePoint);
    return answer;
}

// Looks for a widget under the pointer without changing its state, unlike OnMouseMove. Read-only
// widgets are passed over, so they do not show the hand. -1 means that no widget asks for a
// cursor.
int32_t GUIWidgetAnnotationsManager::HoverCursor(const Math::Point& pagePoint, int32_t pageIndex) {
    for (const std::shared_ptr<GUIAnnotation>& object : objects_) {
        auto* widget = static_cast<GUIWidgetAnnotation*>(object.get());
        if (widget->IsVisible() && widget->GetPageIndex() == pageIndex && !widget->IsDeleted() &&
            widget->IsAnnotationVisible() && !widget->IsReadOnly() && widget->HitTest(pagePoint))
            return GUIWidgetAnnotation::kHandCursor;
    }
    return -1;
}

// When the objects are to be dropped, the focus is ended before the base class is called: OnBlur
// needs the widget alive, and focused_ would otherwise dangle. A refresh that keeps the objects
// keeps focus, caret and pressed state too.
void GUIWidgetAnnotationsManager::Refresh(bool dropObjects) {
    if (dropObjects) {
        if (GUIWidgetAnnotation* focused = LiveFocused())
            focused->OnBlur();
        focused_ = nullptr;
        pressed_ = false;
        if (caret_ != nullptr)
            caret_->Hide();
    }
    GUIAnnotationsManager::Refresh(dropObjects);
}

// The focused widget is left out of the loop and drawn last, so that its open list or its edge
// lies over its neighbours. If it is marked deleted it is not drawn at all.
void GUIWidgetAnnotationsManager::Draw(Graphics::Surface& surface) {
    for (const std::shared_ptr<GUIAnnotation>& object : objects_) {
        if (object.get() != focused_ && object->IsVisible() && !object->IsDeleted())
            object->Draw(surface);
    }
    GUIWidgetAnnotation* focused = LiveFocused();
    if (focused == nullptr)
        return;
    focused->Draw(surface);
    if (caret_ == nullptr || view_ == nullptr || focused->GetPageView() == nullptr)
        return;
    // The caret is placed anew with each drawing. Its segment is in page coordinates, so the
    // conversion here is what makes it follow scrolling and zooming.
    const Math::Segment segment = focused->GetCaretSegment();
    Math::Point from;
    Math::Point to;
    view_->PageToClient(from, segment.start, *focused->GetPageView());
    view_->PageToClient(to, segment.end, *focused->GetPageView());
    caret_->MoveTo(from, to);
}

bool GUIWidgetAnnotationsManager::AddAnnotation(std::shared_ptr<GUIAnnotation> object) {
    // The pointer is taken before the shared pointer is moved into the base class, and is used
    // only if the base class accepted the object.
    auto* widget = dynamic_cast<GUIWidgetAnnotation*>(object.get());
    if (!GUIAnnotationsManager::AddAnnotation(std::move(object)))
        return false;
    if (widget != nullptr)
        widget->SetHighlightFields(highlightFields_);
    return true;
}

// ---- Keys, clipboard, undo ----------------------------------------------------------------

bool GUIWidgetAnnotationsManager::OnChar(char16_t character) {
    if (focused_ == nullptr)
        return false;
    focused_->OnChar(character);
    return true;
}

bool GUIWidgetAnnotationsManager::OnKeyDown(int32_t key) {
    if (key == kTabKey) {
        // Tab is refused while a mouse button, Space or Enter is down. Releases go to whichever
        // widget has the focus, so moving it in the middle of a press would deliver the release to
        // a widget that never saw the press.
        if (pressed_ || focused_ == nullptr || GUIWidgetAnnotation::IsKeyDown(WXK_SPACE) ||
            GUIWidgetAnnotation::IsKeyDown(WXK_RETURN))
            return false;
        if (GUIWidgetAnnotation::IsKeyDown(WXK_SHIFT))
            FocusPreviousWidget();
        else
            FocusNextWidget();
        // Reported as handled even when the walk found no other widget to focus.
        return true;
    }
    GUIWidgetAnnotation* focused = LiveFocused();
    if (focused == nullptr)
        return false;
    focused->OnKeyDown(key);
    return true;
}

bool GUIWidgetAnnotationsManager::OnKeyUp(int32_t key) {
    GUIWidgetAnnotation* focused = LiveFocused();
    if (focused == nullptr)
        return false;
    focused->OnKeyUp(key);
    return true;
}

// The wheel is used only when the pointer is over the focused widget; otherwise false tells the
// caller that it was not handled here.
bool GUIWidgetAnnotationsManager::OnMouseWheel(float delta, const Math::Point& pagePoint) {
    GUIWidgetAnnotation* focused = LiveFocused();
    return focused != nullptr && focused->HitTest(pagePoint) &&
           focused->OnMouseWheel(delta, pagePoint);
}

// True means that a field had the focus and received the command, not that something was selected.
// Cut and Paste answer in the same way, and also repaint because they may change what the field
// shows.
bool GUIWidgetAnnotationsManager::Copy() {
    GUIWidgetAnnotation* focused = LiveFocused();
    if (focused == nullptr)
        return false;
    focused->Copy();
    return true;
}

bool GUIWidgetAnnotationsManager::Cut() {
    GUIWidgetAnnotation* focused = LiveFocused();
    if (focused == nullptr)
        return false;
    focused->Cut();
    Repaint();
    return true;
}

bool GUIWidgetAnnotationsManager::Paste() {
    GUIWidgetAnnotation* focused = LiveFocused();
    if (focused == nullptr)
        return false;
    focused->OnPaste();
    Repaint();
    return true;
}

namespace {

// Tells which kinds take Undo and Redo here: text fields, list boxes and combo boxes. For buttons
// and signatures both commands return false.
bool HasOwnHistory(const GUIWidgetAnnotation& widget) {
    const int32_t kind = widget.GetWidgetKind();
    return kind == GUIWidgetAnnotation::kTextKind || kind == GUIWidgetAnnotation::kListBoxKind ||
           kind == GUIWidgetAnnotation::kComboBoxKind;
}

}  // namespace

// Returns true once a widget with a history has the focus, even if there was nothing to undo;
// CanUndo answers that question.
bool GUIWidgetAnnotationsManager::Undo() {
    GUIWidgetAnnotation* focused = LiveFocused();
    if (focused == nullptr || !HasOwnHistory(*focused))
        return false;
    focused->Undo();
    return true;
}

bool GUIWidgetAnnotationsManager::CanUndo() const {
    GUIWidgetAnnotation* focused = LiveFocused();
    return focused != nullptr && focused->CanUndo();
}

bool GUIWidgetAnnotationsManager::Redo() {
    GUIWidgetAnnotation* focused = LiveFocused();
    if (focused == nullptr || !HasOwnHistory(*focused))
        return false;
    focused->Redo();
    return true;
}

bool GUIWidgetAnnotationsManager::CanRedo() const {
    GUIWidgetAnnotation* focused = LiveFocused();
    return focused != nullptr && focused->CanRedo();
}

bool GUIWidgetAnnotationsManager::HasSelection() const {
    GUIWidgetAnnotation* focused = LiveFocused();
    return focused != nullptr && focused->HasSelection();
}

// True for a text field and for a combo box whose field has the edit flag. Flags of 0x60000 (combo
// and edit) masked with 0x40000 leave a nonzero value, while 0x20000 (combo alone) leaves 0. A
// combo box without a field counts as not editable.
bool GUIWidgetAnnotationsManager::IsTextEditable() const {
    GUIWidgetAnnotation* focused = LiveFocused();
    if (focused == nullptr)
        return false;
    const int32_t kind = focused->GetWidgetKind();
    if (kind == GUIWidgetAnnotation::kTextKind)
        return true;
    const std::shared_ptr<Core::FormField> field = focused->GetFormField();
    return kind == GUIWidgetAnnotation::kComboBoxKind && field != nullptr &&
           (field->GetFlags() & kEditFlag) != 0;
}

// Readies a text field or editable combo box for its context menu by focusing it and setting its
// caret. False means that there is no such field at the point, or that it is read-only; focus and
// selection are then unchanged.
bool GUIWidgetAnnotationsManager::PrepareContextMenu(const Math::Point& pagePoint,
                                                     int32_t pageIndex) {
    // The page's hit test, not the pointer's: the context-menu key opens the menu at the caret
    // wherever the pointer is. The focused widget first, as its open list lies over the others.
    GUIWidgetAnnotation* widget = LiveFocused();
    if (widget == nullptr || !widget->IsVisible() || widget->GetPageIndex() != pageIndex ||
        !widget->HitTest(pagePoint))
        widget = static_cast<GUIWidgetAnnotation*>(FindAt(pagePoint, pageIndex));
    if (widget == nullptr || widget->IsReadOnly())
        return false;
    const int32_t kind = widget->GetWidgetKind();
    const std::shared_ptr<Core::FormField> field = widget->GetFormField();
    const bool editableCombo = kind == GUIWidgetAnnotation::kComboBoxKind && field != nullptr &&
                               (field->GetFlags() & kEditFlag) != 0;
    if (kind != GUIWidgetAnnotation::kTextKind && !editableCombo)
        return false;
    // A point inside the selection keeps it, so that Cut and Copy from the menu act on it.
    // Elsewhere a press is simulated, which lets the widget react as it would to a click. pressed_
    // is left alone, as no press is being tracked.
    if (!(widget->HasSelection() && widget->IsPointInSelection(pagePoint)))
        widget->OnMouseDown(pagePoint);
    if (widget != focused_)
        SetFocusedWidget(widget);
    return true;
}

void GUIWidgetAnnotationsManager::ToggleFieldHighlight() {
    // The flag is kept here as well as in the widgets, because widgets made later take their
    // setting from it.
    highlightFields_ = !highlightFields_;
    for (const std::shared_ptr<GUIAnnotation>& object : objects_)
        static_cast<GUIWidgetAnnotation*>(object.get())->SetHighlightFields(highlightFields_);
    Repaint();
}

// ---- Tab order ----------------------------------------------------------------------------

bool GUIWidgetAnnotationsManager::IsTabStop(const GUIWidgetAnnotation* widget) {
    // Deleted, hidden and read-only widgets cannot take the focus by Tab. GetNextWidget and
    // GetPreviousWidget still return them, so FocusWalk can step over them to what lies behind.
    return widget != nullptr && !widget->IsDeleted() && widget->IsAnnotationVisible() &&
           !widget->IsReadOnly();
}

// The next widget in the engine's order, which may lie on another page. Null when the widget is no
// longer in its page's list, or when no page yields one. The answer may be a widget that cannot
// take the focus.
GUIWidgetAnnotation* GUIWidgetAnnotationsManager::GetNextWidget(GUIWidgetAnnotation* widget) {
    Core::Document* document = view_ != nullptr ? view_->GetEngineDocument() : nullptr;
    if (widget == nullptr || document == nullptr)
        return nullptr;
    const auto list = PageWidgets(*document, widget->GetPageIndex());
    const auto found = std::find(list.begin(), list.end(), widget->GetWidget());
    if (found == list.end())
        return nullptr;
    // At the end of the list, or when the following entry has no on-screen widget, the search goes
    // on with the next page.
    if (std::next(found) != list.end())
        if (GUIWidgetAnnotation* next = FindWidget(std::next(found)->get()))
            return next;
    return GetFirstWidgetOnNextPage(widget);
}

// The mirror of GetNextWidget: from the first entry of a page it goes on to the last widget of an
// earlier page.
GUIWidgetAnnotation* GUIWidgetAnnotationsManager::GetPreviousWidget(GUIWidgetAnnotation* widget) {
    Core::Document* document = view_ != nullptr ? view_->GetEngineDocument() : nullptr;
    if (widget == nullptr || document == nullptr)
        return nullptr;
    const auto list = PageWidgets(*document, widget->GetPageIndex());
    const auto found = std::find(list.begin(), list.end(), widget->GetWidget());
    if (found == list.end())
        return nullptr;
    if (found != list.begin())
        if (GUIWidgetAnnotation* previous = FindWidget(std::prev(found)->get()))
            return previous;
    return GetLastWidgetOnPreviousPage(widget);
}

GUIWidgetAnnotation* GUIWidgetAnnotationsManager::GetFirstWidgetOnNextPage(
    GUIWidgetAnnotation* widget) {
    return WalkPages(widget, true);
}

GUIWidgetAnnotation* GUIWidgetAnnotationsManager::GetLastWidgetOnPreviousPage(
    GUIWidgetAnnotation* widget) {
    return WalkPages(widget, false);
}

// Finds the first widget of the next page that has any, or going backwards the last widget of the
// previous one, wrapping at the ends of the document. It moves the view as it goes, so even a walk
// that returns null may have changed the page shown.
GUIWidgetAnnotation* GUIWidgetAnnotationsManager::WalkPages(GUIWidgetAnnotation* widget,
                                                            bool forward) {
    Core::Document* document = view_ != nullptr ? view_->GetEngineDocument() : nullptr;
    if (widget == nullptr || document == nullptr)
        return nullptr;
    const int32_t count = document->GetPageCount();
    if (count <= 0)
        return nullptr;
    // The count is known to be positive here, which clamp needs for a valid range. A widget with a
    // negative page index is treated as being on the first page.
    int32_t index = std::clamp(widget->GetPageIndex(), 0, count - 1);
    // One full pass: every page once, the widget's own page last (its first or last widget
    // is where the walk wraps to).
    for (int32_t step = 0; step < count; ++step) {
        // With 3 pages and a start at index 1, forward visits 2, 0, 1 and backward visits 0, 2, 1.
        // Adding count before subtracting keeps the left side of % from going negative at index 0.
        index = forward ? (index + 1) % count : (index + count - 1) % count;
        const auto list = PageWidgets(*document, index);
        if (list.empty())
            continue;
        const Core::WidgetAnnotation* target = forward ? list.front().get() : list.back().get();
        // The page is shown before the lookup, because on-screen widgets are made for laid out
        // pages only. GoToPage counts from 1, the index from 0.
        view_->GoToPage(static_cast<uint32_t>(index + 1));
        GUIWidgetAnnotation* found = FindWidget(target);
        if (found == nullptr) {
            // A view that does not lay out by itself has its page's widgets made here.
            LoadAnnotations(view_->GetPageManager(), *view_);
            UpdatePageViews(view_->GetPageManager());
            found = FindWidget(target);
        }
        if (found != nullptr)
            return found;
    }
    return nullptr;
}

// Moves the focus to the nearest widget in the given direction that IsTabStop accepts. Nothing
// happens without a live focused widget, since the walk needs a place to start.
void GUIWidgetAnnotationsManager::FocusWalk(bool forward) {
    GUIWidgetAnnotation* start = LiveFocused();
    if (start == nullptr)
        return;
    // Every widget of the document at most once: a walk that finds none that qualifies comes
    // back to where it began, or ends, and the focus stays.
    size_t budget = 1;
    // Pages with 2, 0 and 3 widgets give a budget of 6. The limit ends the loop even if the walk
    // circles among widgets without meeting the start again.
    if (Core::Document* document = view_ != nullptr ? view_->GetEngineDocument() : nullptr)
        for (int32_t page = 0; page < document->GetPageCount(); ++page)
            budget += PageWidgets(*document, page).size();
    GUIWidgetAnnotation* widget = start;
    for (size_t step = 0; step < budget; ++step) {
        // Each step goes on from the last widget reached, whether or not it could take the focus.
        widget = forward ? GetNextWidget(widget) : GetPreviousWidget(widget);
        if (widget == nullptr || widget == start)
            break;
        if (IsTabStop(widget)) {
            SetFocusedWidget(widget);
            return;
        }
    }
    // The focused widget itself, when it still qualifies, keeps the focus; the view shows it.
    if (view_ != nullptr && start->GetPageIndex() >= 0)
        view_->GoToPage(static_cast<uint32_t>(start->GetPageIndex() + 1));
}

void GUIWidgetAnnotationsManager::FocusNextWidget() {
    FocusWalk(true);
}

void GUIWidgetAnnotationsManager::FocusPreviousWidget() {
    FocusWalk(false);
}

// ---- Field creation -----------------------------------------------------------------------

bool GUIWidgetAnnotationsManager::AddTextField(const FieldRequest& request) {
    return AddField(FieldKind::kText, request);
}
bool GUIWidgetAnnotationsManager::AddPushButtonField(const FieldRequest& request) {
    return AddField(FieldKind::kPushButton, request);
}
bool GUIWidgetAnnotationsManager::AddCheckBoxField(const FieldRequest& request) {
    return AddField(FieldKind::kCheckBox, request);
}
bool GUIWidgetAnnotationsManager::AddRadioButtonField(const FieldRequest& request) {
    return AddField(FieldKind::kRadioButton, request);
}
bool GUIWidgetAnnotationsManager::AddListBoxField(const FieldRequest& request) {
    return AddField(FieldKind::kListBox, request);
}
bool GUIWidgetAnnotationsManager::AddComboBoxField(const FieldRequest& request) {
    return AddField(FieldKind::kComboBox, request);
}
bool GUIWidgetAnnotationsManager::AddSignatureField(const FieldRequest& request) {
    return AddField(FieldKind::kSignature, request);
}

// Creates the one field that the radio buttons added from now on share, until EndRadioGroup.
// Without a form the current group and counter stay as they are.
void GUIWidgetAnnotationsManager::StartRadioGroup() {
    Core::Document* document = view_ != nullptr ? view_->GetEngineDocument() : nullptr;
    const std::shared_ptr<Core::AcroForm> form =
        document != nullptr ? document->GetAcroForm() : nullptr;
    if (form == nullptr)
        return;
    radioGroup_ = form->CreateButtonField(nullptr, kRadioFlag);
    radioCounter_ = 1;
}

void GUIWidgetAnnotationsManager::EndRadioGroup() {
    // Only this manager's hold on the field is given up. The next radio button added starts a new
    // group.
    radioGroup_.reset();
}

// Creates a field with one widget on the request's page. It goes from the rectangle to the
// engine's widget and field, then to the dictionary in the file, the links to field and page, and
// last the on-screen widget, which receives the starting colours and borders. Needs a view with a
// document, so LoadAnnotations must have run.
bool GUIWidgetAnnotationsManager::AddField(FieldKind kind, const FieldRequest& request) {
    Core::Document* document = view_ != nullptr ? view_->GetEngineDocument() : nullptr;
    if (document == nullptr || request.pageView == nullptr)
        return false;
    const int32_t pageIndex = request.pageView->PageIndex();
    if (pageIndex < 0 || pageIndex >= document->GetPageCount())
        return false;
    Core::Page* page = document->GetPage(pageIndex);
    const std::shared_ptr<Core::AcroForm> form = document->GetAcroForm();
    // All of these are tested before anything is created, so a refusal up to here leaves the
    // document unchanged.
    if (page == nullptr || page->GetPdfPage() == nullptr || form == nullptr ||
        document->GetRepository() == nullptr || document->GetRoot() == nullptr)
        return false;

    struct Default {
        float width;
        float height;
    };
    // Used only when the request gives no size. Text fields keep this first value; the other kinds
    // replace it below.
    Default size{151.0f, 20.0f};
    switch (kind) {
        case FieldKind::kText:
            break;
        case FieldKind::kPushButton:
        case FieldKind::kComboBox:
            size = {73.0f, 20.0f};
            break;
        case FieldKind::kCheckBox:
        case FieldKind::kRadioButton:
            size = {15.0f, 15.0f};
            break;
        case FieldKind::kListBox:
            size = {100.0f, 73.0f};
            break;
        case FieldKind::kSignature:
            size = {180.0f, 140.0f};
            break;
    }
    // Brings the page's rotation into 0 to 359, also when it is negative: -90 % 360 is -90, plus
    // 360 is 270, and 270 % 360 stays 270.
    const int32_t rotation = ((page->GetRotate() % 360) + 360) % 360;
    Math::Rectangle rect;
    // A given size extends up and to the right of the point and is not turned with the page. A
    // size of 100 by 50 at point (10, 20) becomes left 10, top 70, right 110, bottom 20.
    if (request.size) {
        rect = Math::Rectangle(0.0f, request.size->height, request.size->width, 0.0f);
    } else {
        // Hanging down and to the right of the point as the page is shown: turned with the page.
        // The far corner (width, -height) turned about the origin by the page's rotation.
        const double angle = static_cast<double>(rotation) * 3.14159265358979323846 / 180.0;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        const double w = size.width;
        const double h = -static_cast<double>(size.height);
        // For a text field the far corner is (151, -20) on an unturned page and (20, 151) at 90
        // degrees. Rounding to hundredths removes the tiny remainder that cos and sin leave at
        // right angles.
        Math::Point corners[2] = {
            Math::Point(0.0f, 0.0f),
            Math::Point(static_cast<float>(std::round((w * c - h * s) * 100.0) / 100.0),
                        static_cast<float>(std::round((w * s + h * c) * 100.0) / 100.0))};
        // After turning, the far corner may lie on either side of the origin, so the sides are
        // sorted again. At 90 degrees the text field becomes left 0, top 151, right 20, bottom 0.
        rect = Math::Rectangle(
            std::min(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y),
            std::max(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y));
    }
    // Up to here the rectangle is relative to the origin; this moves it to the requested point.
    rect.Offset(request.point.x, request.point.y);
    Core::Repository* repository = document->GetRepository();
    Core::CPDF_Root* root = document->GetRoot();
    std::shared_ptr<Core::WidgetAnnotation> widget;
    std::shared_ptr<Core::FormField> field;
    switch (kind) {
        case FieldKind::kText:
            widget = std::make_shared<Core::TextWidgetAnnotation>(repository, root, rect);
            field = form->CreateTextField(nullptr, 0);
            break;
        case FieldKind::kPushButton:
            widget = std::make_shared<Core::ButtonWidgetAnnotation>(repository, root, rect);
            field = form->CreateButtonField(nullptr, kPushButtonFlag);
            break;
        case FieldKind::kCheckBox:
            widget = std::make_shared<Core::ButtonWidgetAnnotation>(repository, root, rect);
            field = form->CreateButtonField(nullptr, 0);
            break;
        case FieldKind::kRadioButton:
            widget = std::make_shared<Core::ButtonWidgetAnnotation>(repository, root, rect);
            // Counted before the group is checked, because StartRadioGroup sets the counter back
            // to 1. When the group is started here, its first button gets 1 and the next one 2.
            ++radioCounter_;
            if (radioGroup_ == nullptr)
                StartRadioGroup();
            // Radio buttons are the one kind that reuses a field; each of the others gets a new
            // field of its own. It is still null if the group could not be started, and the test
            // below catches that.
            field = radioGroup_;
            break;
        case FieldKind::kListBox:
            widget = std::make_shared<Core::ChoiceWidgetAnnotation>(repository, root, rect);
            field = form->CreateChoiceField(nullptr, 0);
            break;
        case FieldKind::kComboBox:
            widget = std::make_shared<Core::ChoiceWidgetAnnotation>(repository, root, rect);
            field = form->CreateChoiceField(nullptr, kComboFlag);
            break;
        case FieldKind::kSignature:
            widget = std::make_shared<Core::SignatureWidgetAnnotation>(
                repository, root, rect, document->GetPredefinedAppStreams());
            field = form->CreateSignatureField(nullptr);
            break;
    }
    if (widget == nullptr || field == nullptr)
        return false;

    // The widget's own dictionary in the file, as a widget read from it has.
    auto dictionary = std::make_shared<Core::PDFObjectDictionary>();
    dictionary->SetObject("Type", std::make_unique<Core::PDFObjectName>("Annot"));
    dictionary->SetObject("Subtype", std::make_unique<Core::PDFObjectName>("Widget"));
    dictionary->SetObject("Rect", std::make_unique<Core::PDFObjectArray>(rect));
    dictionary->SetObject("F", std::make_unique<Core::PDFObjectInt>(kPrintFlag));
    dictionary->SetObject("P", page->GetPdfPage()->GetOwnReference());
    // The file takes the dictionary as an object of its own, and the widget is loaded with the
    // reference to it, as it is for a widget read from a file.
    const std::shared_ptr<Core::PDFObjectReference> reference =
        document->GetFile().AddIndirectObject(dictionary);
    // The field is set before Load, so the widget already knows its field while it reads the
    // dictionary.
    widget->SetFormField(field);
    if (!widget->Load(*dictionary, reference.get()))
        return false;
    widget->SetRotation(rotation);
    if (kind == FieldKind::kCheckBox || kind == FieldKind::kRadioButton) {
        auto* button = static_cast<Core::ButtonWidgetAnnotation*>(widget.get());
        button->SetNormalCaption(kind == FieldKind::kCheckBox ? u"4" : u"l");
        // The buttons of a group share one field, whose value names the button that is on, so each
        // needs its own state name. The counter supplies it; a check box has a field to itself and
        // can use a fixed name.
        button->SetOnStateName(kind == FieldKind::kCheckBox ? "Yes"
                                                            : std::to_string(radioCounter_));
    } else if (kind == FieldKind::kPushButton) {
        // A new push button shows its field's partial name as its caption, decoded from the PDF
        // text string.
        widget->SetNormalCaption(Core::DecodeTextString(field->GetPartialName()));
    }
    // Both links are needed: the field has to know its widgets, and the page's list is what
    // LoadAnnotations and the tab order read.
    field->AddWidget(widget);
    page->GetAnnotationsManager().AddWidget(widget);
    widget->SetModified(true);

    std::shared_ptr<GUIWidgetAnnotation> made = MakeWidget(widget, page, request.pageView);
    // Taken before the pointer is moved into AddAnnotation. The reference is used only after that
    // call succeeds, when the manager holds the widget.
    GUIWidgetAnnotation& added = *made;
    if (!AddAnnotation(std::move(made)))
        return false;
    // The starting look is set through the on-screen widget, so this has to follow its creation.
    // Text fields get only a border style, and signature fields keep what they were made with.
    switch (kind) {
        case FieldKind::kText:
            added.SetBorderStyle(kInset);
            break;
        case FieldKind::kPushButton:
            added.SetBackgroundColor(kPushButtonBackground);
            added.SetBorderColor(0);
            added.SetBorderStyle(kBeveled);
            added.SetHighlightMode(kHighlightPush);
            break;
        case FieldKind::kCheckBox:
        case FieldKind::kRadioButton:
            added.SetBackgroundColor(kWhite);
            added.SetBorderColor(0);
            added.SetBorderStyle(kInset);
            added.SetHighlightMode(kHighlightInvert);
            break;
        case FieldKind::kListBox:
        case FieldKind::kComboBox:
            added.SetBackgroundColor(kWhite);
            added.SetBorderStyle(kInset);
            break;
        case FieldKind::kSignature:
            break;
    }
    page->SetModified(true);
    return true;
}
