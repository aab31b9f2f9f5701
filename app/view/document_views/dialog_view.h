#pragma once

#include <wx/panel.h>

#include <memory>

#include "app/view/document_views/base_document_view.h"

// A document view inside a dialog: a panel of the dialog that also is a base view, so that the
// page manager and a layout state run there as in a frame. The vertical bar steps through the
// layout's positions; the subclass draws and tells its dialog about page changes. GUI thread
// only.
class DialogView : public wxPanel, public BaseDocumentView {
public:
    // Scroll codes of the vertical bar (the layouts' scroll kinds are these plus 1).
    enum ScrollCode : int32_t {
        kLineUp = 0,
        kLineDown = 1,
        kPageUp = 2,
        kPageDown = 3,
        kThumbPosition = 4,
        kThumbTrack = 5,
        kTop = 6,
        kBottom = 7,
        kEndScroll = 8,
    };

    DialogView(const std::shared_ptr<DocumentController>& controller, wxWindow* owner,
               int32_t zoomMode, int32_t viewType);
    ~DialogView() override;

    void GetClientSize(SIZE& size) override;
    void GetScrollBarSizes(SIZE& size) override;
    void GetClientRect(RECT& rect) override;
    void CheckScrollBars(bool& hasHorizontal, bool& hasVertical) override;
    void SetScrollPosition(int32_t bar, int32_t position) override;
    void UpdateScrollRanges(const SIZE& size) override;
    void SetScrollSizes(const SIZE& size) override;
    void ShowHorizontalScrollBar(bool show) override;
    void ShowVerticalScrollBar(bool show) override;
    void Invalidate() override;
    // The layout again, then the form fields' widgets on it.
    void Refresh() override;
    // While held the pages are not laid out; a layout asked for meanwhile is made once on
    // release. A dialog holds it while it sets its controls up, each of which asks for one.
    void HoldLayout(bool hold);
    bool IsLayoutHeld() const noexcept { return layoutHeld_; }
    bool GetLayoutAnchor(int32_t& pageIndex, Math::Point& point) override;
    bool IsEditMode() override { return false; }
    void GetCursorClientPoint(POINT& point) override { point = POINT{0, 0}; }
    void RunActions(Core::PDFActionTree&) override {}

    // A vertical scroll in steps of the layout: the code and, for thumb tracking, the position.
    void OnVerticalScroll(int32_t code, int32_t trackPosition);
    int32_t GetVerticalPosition() const noexcept { return vertical_.position; }
    int32_t GetVerticalMaximum() const noexcept { return vertical_.maximum; }

private:
    struct Bar {
        int32_t position = 0;
        int32_t maximum = 0;
        bool shown = true;
    };
    void ApplyBar(int orientation);
    // The client area as the toolkit gives it once the panel is shown.
    wxSize ShownClientSize() const;
    // The pages laid out at the client size.
    void LayOut();
    void OnPaint(wxPaintEvent& event);
    void OnScroll(wxScrollWinEvent& event);

    Bar horizontal_;
    Bar vertical_;
    // The client size the pages were last laid out at.
    wxSize sizedAt_{-1, -1};
    bool layoutHeld_ = false;
    bool layoutAsked_ = false;
};
