/*
 * Carries out the view commands on the active document view, which is looked up again on each call
 * instead of being stored. The helpers at the top record which other commands depend on an action,
 * leaving out its own number where it has one in the list. Execute changes the view and Update
 * reads the result back into the enabled, checked and value states, so the view stays the one
 * source of truth. Zooming, changing the layout, flipping and rotating first switch the annotation
 * managers off and bring the caret up to date last or nearly last. Between calls an action keeps
 * just its constructor settings and, for quick find, the text.
 */
#include "app/commands/actions/view_actions.h"

#include <cmath>
#include <initializer_list>

#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_params.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/panes/docking/pane_manager.h"
#include "app/shell/frame/application.h"
#include "app/view/document_views/document_view.h"
#include "common/localization/localization.h"

namespace {

// View type 4 lies just past the layout kinds 0 to 3. Zooming and rotating are disabled while the
// view reports it.
constexpr int32_t kPageFlip = 4;

// The program runs hidden for a viewer host.
bool IsHideMode() {
    // Without an application object the answer is false, so page flip is then not held back.
    const Application* application = GetApplication();
    return application != nullptr && application->hideMode;
}

struct Key {
    uint32_t group;
    uint32_t command;
};

void AddDependents(Action& action, std::initializer_list<Key> keys) {
    for (const Key& key : keys)
        action.AddDependent(key.group, key.command);
}

// The page actions but the one named.
void AddPageDependents(Action& action, uint32_t self) {
    // Only the command number is compared. Quick find passes 0, which matches no entry, so it gets
    // all five; previous page passes 2313 and gets the other four.
    for (const Key& key :
         {Key{2226, 2313}, Key{2226, 2312}, Key{2226, 1935}, Key{2226, 1936}, Key{2226, 2314}}) {
        if (key.command != self)
            action.AddDependent(key.group, key.command);
    }
}

// The zoom commands but the one named, with the page-fit group and the page box.
void AddZoomDependents(Action& action, uint32_t self) {
    // The actions here pass 2573, 2328, 2326 or 2327, so 1937 is added for each of them.
    for (const Key& key : {Key{2216, 2573}, Key{2216, 2324}, Key{2216, 2325}, Key{2229, 2328},
                           Key{2229, 2326}, Key{2229, 2327}, Key{2229, 1937}}) {
        if (key.command != self)
            action.AddDependent(key.group, key.command);
    }
}

// What a layout change touches: the modes, the other layouts, the fits, the zooms, the rotations,
// the page box and the page commands; full screen names the layout group first.
void AddLayoutDependents(Action& action, uint32_t self) {
    // Full screen takes neither the two modes nor the single layouts 2316 to 2320, which the other
    // callers get; the long list at the end is common to both.
    if (self == 2323) {
        action.AddDependent(2227, 1938);
    } else {
        AddDependents(action, {{2212, 2307}, {2212, 2308}});
        for (uint32_t layout : {2316u, 2317u, 2318u, 2319u, 2320u}) {
            if (layout != self)
                action.AddDependent(2227, layout);
        }
    }
    AddDependents(
        action, {{2229, 2328}, {2229, 2326}, {2229, 2327}, {2229, 1937}, {2227, 1938}, {2216, 2573},
                 {2216, 2324}, {2216, 2325}, {2228, 2359}, {2228, 2360}, {2226, 2314}, {2236, 2375},
                 {2236, 2376}, {2236, 2377}, {2236, 2401}, {2236, 2576}, {2236, 2612}, {2236, 2601},
                 {2236, 2602}, {2236, 2604}, {2236, 2605}});
}

}  // namespace

// Panes.

void PaneToggleAction::Execute(const ActionParams&) {
    if (!HasActiveDocumentView())
        return;
    PaneManager::Instance().TogglePane(pane_);
    Refresh(EmptyParams());
}

void PaneToggleAction::Update(const ActionParams&) {
    SetEnabled(HasActiveDocumentView());
}

// Quick find.

QuickFindActionBase::QuickFindActionBase(bool backward) : backward_(backward) {
    AddPageDependents(*this, 0);
}

void QuickFindActionBase::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr)
        return;
    // Parameters of another type leave text_ alone, so the last search is repeated. An empty text
    // does replace it: nothing is searched then, nor on later calls without a text, until a new
    // one is given.
    if (const auto* text = dynamic_cast<const Params<wxString>*>(&parameters))
        text_ = FromWxString(text->value);
    if (!text_.empty())
        view->QuickFind(text_, backward_);
}

void QuickFindActionBase::Update(const ActionParams&) {
    SetEnabled(HasActiveDocumentView());
}

// Page navigation.

GoToPrevPageAction::GoToPrevPageAction(uint32_t self) {
    AddPageDependents(*this, self);
}

void GoToPrevPageAction::Moved() {
    // Call this only with an active view: it is not tested again here, since the Execute methods
    // that lead here have returned already when there is none.
    DocumentView* view = GetActiveDocumentView();
    view->UpdateCaretPosition();
    SetEnabled(!view->IsAtFirstPage());
    // Reads the page from the view after the move, so the value sent on is where the view ended up
    // and not a page computed here.
    AfterExecute(Params<int>(view->GetCentralPage()));
}

void GoToPrevPageAction::Execute(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr)
        return;
    view->GoToPreviousPage();
    Moved();
}

void GoToPrevPageAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    SetEnabled(view != nullptr && !view->IsAtFirstPage());
}

GoToNextPageAction::GoToNextPageAction(uint32_t self) {
    AddPageDependents(*this, self);
}

// The mirror of GoToPrevPageAction::Moved, with the same need for an active view; here the last
// page is the one that disables the command.
void GoToNextPageAction::Moved() {
    DocumentView* view = GetActiveDocumentView();
    view->UpdateCaretPosition();
    SetEnabled(!view->IsAtLastPage());
    AfterExecute(Params<int>(view->GetCentralPage()));
}

void GoToNextPageAction::Execute(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr)
        return;
    view->GoToNextPage();
    Moved();
}

void GoToNextPageAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    SetEnabled(view != nullptr && !view->IsAtLastPage());
}

GoToHomePageAction::GoToHomePageAction() : GoToPrevPageAction(1935) {}

void GoToHomePageAction::Execute(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr)
        return;
    // Pages count from 1. Update and Moved come from the previous-page action, so Home is disabled
    // at the first page just as that command is.
    view->GoToPage(1);
    Moved();
}

GoToEndPageAction::GoToEndPageAction() : GoToNextPageAction(1936) {}

void GoToEndPageAction::Execute(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr)
        return;
    // Raised to at least 0 before the cast, because a negative count would turn into a huge
    // unsigned page number.
    view->GoToPage(static_cast<uint32_t>(std::max(0, view->GetPageCount())));
    Moved();
}

GoToPageAction::GoToPageAction() {
    AddPageDependents(*this, 2314);
}

// Reads as far as the text makes sense and ignores the rest: " -12abc" gives -12, "7 of 9" gives
// 7, and "abc" gives 0, which GoToPageAction::Execute then rejects as below page 1.
int32_t GoToPageAction::ParseNumber(const wxString& text) {
    size_t at = 0;
    while (at < text.length() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.length() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    int64_t number = 0;
    while (at < text.length() && text[at] >= '0' && text[at] <= '9') {
        // The cap is applied after each digit, so the 64-bit product cannot overflow however long
        // the text is: "99999999999" ends as 2147483647. The negated cap still fits in 32 bits.
        number = std::min<int64_t>(number * 10 + (text[at] - '0'), INT32_MAX);
        ++at;
    }
    return static_cast<int32_t>(negative ? -number : number);
}

void GoToPageAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr)
        return;
    int32_t page = 0;
    // Tells a number that was supplied from no number at all; parameters of any other type leave
    // it false and the view does not move.
    bool given = false;
    if (const auto* text = dynamic_cast<const Params<wxString>*>(&parameters)) {
        page = ParseNumber(text->value);
        given = true;
    } else if (const auto* number = dynamic_cast<const Params<int>*>(&parameters)) {
        page = number->value;
        given = true;
    }
    // A number outside the document leaves the view where it is.
    if (given && page >= 1 && page <= view->GetPageCount()) {
        view->GoToPage(static_cast<uint32_t>(page));
        view->UpdateCaretPosition();
    }
    // Runs even when the number was rejected, and sends the page the view is really at. With 10
    // pages and the view at page 3, typing 50 sends 3.
    AfterExecute(Params<int>(view->GetCentralPage()));
    Refresh(EmptyParams());
}

void GoToPageAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr) {
        Disable();
        SetValue(Params<TextPair>(TextPair()));
        return;
    }
    // Being at the first and the last page at once means there is nowhere else to go, as in a
    // document of one page.
    SetEnabled(!(view->IsAtFirstPage() && view->IsAtLastPage()));
    const wxString of = ToWxString(Localization::LoadText(42));
    // The pair keeps the editable number apart from the count: at page 3 of 10 the first text is
    // "3" and the second holds the localized word followed by 10.
    SetValue(Params<TextPair>(TextPair(wxString::Format(wxS("%d"), view->GetCentralPage()),
                                       wxString::Format(wxS(" %s %d"), of, view->GetPageCount()))));
}

// Zoom.

ZoomAction::ZoomAction() {
    AddZoomDependents(*this, 2573);
    AddDependent(2226, 2314);
}

void ZoomAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr)
        return;
    // Zero doubles as the mark for no usable parameter, so a zoom given as 0 is ignored as well.
    float zoom = 0.0f;
    if (const auto* value = dynamic_cast<const Params<float>*>(&parameters))
        zoom = value->value;
    else if (const auto* whole = dynamic_cast<const Params<int>*>(&parameters))
        zoom = static_cast<float>(whole->value);
    if (zoom == 0.0f)
        return;
    view->SetAnnotationManagersActive(false);
    view->SetZoom(zoom);
    // The caret and the transformer are updated after SetZoom, so that they work from the new zoom
    // and not the old one.
    view->UpdateCaretPosition();
    view->RefreshTransformer();
    Refresh(EmptyParams());
}

void ZoomAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr) {
        Disable();
        return;
    }
    const float zoom = view->GetZoom();
    // Halves away from zero.
    const int whole = static_cast<int>(std::lround(zoom));
    // The same zoom is set in three types, one for each kind of value. A zoom of 66.5 gives the
    // float 66.5, the integer 67 and the text "67%".
    SetValue(Params<float>(zoom));
    SetValue(Params<int>(whole));
    SetValue(Params<wxString>(wxString::Format(wxS("%d%%"), whole)));
    SetEnabled(view->GetViewType() != kPageFlip);
}

ZoomModeAction::ZoomModeAction(int32_t mode) : mode_(mode) {
    // Maps the mode to the command to leave out: 1 to 2328, 4 to 2326, and anything else to 2327.
    // The last case serves mode 2, so a new mode needs its own branch.
    const uint32_t self = mode == 1 ? 2328 : mode == 4 ? 2326 : 2327;
    AddZoomDependents(*this, self);
}

void ZoomModeAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr)
        return;
    view->SetAnnotationManagersActive(false);
    view->SetZoomMode(mode_, true);
    view->UpdateCaretPosition();
    view->RefreshTransformer();
    Refresh(parameters);
}

void ZoomModeAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr) {
        Disable();
        return;
    }
    SetEnabled(view->GetViewType() != kPageFlip);
    // Compares with the view's current mode, so at most one of the three fits is checked, and none
    // while the view is in another mode.
    SetChecked(view->GetZoomMode() == mode_);
}

// Layouts.

LayoutAction::LayoutAction(int32_t kind) : kind_(kind) {
    // Kinds 0 to 3 become commands 2316 to 2319, so facing, kind 2, leaves out 2318. The kinds and
    // the command numbers must keep the same order.
    AddLayoutDependents(*this, static_cast<uint32_t>(2316 + kind));
}

void LayoutAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr)
        return;
    view->SetAnnotationManagersActive(false);
    // The other layouts leave the page-flip reader.
    if (view->GetFlipper() != nullptr)
        view->SetPageFlipMode(false);
    // Set after the reader is closed, because closing it brings back the earlier layout, which
    // would otherwise replace the one chosen here.
    view->SetViewType(kind_);
    view->UpdateCaretPosition();
    Refresh(parameters);
}

void LayoutAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr) {
        Disable();
        return;
    }
    Enable();
    // The flipper is tested too, so that no plain layout appears checked while the page-flip
    // reader is open.
    SetChecked(view->GetViewType() == kind_ && view->GetFlipper() == nullptr);
}

PageFlipAction::PageFlipAction() {
    AddLayoutDependents(*this, 2320);
}

void PageFlipAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr || IsHideMode())
        return;
    view->SetAnnotationManagersActive(false);
    // The presence of a flipper is the on state: with one the call turns the reader off, without
    // one it turns it on.
    view->SetPageFlipMode(view->GetFlipper() == nullptr);
    view->UpdateCaretPosition();
    Refresh(parameters);
}

void PageFlipAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    // The same two conditions stop Execute, so the command is disabled exactly when running it
    // would do nothing.
    if (view == nullptr || IsHideMode()) {
        Disable();
        return;
    }
    Enable();
    SetChecked(view->GetFlipper() != nullptr);
}

FullscreenAction::FullscreenAction() {
    AddLayoutDependents(*this, 2323);
}

void FullscreenAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr)
        return;
    // Full screen is a toggle on the view's own state and leaves the annotation managers and the
    // caret alone, unlike the layout commands.
    view->SetFullscreen(!view->IsFullScreen());
    Refresh(parameters);
}

void FullscreenAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr) {
        Disable();
        return;
    }
    Enable();
    SetChecked(view->IsFullScreen());
}

// Rotation.

RotateAction::RotateAction(bool left) : left_(left) {
    AddDependents(*this, {{2216, 2573}, {2226, 2314}});
}

void RotateAction::Execute(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr)
        return;
    view->SetAnnotationManagersActive(false);
    // The direction is fixed at construction, so two registered actions share this code; left_
    // picks the counterclockwise turn.
    if (left_)
        view->RotateLeft();
    else
        view->RotateRight();
    view->UpdateCaretPosition();
}

void RotateAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    SetEnabled(view != nullptr && view->GetViewType() != kPageFlip);
}
