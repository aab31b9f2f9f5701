#pragma once

// What the page delete and move actions ask of the view that shows the document after each step.
// The document view implements it; the actions take it as a pointer that may be null (no view,
// nothing refreshed).
class PageActionsView {
public:
    virtual ~PageActionsView() = default;

    // Switches the view's annotation managers on or off.
    virtual void SetAnnotationManagersActive(bool active) = 0;
    // When the document holds headers or footers, every page is drawn and saved anew with them.
    virtual void MarkHeaderFooterPagesDirty() = 0;
};

// The refresh after a page left, came back or moved: the annotation managers on again, the
// headers and footers redone.
inline void RefreshAfterPageChange(PageActionsView* view) {
    if (view == nullptr)
        return;
    view->SetAnnotationManagersActive(true);
    view->MarkHeaderFooterPagesDirty();
}
