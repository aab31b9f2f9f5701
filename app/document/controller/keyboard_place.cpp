/*
 * Takes a snapshot of the keyboard focus and puts it back later. Here stores weak references to
 * the focused window, the view and its focused field, so that whatever is destroyed in between is
 * skipped. GiveBack works in two independent steps, first the window, then the field.
 */
#include "app/document/controller/keyboard_place.h"

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>

#include "app/annotations/gui_widget_annotation.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/view/document_views/document_view.h"
#include "engine/forms/variable_text_widget.h"

KeyboardPlace KeyboardPlace::Here(DocumentView* view) {
    KeyboardPlace place;
    if (wxTheApp != nullptr)
        place.window_ = wxWindow::FindFocus();
    if (view == nullptr)
        return place;
    place.view_ = view;
    if (const GUIWidgetAnnotation* focused = view->GetWidgetAnnotations().GetFocusedWidget()) {
        place.field_ = focused->GetWidget();
        if (const auto* text =
                dynamic_cast<const Core::VariableTextWidget*>(focused->GetWidget().get())) {
            place.caret_ = text->GetCaret();
            place.anchor_ = text->GetAnchor();
        }
    }
    return place;
}

void KeyboardPlace::GiveBack() const {
    // A window that is gone, hidden or already focused skips only this step; the field below is
    // still handled.
    if (wxWindow* window = window_.get();
        window != nullptr && window->IsShownOnScreen() && wxWindow::FindFocus() != window) {
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
            top != nullptr && !top->IsActive())
            top->Raise();
        window->SetFocus();
    }
    auto* view = dynamic_cast<DocumentView*>(view_.get());
    const std::shared_ptr<Core::WidgetAnnotation> field = field_.lock();
    if (view == nullptr || field == nullptr)
        return;
    // The save may have laid the pages out again: the field's on-screen widget is found anew.
    GUIWidgetAnnotationsManager& widgets = view->GetWidgetAnnotations();
    GUIWidgetAnnotation* widget = widgets.FindWidget(field.get());
    if (widget == nullptr || widget->IsDeleted() || widgets.GetFocusedWidget() == widget)
        return;
    widgets.SetFocusedWidget(widget);
    if (auto* text = dynamic_cast<Core::VariableTextWidget*>(field.get())) {
        const uint32_t length = text->GetLength();
        // The text can be shorter now: with a length of 5, a caret of 12 becomes 5 while an anchor
        // of 3 stays, so the selection shrinks to what is left.
        text->SetCaret(std::min(caret_, length));
        text->SetAnchor(std::min(anchor_, length));
    }
    view->Invalidate();
}
